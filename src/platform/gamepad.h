// Game controllers as a second keyboard: every SDL game controller, plugged in before or
// while the game runs, holds the same virtual keys the keyboard does as their pad source:
// each action's code while the button bound to it is down (by default D-pad: arrows; A:
// 'Z'; B: 'X'; X: 'C'; Start: the Pause key; Back: Escape), the left stick the arrows, Y
// 'C' while no action has it and always F1, which opens HOW TO PLAY from the title; and
// each button its own code (PAD_*), for the options and the title.
#pragma once
#include <SDL.h>

#include <cstdint>

constexpr int32_t GAMEPAD_SLOTS = 8;      // controllers held open at once
constexpr int16_t STICK_PRESS = 16384;    // stick travel that presses an arrow, half way
constexpr int16_t STICK_RELEASE = 10240;  // travel below which it lets go again, 5/16

void GamepadStartup();                        // after SDL_Init: opens the controller subsystem
void GamepadHandleEvent(const SDL_Event& e);  // every event of the main loop; ignores others
void GamepadShutdown();
bool GamepadConnected();  // at least one controller is open
void GamepadRebound();    // the buttons' bindings changed: the held keys follow
