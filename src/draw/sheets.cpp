// The tile sheet and the sprite sheet: decoding the embedded 8-bit palette BMP files
// into the fixed pixel storage behind TileSheet and SpriteSheet.
#include "draw/sheets.h"

#include "sheet_bmps.h"

namespace {
constexpr int32_t TILE_W = 90, TILE_H = 120;       // pixels
constexpr int32_t SPRITE_W = 450, SPRITE_H = 300;  // pixels
uint32_t tilePixels[TILE_W * TILE_H];
uint32_t spritePixels[SPRITE_W * SPRITE_H];

uint32_t Read16(const uint8_t* p) { return p[0] | (static_cast<uint32_t>(p[1]) << 8); }
uint32_t Read32(const uint8_t* p) { return Read16(p) | (Read16(p + 2) << 16); }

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

bool DecodePaletteBmp(const uint8_t* data, int32_t size, uint32_t* pixels, int32_t capacity,
                      int32_t& width, int32_t& height) {
  constexpr int32_t FILE_HEADER = 14;  // bytes before the info header
  if (data == nullptr || size < FILE_HEADER + 40 || data[0] != 'B' || data[1] != 'M') return false;
  uint32_t pixelOffset = Read32(data + 10);
  uint32_t infoSize = Read32(data + 14);
  int32_t w = static_cast<int32_t>(Read32(data + 18));
  int32_t rawH = static_cast<int32_t>(Read32(data + 22));
  uint32_t bits = Read16(data + 28);
  uint32_t compression = Read32(data + 30);
  uint32_t colours = Read32(data + 46);
  if (infoSize < 40 || infoSize > 1024 || bits != 8 || compression != 0) return false;
  if (colours == 0) colours = 256;
  if (colours > 256) return false;
  bool topDown = rawH < 0;
  if (rawH == INT32_MIN) return false;
  int32_t h = topDown ? -rawH : rawH;
  if (w <= 0 || h <= 0 || w > 65536 || h > 65536) return false;
  if (static_cast<int64_t>(w) * h > capacity) return false;
  uint32_t paletteAt = FILE_HEADER + infoSize;
  if (paletteAt + 4 * colours > static_cast<uint32_t>(size)) return false;
  uint32_t stride = (static_cast<uint32_t>(w) + 3u) & ~3u;
  if (static_cast<uint64_t>(pixelOffset) + static_cast<uint64_t>(stride) * h >
      static_cast<uint64_t>(size))
    return false;
  const uint8_t* palette = data + paletteAt;
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* row =
        data + pixelOffset + stride * static_cast<uint32_t>(topDown ? y : h - 1 - y);
    for (int32_t x = 0; x < w; ++x) {
      uint32_t index = row[x];
      if (index >= colours) return false;
      const uint8_t* e = palette + 4 * index;  // blue, green, red, unused
      pixels[y * w + x] =
          (static_cast<uint32_t>(e[2]) << 16) | (static_cast<uint32_t>(e[1]) << 8) | e[0];
    }
  }
  width = w;
  height = h;
  return true;
}

void LoadSheets() {
  LoadSheet(TileSheet, TileSheetBmp, TileSheetBmpSize, tilePixels, TILE_W, TILE_H);
  LoadSheet(SpriteSheet, SpriteSheetBmp, SpriteSheetBmpSize, spritePixels, SPRITE_W, SPRITE_H);
}
