// The window icon: the icon picture (platform/icon_picture) made from the embedded tile
// sheet at 64 pixels, the same picture the installed icons show.
#include "platform/window_icon.h"

#include "platform/icon_picture.h"
#include "ports/pixels.h"
#include "sheet_bmps.h"

namespace {
constexpr int32_t ICON_SIZE = 64;           // pixels; window managers scale it as they need
constexpr int32_t SHEET_PIXELS = 90 * 120;  // the tile sheet's
}  // namespace

void SetWindowIconPicture(SDL_Window* window) {
  if (window == nullptr) return;
  static uint32_t tiles[SHEET_PIXELS];
  static IconPixel master[ICON_MASTER][ICON_MASTER];
  static IconPixel icon[ICON_SIZE * ICON_SIZE];
  int32_t width = 0, height = 0;
  if (!DecodePaletteBmp(TileSheetBmp, TileSheetBmpSize, tiles, SHEET_PIXELS, width, height) ||
      !ComposeIcon(tiles, width, height, master))
    return;
  ResampleIcon(master, ICON_SIZE, icon);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      icon, ICON_SIZE, ICON_SIZE, 32, ICON_SIZE * static_cast<int>(sizeof(IconPixel)),
      SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}
