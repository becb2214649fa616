// Game controllers as a second keyboard: every SDL game controller, plugged in before or
// while the game runs, holds the same virtual keys the keyboard does (D-pad and left
// stick: arrows; A: 'Z'; B: 'X'; X and Y: 'C'; Y also F1, which opens HOW TO PLAY from the
// title; Back: Escape; Start: the Pause key) as their pad source.
#pragma once
#include <SDL.h>

#include <cstdint>

constexpr int32_t GAMEPAD_SLOTS = 8;      // controllers held open at once
constexpr int16_t STICK_PRESS = 16384;    // stick travel that presses an arrow, half way
constexpr int16_t STICK_RELEASE = 10240;  // travel below which it lets go again, 5/16

void GamepadStartup();                        // after SDL_Init: opens the controller subsystem
void GamepadHandleEvent(const SDL_Event& e);  // every event of the main loop; ignores others
void GamepadShutdown();
bool GamepadConnected();  // at least one controller is open  // before SDL_Quit: closes every controller, lets go of its keys
