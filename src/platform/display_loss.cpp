// The X I/O error handler: Xlib calls it when the connection to the server breaks, and ends
// the process itself if it returns, so it never returns. libX11 is reached through SDL's
// loader, the same library SDL's X11 driver uses, so the game gains no link dependency.
#include "platform/display_loss.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>

namespace {

using IoErrorHandler = int (*)(void* display);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler handler);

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

}  // namespace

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
