// The game's picture in the page: SDL's window is the page's canvas, 360 x 480 pixels, and
// the BackBuffer reaches it in one copy when the picture changed. The page itself scales
// the canvas by a whole number, centres it on black and owns fullscreen (a browser grants
// fullscreen only inside the key or click handler that asked for it).
#include "platform/window.h"

#include <emscripten.h>

#include <cstring>

#include "platform/keyboard.h"
#include "ports/pixels.h"

namespace {
SDL_Window* window = nullptr;
SDL_Surface* canvas = nullptr;  // SDL's framebuffer of the canvas
// The picture the canvas last showed, row by row like BackBuffer.
uint32_t shown[SCREEN_WIDTH * SCREEN_HEIGHT];
bool presentDue = true;  // the canvas needs the picture even if it is unchanged
WindowAwayHook awayHook = nullptr;

void TurnAway() {
  if (awayHook != nullptr) awayHook();
}

void HandleWindowEvent(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
      presentDue = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MINIMIZED:
      TurnAway();
      break;
    default:
      break;
  }
}
}  // namespace

// A page has no signals; it closes by itself.
void InstallClosingSignals() {}
bool ClosingRequested() { return false; }

bool WindowStartup(int32_t, bool, bool) {  // the page chooses the scale and fullscreen
  // SDL listens to the keys of the whole page (its default), so no element needs the focus.
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    SDL_Log("tirvan: no canvas: %s", SDL_GetError());
    return false;
  }
  window = SDL_CreateWindow("TIRVAN(ver dev.)", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                            SCREEN_WIDTH, SCREEN_HEIGHT, 0);
  canvas = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
  if (canvas == nullptr || canvas->format->BytesPerPixel != 4) {
    SDL_Log("tirvan: no canvas: %s", SDL_GetError());
    SDL_Quit();
    return false;
  }
  FillRect(BackBuffer, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, Colour{0, 0, 0});
  std::memset(shown, 0xFF, sizeof shown);  // differs from any picture: the first is shown
  presentDue = true;
  PresentBackBuffer();
  EM_ASM({ Module.tirvanCanvasReady(); });
  return true;
}

// The canvas holds the picture at scale 1; the page enlarges the canvas as a whole.
PictureRect ShownPicture() { return PictureRect{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT}; }

void WindowShutdown() {
  if (window) SDL_DestroyWindow(window);
  window = nullptr;
  canvas = nullptr;
  SDL_Quit();
}

SDL_Window* MainWindow() { return window; }
int32_t WindowScale() { return SCALE_MIN; }
bool WindowIsFullscreen() {
  return EM_ASM_INT({ return document.fullscreenElement ? 1 : 0; }) != 0;
}
void SetFullscreen(bool on) {
  EM_ASM({ Module.tirvanFullscreen($0); }, on ? 1 : 0);
}

// The canvas framebuffer is XRGB like the BackBuffer; SDL copies it to the canvas opaque.
bool PresentBackBuffer() {
  if (canvas == nullptr) return false;
  const size_t bytes = sizeof shown;
  if (!presentDue && std::memcmp(shown, BackBuffer.pixels, bytes) == 0) return false;
  std::memcpy(shown, BackBuffer.pixels, bytes);
  SDL_ConvertPixels(SCREEN_WIDTH, SCREEN_HEIGHT, SDL_PIXELFORMAT_RGB888, shown,
                    SCREEN_WIDTH * static_cast<int>(sizeof(uint32_t)), canvas->format->format,
                    canvas->pixels, canvas->pitch);
  SDL_UpdateWindowSurface(window);
  presentDue = false;
  return true;
}

void WaitForDisplay() {}  // the canvas holds the picture once the copy returns

void SetWindowAwayHook(WindowAwayHook hook) { awayHook = hook; }

bool PumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_WINDOWEVENT:
        HandleWindowEvent(event.window);
        break;
      case SDL_KEYDOWN:
        // F11 and Alt+Enter belong to the page, which toggles fullscreen in its own handler.
        if (IsFullscreenToggle(event.key)) break;
        HandleKeyEvent(event.key);
        break;
      case SDL_KEYUP:
        HandleKeyEvent(event.key);
        break;
      default:
        break;
    }
  }
  return true;
}
