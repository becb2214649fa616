// The damaged-file dialog: its caption, a red error sign, the message and one OK button,
// in the player's language ("ファイル破損エラー" and "ファイルが変らしいです。" in the
// game's Japanese), drawn into its own Surface and shown, at
// the game window's scale, in a window that is modal for the game window until the player
// acknowledges it.
#include "platform/damaged_dialog.h"

#include <SDL.h>

#include <cstdint>

#include "platform/keyboard.h"
#include "platform/scaling.h"
#include "platform/text_layer.h"
#include "platform/window.h"
#include "ports/pixels.h"
#include "ports/ports.h"
#include "ports/text.h"

namespace {
constexpr int32_t DIALOG_WIDTH = 320;   // pixels
constexpr int32_t DIALOG_HEIGHT = 132;  // pixels
constexpr int32_t BAND_TOP = 88;        // the button band below the message, pixels
struct Rect {
  int32_t left, top, right, bottom;  // exclusive right and bottom
};
constexpr Rect OK_BUTTON{220, 98, 308, 122};
constexpr int32_t ICON_X = 22, ICON_Y = 28, ICON_SIZE = 32;  // pixels

constexpr int32_t MESSAGE_RIGHT = 308;  // pixels: the message breaks into lines here

uint32_t dialogPixels[DIALOG_WIDTH * DIALOG_HEIGHT];

void BlendPixel(Surface& s, int32_t x, int32_t y, Colour c, int32_t cover16) {
  if (cover16 <= 0 || x < 0 || y < 0 || x >= s.width || y >= s.height) return;
  uint32_t& d = s.pixels[y * s.width + x];
  Colour o = UnpackColour(d);
  auto mix = [cover16](int32_t a, int32_t b) { return (a * cover16 + b * (16 - cover16)) / 16; };
  d = PackColour(Colour{mix(c.r, o.r), mix(c.g, o.g), mix(c.b, o.b)});
}

// The error sign: a red disc with a white cross, each pixel sampled 4 x 4 times.
void DrawErrorSign(Surface& s, int32_t left, int32_t top) {
  const int32_t r = ICON_SIZE * 4;  // radius in 1/8 pixel
  for (int32_t y = 0; y < ICON_SIZE; ++y)
    for (int32_t x = 0; x < ICON_SIZE; ++x) {
      int32_t disc = 0, cross = 0;
      for (int32_t j = 0; j < 4; ++j)
        for (int32_t i = 0; i < 4; ++i) {
          int32_t dx = x * 8 + i * 2 + 1 - r, dy = y * 8 + j * 2 + 1 - r;
          if (dx * dx + dy * dy > (r - 4) * (r - 4)) continue;
          ++disc;
          int32_t ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
          int32_t diagonal = ax - ay < 0 ? ay - ax : ax - ay;
          if (diagonal <= 15 && ax <= 60 && ay <= 60) ++cross;
        }
      BlendPixel(s, left + x, top + y, Colour{216, 32, 40}, disc);
      BlendPixel(s, left + x, top + y, Colour{255, 255, 255}, cross);
    }
}

void DrawDialog(Surface& s, bool buttonDown) {
  FillRect(s, 0, 0, DIALOG_WIDTH, BAND_TOP, Colour{255, 255, 255});
  FillRect(s, 0, BAND_TOP, DIALOG_WIDTH, DIALOG_HEIGHT, Colour{240, 240, 240});
  FillRect(s, 0, BAND_TOP, DIALOG_WIDTH, BAND_TOP + 1, Colour{223, 223, 223});
  DrawErrorSign(s, ICON_X, ICON_Y);
  TextRun run{};
  run.height = 16;
  run.advance = 8;
  run.x = 70;
  run.y = 36;
  run.clipLeft = 0;
  run.clipTop = 0;
  run.clipRight = MESSAGE_RIGHT;
  run.clipBottom = BAND_TOP;
  run.colour = Colour{0, 0, 0};
  run.wordBreak = 1;
  run.utf8 = 1;
  run.text = Tr("The save file looks damaged.");
  DrawTextRun(s, run);
  run.clipRight = DIALOG_WIDTH;
  run.clipBottom = DIALOG_HEIGHT;
  run.wordBreak = 0;
  run.utf8 = 0;
  // The OK button, the default one: a blue frame around a grey face.
  const Rect& b = OK_BUTTON;
  FillRect(s, b.left, b.top, b.right, b.bottom, Colour{0, 120, 215});
  FillRect(s, b.left + 2, b.top + 2, b.right - 2, b.bottom - 2,
           buttonDown ? Colour{204, 228, 247} : Colour{225, 225, 225});
  run.height = 16;
  run.advance = 8;
  run.x = b.left + (b.right - b.left - 16) / 2;
  run.y = b.top + (b.bottom - b.top - 16) / 2;
  run.text = "OK";
  DrawTextRun(s, run);
}

bool InButton(int32_t x, int32_t y) {
  return x >= OK_BUTTON.left && x < OK_BUTTON.right && y >= OK_BUTTON.top && y < OK_BUTTON.bottom;
}

// Where the dialog's picture sits in its window, scaled like the game's.
Placement DialogPlacement(SDL_Renderer* renderer) {
  int w = DIALOG_WIDTH, h = DIALOG_HEIGHT;
  if (renderer) SDL_GetRendererOutputSize(renderer, &w, &h);
  return FitPicture(DIALOG_WIDTH, DIALOG_HEIGHT, w, h);
}

// A click in window pixels on the OK button of the picture shown at that placement.
bool ClickInButton(const Placement& at, int32_t x, int32_t y) {
  int32_t px = 0, py = 0;
  return OutputToPicture(at, DIALOG_WIDTH, DIALOG_HEIGHT, x, y, px, py) && InButton(px, py);
}
}  // namespace

