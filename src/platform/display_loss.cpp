// The X I/O error handler: Xlib calls it when the connection to the server breaks, and ends
// the process itself if it returns, so it never returns. The X error handler: a request
// on a window another program destroyed fails with BadWindow, which Xlib's own handler
// answers by ending the process; ours asks for the closing step instead. libX11 is reached
// through SDL's loader, the same library SDL's X11 driver uses, so the game gains no link
// dependency.
#include "platform/display_loss.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>

#include "platform/window.h"

namespace {

using IoErrorHandler = int (*)(void* display);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler handler);
using ErrorHandler = int (*)(Display* display, XErrorEvent* error);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler handler);

Window gameWindow = 0;           // the X window of the game, whose loss ends the game
Display* gameDisplay = nullptr;  // its connection
using Sync = int (*)(Display* display, int discard);
Sync xSync = nullptr;

ClosingStep closingStep = nullptr;
bool closingRan = false;  // an error inside the closing step must not start it again
void* x11 = nullptr;      // our own reference, so the handler's library stays loaded

// Runs on the thread whose X call found the connection gone, with nothing else of ours
// holding a lock; the closing step makes no X call.
int OnDisplayLost(void*) {
  if (!closingRan && closingStep != nullptr) {
    closingRan = true;
    closingStep();
  }
  std::fflush(nullptr);
  _exit(0);  // the window and SDL cannot be released over a dead connection
}

// Errors about the game's own window mean it is gone: the next frame closes. Any other
// error of a request is no reason to end a game (Xlib's handler would end the process),
// so it is let pass. Xlib calls this while it handles a reply; it makes no X call.
int OnXError(Display*, XErrorEvent* error) {
  if (gameWindow != 0 && error->resourceid == gameWindow &&
      (error->error_code == BadWindow || error->error_code == BadDrawable))
    NoteWindowGone();
  return 0;
}

}  // namespace

// SDL keeps the X error handler it finds when its video starts and gives it back as it
// closes, before it closes its second connection (the one that wakes an event loop
// waiting for events). A wake-up sent to a window destroyed meanwhile (the damaged-file
// dialog's, say) fails only then, and Xlib's own handler would end the process with
// status 1 after the records were saved. Installed before the video starts, ours is the
// one SDL gives back.
void WatchXErrorsFromTheStart() {
  if (SDL_getenv("DISPLAY") == nullptr) return;  // no X display to connect to
  if (x11 == nullptr) x11 = SDL_LoadObject("libX11.so.6");
  auto setErrors =
      x11 != nullptr ? reinterpret_cast<SetErrorHandler>(SDL_LoadFunction(x11, "XSetErrorHandler"))
                     : nullptr;
  if (setErrors == nullptr) {
    SDL_ClearError();
    return;
  }
  setErrors(OnXError);
}

void WatchWindowErrors() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || SDL_strcmp(driver, "x11") != 0) return;
  if (x11 == nullptr) x11 = SDL_LoadObject("libX11.so.6");
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  auto setErrors =
      x11 != nullptr ? reinterpret_cast<SetErrorHandler>(SDL_LoadFunction(x11, "XSetErrorHandler"))
                     : nullptr;
  if (setErrors == nullptr || MainWindow() == nullptr ||
      !SDL_GetWindowWMInfo(MainWindow(), &info) || info.subsystem != SDL_SYSWM_X11) {
    SDL_ClearError();
    return;
  }
  gameWindow = info.info.x11.window;
  gameDisplay = info.info.x11.display;
  xSync = reinterpret_cast<Sync>(SDL_LoadFunction(x11, "XSync"));
  setErrors(OnXError);
}

void WatchDisplayLoss(ClosingStep closing) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || SDL_strcmp(driver, "x11") != 0) return;
  if (x11 == nullptr) x11 = SDL_LoadObject("libX11.so.6");
  auto set = x11 != nullptr
                 ? reinterpret_cast<SetIoErrorHandler>(SDL_LoadFunction(x11, "XSetIOErrorHandler"))
                 : nullptr;
  if (set == nullptr) {
    SDL_ClearError();
    return;
  }
  closingStep = closing;
  set(OnDisplayLost);
}

// SDL gives Xlib's own handler back when it closes, and the connection's last requests
// (destroying a window that is gone already) fail only once they reach the server: they
// are made to fail now, while ours still answers.
void SettleWindowErrors() {
  if (gameDisplay != nullptr && xSync != nullptr) xSync(gameDisplay, 0);
  gameDisplay = nullptr;
  gameWindow = 0;
}
