// Small helpers for pixel tests of the field drawing: a cleared back buffer with the
// sheets loaded and the state at its start values, pixel reads and block comparisons.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "draw/sheets.h"
#include "field/field.h"
#include "game/game_state.h"
#include "ports/pixels.h"
#include "program/program.h"

namespace drawtest {

constexpr Colour BLACK{0, 0, 0};

inline uint32_t Px(const Surface& s, int32_t x, int32_t y) {
  return s.pixels[y * s.width + x] & 0xFFFFFF;
}
inline uint32_t At(int32_t x, int32_t y) { return Px(BackBuffer, x, y); }
inline uint32_t Rgb(int32_t r, int32_t g, int32_t b) { return PackColour(Colour{r, g, b}); }

// Back buffer clear, sheets loaded, field and game at their start values, and the
// cursor parked in the bottom-right corner (cells 5..6 x 10..11) out of the way.
class DrawTest : public testing::Test {
 protected:
  void SetUp() override {
    LoadSheets();
    ResetProgram();
    TheField.cursorX = 5;
    TheField.cursorY = 10;
    FillRect(BackBuffer, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, BLACK);
  }
};

// True when the w x h block of the back buffer at (x, y) equals the sheet's at (sx, sy).
inline testing::AssertionResult BlockIs(int32_t x, int32_t y, int32_t w, int32_t h,
                                        const Surface& sheet, int32_t sx, int32_t sy) {
  for (int32_t j = 0; j < h; ++j)
    for (int32_t i = 0; i < w; ++i)
      if (At(x + i, y + j) != Px(sheet, sx + i, sy + j))
        return testing::AssertionFailure()
               << "pixel (" << x + i << ", " << y + j << ") is " << std::hex << At(x + i, y + j)
               << ", sheet (" << std::dec << sx + i << ", " << sy + j << ") is " << std::hex
               << Px(sheet, sx + i, sy + j);
  return testing::AssertionSuccess();
}

// The 27 x 27 panel picture of tile sheet cell (column, row) at (x, y).
inline testing::AssertionResult TileAt(int32_t x, int32_t y, int32_t column, int32_t row) {
  return BlockIs(x, y, 27, 27, TileSheet, 30 * column + 3, 30 * row + 3);
}

// True when every pixel of the block is the one colour.
inline testing::AssertionResult FilledWith(int32_t x, int32_t y, int32_t w, int32_t h,
                                           uint32_t colour) {
  for (int32_t j = 0; j < h; ++j)
    for (int32_t i = 0; i < w; ++i)
      if (At(x + i, y + j) != colour)
        return testing::AssertionFailure() << "pixel (" << x + i << ", " << y + j << ") is "
                                           << std::hex << At(x + i, y + j) << ", not " << colour;
  return testing::AssertionSuccess();
}

}  // namespace drawtest
