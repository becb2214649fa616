// The keyboard side of the virtual keys: SDL key events, by keycode (so the keys follow
// the keyboard layout), turned into virtual-key codes.
#pragma once
#include <SDL.h>

#include <cstdint>

int32_t VirtualKeyOfKeycode(SDL_Keycode key);  // -1 when the key has no code
void HandleKeyEvent(const SDL_KeyboardEvent& event);
