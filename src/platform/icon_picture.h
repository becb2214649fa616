// The game's icon picture: four panels of the tile sheet under the cursor's pattern, as a
// 2 x 2 corner of the playfield looks in play, and its area-averaged copies at any size.
// Shared by the window icon and the icon generator, so both show the same picture.
#pragma once
#include <cstdint>

constexpr int32_t ICON_MASTER = 61;  // the master picture: two cells and a closing gap, pixels

struct IconPixel {
  uint8_t r, g, b, a;  // straight (not premultiplied) colour and coverage
};

// Builds the master picture from the 90 x 120 tile sheet (0x00RRGGBB pixels, top row
// first); false, leaving master untouched, when the sheet is not 90 x 120.
bool ComposeIcon(const uint32_t* tiles, int32_t width, int32_t height,
                 IconPixel (&master)[ICON_MASTER][ICON_MASTER]);
// out receives size * size pixels, top row first; each averages the master pixels it
// covers, colour weighted by coverage.
void ResampleIcon(const IconPixel (&master)[ICON_MASTER][ICON_MASTER], int32_t size,
                  IconPixel* out);
