// The game window: SDL start-up, the 360 x 480 client area that shows the BackBuffer in
// one copy per frame, the event pump, and the closing request (close box or signal).
#pragma once
#include <SDL.h>

bool WindowStartup();        // SDL, the window, its renderer and streaming texture
void WindowShutdown();       // releases them and SDL
SDL_Window* MainWindow();    // nullptr before start-up
void PresentBackBuffer();    // copies the whole BackBuffer to the window, one present
// Handles every waiting event (keys, close box, exposure); false once closing is due.
bool PumpEvents();
void InstallClosingSignals();  // SIGINT, SIGTERM and SIGHUP ask for the closing step
bool ClosingRequested();       // a signal or the close box asked for it
