// The SDL window and its streaming texture: the BackBuffer reaches the screen in one
// copy and one present per frame, never paced by vsync; close box and signals both
// end the loop so the same closing step (and the save) always runs.
#include "platform/window.h"

#include <csignal>
#include <initializer_list>

#include "flow/frame_loop.h"
#include "platform/gamepad.h"
#include "platform/keyboard.h"
#include "ports/surface.h"

namespace {
SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
volatile std::sig_atomic_t signalled = 0;  // set by SIGINT, SIGTERM, SIGHUP
bool closeAsked = false;                   // the window's close box

void OnClosingSignal(int) { signalled = 1; }
}  // namespace

void InstallClosingSignals() {
  struct sigaction action {};
  action.sa_handler = OnClosingSignal;
  sigemptyset(&action.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);
}

bool ClosingRequested() { return signalled != 0 || closeAsked; }

bool WindowStartup() {
  // Our own handlers own SIGINT and SIGTERM; the window's class is "tirvan".
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_APP_NAME, "tirvan");
  SDL_setenv("SDL_VIDEO_X11_WMCLASS", "tirvan", 1);
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    SDL_Log("tirvan: no display: %s", SDL_GetError());
    return false;
  }
  // With no display SDL falls back to its invisible drivers; a game nobody can see
  // would run until killed, so those are taken only when asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver != nullptr && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
      (asked == nullptr || SDL_strcasecmp(asked, driver) != 0)) {
    SDL_Log("tirvan: no display found (is DISPLAY or WAYLAND_DISPLAY set?)");
    SDL_Quit();
    return false;
  }
  window = SDL_CreateWindow("TIRVAN(ver dev.)", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                            SCREEN_WIDTH, SCREEN_HEIGHT, SDL_WINDOW_HIDDEN);
  if (window == nullptr) {
    SDL_Log("tirvan: no window: %s", SDL_GetError());
    SDL_Quit();
    return false;
  }
  renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (renderer)
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                SCREEN_WIDTH, SCREEN_HEIGHT);
  SDL_ShowWindow(window);  // after the renderer, which may remake the window
  FillRect(BackBuffer, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, Colour{0, 0, 0});
  PresentBackBuffer();
  return true;
}

void WindowShutdown() {
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  texture = nullptr;
  renderer = nullptr;
  window = nullptr;
  SDL_Quit();
}

SDL_Window* MainWindow() { return window; }

void PresentBackBuffer() {
  if (texture == nullptr) return;
  SDL_UpdateTexture(texture, nullptr, BackBuffer.pixels,
                    BackBuffer.width * static_cast<int>(sizeof(uint32_t)));
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

bool PumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    GamepadHandleEvent(event);
    switch (event.type) {
      case SDL_QUIT:
        closeAsked = true;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.windowID == SDL_GetWindowID(window)) {
          if (event.window.event == SDL_WINDOWEVENT_CLOSE) closeAsked = true;
          if (event.window.event == SDL_WINDOWEVENT_EXPOSED) PresentBackBuffer();
          // A player who looks away finds the game where they left it.
          if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
              event.window.event == SDL_WINDOWEVENT_MINIMIZED)
            RequestPause();
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        HandleKeyEvent(event.key);
        break;
      default:
        break;
    }
  }
  return !ClosingRequested();
}
