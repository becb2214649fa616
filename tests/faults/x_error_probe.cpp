// Closes SDL's video while an X request of its own connection is still failing: that
// error reaches the process's handler only as the connection closes, after SDL gave back
// the handler it found when its video started (as a wake-up sent to a destroyed window
// does in the game). Exit 0: the game's handler took the error; Xlib's own ends the
// process with status 1. Needs DISPLAY; 2 when the set-up itself fails.
#include <SDL.h>
#include <X11/Xlib.h>

#include "platform/display_loss.h"

namespace {
// An id of the server's own range (a client's start at 0x200000): never a window.
constexpr unsigned long NO_SUCH_WINDOW = 0x1fffffUL;
}  // namespace

int main() {
  WatchXErrorsFromTheStart();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 2;
  SDL_Window* window = SDL_CreateWindow("probe", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
  void* x11 = SDL_LoadObject("libX11.so.6");
  if (window == nullptr || x11 == nullptr) return 2;
  auto open = reinterpret_cast<Display* (*)(const char*)>(SDL_LoadFunction(x11, "XOpenDisplay"));
  auto send = reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(
      SDL_LoadFunction(x11, "XSendEvent"));
  auto flush = reinterpret_cast<int (*)(Display*)>(SDL_LoadFunction(x11, "XFlush"));
  auto close = reinterpret_cast<int (*)(Display*)>(SDL_LoadFunction(x11, "XCloseDisplay"));
  Display* other = open != nullptr ? open(nullptr) : nullptr;
  if (other == nullptr || send == nullptr || flush == nullptr || close == nullptr) return 2;

  XEvent wake{};
  wake.xclient.type = ClientMessage;
  wake.xclient.format = 8;
  send(other, NO_SUCH_WINDOW, False, NoEventMask, &wake);  // fails with BadWindow
  flush(other);
  SDL_DestroyWindow(window);
  SDL_Quit();
  close(other);  // the failure is read here
  return 0;
}
