// The tile sheet and the sprite sheet: decoding the embedded 8-bit palette BMP files
// into the fixed pixel storage behind TileSheet and SpriteSheet.
#include "draw/sheets.h"

#include "sheet_bmps.h"

namespace {
constexpr int32_t TILE_W = 90, TILE_H = 120;       // pixels
constexpr int32_t SPRITE_W = 450, SPRITE_H = 300;  // pixels
uint32_t tilePixels[TILE_W * TILE_H];
uint32_t spritePixels[SPRITE_W * SPRITE_H];

// Fills one surface from one embedded file; a file that is not the expected size
// leaves the surface empty (0 x 0), so nothing of it is drawn.
void LoadSheet(Surface& sheet, const uint8_t* data, int32_t size, uint32_t* pixels, int32_t wantW,
               int32_t wantH) {
  int32_t w = 0, h = 0;
  bool ok = DecodePaletteBmp(data, size, pixels, wantW * wantH, w, h);
  if (ok && w == wantW && h == wantH)
    sheet = Surface{pixels, w, h};
  else
    sheet = Surface{nullptr, 0, 0};
}
}  // namespace

void LoadSheets() {
  LoadSheet(TileSheet, TileSheetBmp, TileSheetBmpSize, tilePixels, TILE_W, TILE_H);
  LoadSheet(SpriteSheet, SpriteSheetBmp, SpriteSheetBmpSize, spritePixels, SPRITE_W, SPRITE_H);
}
