// The icon picture: the two panel shades and the cursor block cut from the tile sheet and
// laid out as four panels on a black rounded square; the cursor's pattern shows in the
// gaps around them so the icon stays legible at 16 pixels.
#include "platform/icon_picture.h"

#include <algorithm>

namespace {

constexpr int32_t SHEET_W = 90;  // tile sheet, pixels
constexpr int32_t SHEET_H = 120;
constexpr int32_t CELL = 30;          // one cell of the sheet and of the field, pixels
constexpr int32_t PANEL = 27;         // the drawn part of a panel cell, from (3, 3) of the cell
constexpr int32_t CURSOR = 60;        // the cursor block of the sheet at (0, 60), pixels
constexpr int32_t CORNER_RADIUS = 5;  // rounded corners of the backdrop, master pixels

IconPixel Opaque(uint32_t pixel) {
  return IconPixel{static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
                   static_cast<uint8_t>(pixel), 255};
}

bool OutsideRoundedSquare(int32_t x, int32_t y) {
  const int32_t r = CORNER_RADIUS;
  const int32_t cx = x < r ? r : (x >= ICON_MASTER - r ? ICON_MASTER - 1 - r : x);
  const int32_t cy = y < r ? r : (y >= ICON_MASTER - r ? ICON_MASTER - 1 - r : y);
  const int32_t dx = x - cx, dy = y - cy;
  return dx * dx + dy * dy > r * r;
}

bool OnPanel(int32_t x, int32_t y) {
  return x % CELL >= 2 && x % CELL < 2 + PANEL && y % CELL >= 2 && y % CELL < 2 + PANEL;
}

}  // namespace

bool ComposeIcon(const uint32_t* tiles, int32_t width, int32_t height,
                 IconPixel (&master)[ICON_MASTER][ICON_MASTER]) {
  if (tiles == nullptr || width != SHEET_W || height != SHEET_H) return false;
  auto sheet = [tiles](int32_t x, int32_t y) { return tiles[y * SHEET_W + x] & 0xFFFFFFu; };
  for (int32_t y = 0; y < ICON_MASTER; ++y)
    for (int32_t x = 0; x < ICON_MASTER; ++x)
      master[y][x] = OutsideRoundedSquare(x, y) ? IconPixel{0, 0, 0, 0} : IconPixel{0, 0, 0, 255};
  // Four panels, light where column + row is even (the sheet's first cell), dark elsewhere.
  for (int32_t r = 0; r < 2; ++r) {
    for (int32_t c = 0; c < 2; ++c) {
      const int32_t shade = (r + c) % 2;
      for (int32_t y = 0; y < PANEL; ++y)
        for (int32_t x = 0; x < PANEL; ++x)
          master[CELL * r + 2 + y][CELL * c + 2 + x] = Opaque(sheet(3 + x, CELL * shade + 3 + y));
    }
  }
  // The cursor block, black being transparent in it, over the gaps.
  for (int32_t y = 0; y < ICON_MASTER; ++y) {
    for (int32_t x = 0; x < ICON_MASTER; ++x) {
      const uint32_t p = sheet(x % CURSOR, 2 * CELL + y % CURSOR);
      if (p != 0 && master[y][x].a != 0 && !OnPanel(x, y)) master[y][x] = Opaque(p);
    }
  }
  return true;
}

void ResampleIcon(const IconPixel (&master)[ICON_MASTER][ICON_MASTER], int32_t size,
                  IconPixel* out) {
  // Output pixel i covers [i * ICON_MASTER, (i + 1) * ICON_MASTER) and source pixel s
  // covers [s * size, (s + 1) * size) on a common grid of ICON_MASTER * size units.
  auto overlap = [size](int32_t o, int32_t s) {
    const int32_t lo = std::max(o * ICON_MASTER, s * size);
    const int32_t hi = std::min((o + 1) * ICON_MASTER, (s + 1) * size);
    return hi > lo ? hi - lo : 0;
  };
  const int64_t area = int64_t{ICON_MASTER} * ICON_MASTER;
  for (int32_t oy = 0; oy < size; ++oy) {
    for (int32_t ox = 0; ox < size; ++ox) {
      int64_t r = 0, g = 0, b = 0, a = 0;
      const int32_t sy0 = oy * ICON_MASTER / size, sy1 = ((oy + 1) * ICON_MASTER - 1) / size;
      const int32_t sx0 = ox * ICON_MASTER / size, sx1 = ((ox + 1) * ICON_MASTER - 1) / size;
      for (int32_t sy = sy0; sy <= sy1; ++sy) {
        for (int32_t sx = sx0; sx <= sx1; ++sx) {
          const int64_t w = int64_t{overlap(oy, sy)} * overlap(ox, sx);
          const IconPixel p = master[sy][sx];
          r += w * p.a * p.r;
          g += w * p.a * p.g;
          b += w * p.a * p.b;
          a += w * p.a;
        }
      }
      IconPixel& o = out[oy * size + ox];
      o.a = static_cast<uint8_t>((a + area / 2) / area);
      o.r = a ? static_cast<uint8_t>((r + a / 2) / a) : 0;
      o.g = a ? static_cast<uint8_t>((g + a / 2) / a) : 0;
      o.b = a ? static_cast<uint8_t>((b + a / 2) / a) : 0;
    }
  }
}
