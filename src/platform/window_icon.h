// The window's own icon, so task bars and window switchers show the game's picture.
#pragma once
#include <SDL.h>

// Gives the window the icon picture made from the embedded tile sheet; a sheet that does
// not decode leaves the window manager's default icon.
void SetWindowIconPicture(SDL_Window* window);
