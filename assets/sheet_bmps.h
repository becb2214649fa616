// The two sheet bitmaps as embedded bytes: tiles.bmp (90 x 120) and sprites.bmp
// (450 x 300), both 8-bit palette BMP files drawn by tools/sheetgen.
#pragma once
#include <cstdint>

extern const uint8_t TileSheetBmp[];      // tiles.bmp, whole file
extern const int32_t TileSheetBmpSize;    // bytes
extern const uint8_t SpriteSheetBmp[];    // sprites.bmp, whole file
extern const int32_t SpriteSheetBmpSize;  // bytes
