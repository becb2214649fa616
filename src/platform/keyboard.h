// The keyboard side of the virtual keys: SDL key events turned into virtual-key codes. The
// main block (letters, digits, punctuation) is read by position, so Z, X and C sit side by
// side under the left hand on every layout; the other keys by what they are (keycode).
#pragma once
#include <SDL.h>

#include <cstdint>

int32_t VirtualKeyOfKeycode(SDL_Keycode key);  // -1 when the key has no code
// The code of the US layout's key at a position of the main block; -1 elsewhere.
int32_t VirtualKeyOfScancode(SDL_Scancode position);
// F11 or Alt+Enter: the window's fullscreen toggle, which the game does not see.
bool IsFullscreenToggle(const SDL_KeyboardEvent& event);
void HandleKeyEvent(const SDL_KeyboardEvent& event);