void ShowDamagedFileDialog() {
  SDL_Window* owner = MainWindow();
  SDL_Window* dialog =
      SDL_CreateWindow(Tr("Damaged save file"), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       DIALOG_WIDTH * WindowScale(), DIALOG_HEIGHT * WindowScale(),
                       SDL_WINDOW_HIDDEN | SDL_WINDOW_SKIP_TASKBAR);
  if (dialog == nullptr) return;  // nowhere to show it: the load goes on as acknowledged
  // The renderer may remake the X window, so the owner is named only after it exists.
  SDL_Renderer* renderer = SDL_CreateRenderer(dialog, -1, 0);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(dialog, -1, SDL_RENDERER_SOFTWARE);
  SDL_Texture* texture =
      renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                   DIALOG_WIDTH, DIALOG_HEIGHT)
               : nullptr;
  if (texture) SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  if (owner) SDL_SetWindowModalFor(dialog, owner);
  SDL_ShowWindow(dialog);
  SDL_RaiseWindow(dialog);
  SDL_SetWindowInputFocus(dialog);
  Surface surface{dialogPixels, DIALOG_WIDTH, DIALOG_HEIGHT};
  const Uint32 dialogId = SDL_GetWindowID(dialog);
  bool pressed = false, done = false;
  while (!done && !ClosingRequested()) {
    DrawDialog(surface, pressed);
    const Placement at = DialogPlacement(renderer);
    if (texture) {
      SDL_UpdateTexture(texture, nullptr, dialogPixels, DIALOG_WIDTH * 4);
      const SDL_Rect target{at.x, at.y, DIALOG_WIDTH * at.scale, DIALOG_HEIGHT * at.scale};
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
      SDL_RenderClear(renderer);
      SDL_RenderCopy(renderer, texture, nullptr, &target);
      SDL_RenderPresent(renderer);
    }
    SDL_Event e;
    if (!SDL_WaitEventTimeout(&e, 50)) continue;
    do {
      switch (e.type) {
        case SDL_KEYDOWN:  // the dialog is modal: keys to either window answer it
          if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER ||
              e.key.keysym.sym == SDLK_SPACE || e.key.keysym.sym == SDLK_ESCAPE)
            done = true;
          break;
        case SDL_KEYUP:  // a key let go meanwhile is up for the game too
          HandleKeyEvent(e.key);
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.windowID == dialogId && e.button.button == SDL_BUTTON_LEFT)
            pressed = ClickInButton(at, e.button.x, e.button.y);
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.windowID == dialogId && e.button.button == SDL_BUTTON_LEFT) {
            done = pressed && ClickInButton(at, e.button.x, e.button.y);
            pressed = false;
          }
          break;
        case SDL_WINDOWEVENT:
          if (e.window.windowID == dialogId && e.window.event == SDL_WINDOWEVENT_CLOSE) done = true;
          break;
        default:
          break;
      }
    } while (!done && SDL_PollEvent(&e));
  }
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(dialog);
  if (owner) {  // the game window takes the keyboard back
    SDL_RaiseWindow(owner);
    SDL_SetWindowInputFocus(owner);
  }
}
