// The game window: SDL start-up, the client area of 360 x 480 pixels times a whole-number
// scale (or the whole screen in fullscreen) that shows the BackBuffer in one copy, the
// event pump, and the closing request (close box or signal).
#pragma once
#include <SDL.h>

#include <cstdint>

#include "platform/scaling.h"

// SDL, the window, its renderer and streaming texture. scale 1..8, or SCALE_AUTOMATIC for
// the largest whole scale whose window fits the usable desktop; with fitDesktop (the game's
// start) a scale larger than that is lowered to it, with one line on stderr. fullscreen
// starts in it.
bool WindowStartup(int32_t scale, bool fullscreen, bool fitDesktop = false);
// The largest whole scale whose window, title bar included, fits the desktop's work area.
int32_t FittingScale();
// The window's scale outside fullscreen: 1..8, or SCALE_AUTOMATIC; lowered to what fits.
void SetWindowScale(int32_t scale);
// Fullscreen shows the picture at a whole-number scale (false) or fills the screen (true).
void SetPictureFill(bool fill);
// Where the last present put the picture in the window's output, pixels.
struct PictureRect {
  int32_t x, y, w, h;
};
PictureRect ShownPicture();
void WindowShutdown();     // releases them and SDL
SDL_Window* MainWindow();  // nullptr before start-up
int32_t WindowScale();     // the window's scale outside fullscreen, 1 before start-up
bool WindowIsFullscreen();
void SetFullscreen(bool on);  // desktop fullscreen (no mode change), or back to the window
// Shows the BackBuffer when its picture differs from the one last shown, or when the
// window needs it anyway (exposed, resized, fullscreen toggled); true when it presented.
bool PresentBackBuffer();
// Returns once the display server has handled everything the window sent it (X11's
// XSync); elsewhere at once. For the test event channel, whose frame lines then mean
// the picture is on the screen.
void WaitForDisplay();
// Handles every waiting event (keys, close box, exposure, F11 and Alt+Enter); false once
// closing is due.
bool PumpEvents();
// Called from PumpEvents when the window loses the keyboard focus or is minimised: the
// player has turned away. nullptr (the default) does nothing.
using WindowAwayHook = void (*)();
void SetWindowAwayHook(WindowAwayHook hook);
void InstallClosingSignals();  // SIGINT, SIGTERM and SIGHUP ask for the closing step
bool ClosingRequested();       // a signal, the close box or the window's loss asked for it
// The window is gone (destroyed by another program): the closing step is due. Safe to
// call from an X error handler.
void NoteWindowGone();
