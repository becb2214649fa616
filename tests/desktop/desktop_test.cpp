// The icon picture and the window's desktop manners: four panels of the sheet's two
// shades on a black rounded square with the cursor's pattern in the gaps, its scaled
// copies, and the screen saver kept off while the window is open.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "draw/sheets.h"
#include "platform/icon_picture.h"
#include "platform/window.h"
#include "sheet_bmps.h"

namespace {

constexpr int32_t SHEET_W = 90, SHEET_H = 120;  // the tile sheet, pixels

std::vector<uint32_t> Sheet() {
  std::vector<uint32_t> tiles(SHEET_W * SHEET_H);
  int32_t w = 0, h = 0;
  EXPECT_TRUE(
      DecodePaletteBmp(TileSheetBmp, TileSheetBmpSize, tiles.data(), SHEET_W * SHEET_H, w, h));
  return tiles;
}

uint32_t Rgb(IconPixel p) { return uint32_t{p.r} << 16 | uint32_t{p.g} << 8 | p.b; }

TEST(IconPicture, FourPanelsOfTheSheetOnARoundedSquareWithTheCursorInTheGaps) {
  const std::vector<uint32_t> tiles = Sheet();
  static IconPixel master[ICON_MASTER][ICON_MASTER];
  ASSERT_TRUE(ComposeIcon(tiles.data(), SHEET_W, SHEET_H, master));
  // Panel pixels: the light cell (0, 0) where column + row is even, the dark (0, 1) else.
  struct Case {
    int32_t x, y;    // in the master picture
    int32_t sx, sy;  // the sheet pixel it shows
  };
  const Case panels[] = {{2 + 13, 2 + 13, 3 + 13, 3 + 13},
                         {32 + 13, 32 + 13, 3 + 13, 3 + 13},
                         {32 + 13, 2 + 13, 3 + 13, 33 + 13},
                         {2 + 13, 32 + 13, 3 + 13, 33 + 13},
                         {2, 2, 3, 3},
                         {58, 58, 3 + 26, 3 + 26}};
  for (const Case& c : panels) {
    EXPECT_EQ(master[c.y][c.x].a, 255) << c.x << "," << c.y;
    EXPECT_EQ(Rgb(master[c.y][c.x]), tiles[c.sy * SHEET_W + c.sx] & 0xFFFFFFu) << c.x << "," << c.y;
  }
  EXPECT_NE(Rgb(master[15][15]), Rgb(master[15][45])) << "the two shades differ";
  // The corners of the backdrop are cut round; its edges are black or the cursor's colour.
  EXPECT_EQ(master[0][0].a, 0);
  EXPECT_EQ(master[0][ICON_MASTER - 1].a, 0);
  EXPECT_EQ(master[ICON_MASTER - 1][0].a, 0);
  EXPECT_EQ(master[ICON_MASTER - 1][ICON_MASTER - 1].a, 0);
  EXPECT_EQ(master[30][0].a, 255);
  int32_t cursor = 0;
  for (int32_t x = 0; x < ICON_MASTER; ++x) cursor += Rgb(master[30][x]) != 0;
  EXPECT_GT(cursor, 10) << "the cursor's pattern shows in the middle gap";

  IconPixel wrong[ICON_MASTER][ICON_MASTER] = {};
  EXPECT_FALSE(ComposeIcon(tiles.data(), SHEET_W, SHEET_H - 1, wrong));
  EXPECT_FALSE(ComposeIcon(nullptr, SHEET_W, SHEET_H, wrong));
  EXPECT_EQ(wrong[30][0].a, 0) << "a refused sheet leaves the picture alone";
}

TEST(IconPicture, ScaledCopiesAverageWhatEachPixelCovers) {
  const std::vector<uint32_t> tiles = Sheet();
  static IconPixel master[ICON_MASTER][ICON_MASTER];
  ASSERT_TRUE(ComposeIcon(tiles.data(), SHEET_W, SHEET_H, master));
  std::vector<IconPixel> same(ICON_MASTER * ICON_MASTER);
  ResampleIcon(master, ICON_MASTER, same.data());
  for (int32_t y = 0; y < ICON_MASTER; ++y)
    for (int32_t x = 0; x < ICON_MASTER; ++x)
      ASSERT_EQ(Rgb(same[y * ICON_MASTER + x]) | uint32_t{same[y * ICON_MASTER + x].a} << 24,
                Rgb(master[y][x]) | uint32_t{master[y][x].a} << 24);
  IconPixel one;
  ResampleIcon(master, 1, &one);
  int64_t covered = 0;
  for (auto& row : master)
    for (IconPixel p : row) covered += p.a;
  EXPECT_EQ(one.a, (covered + ICON_MASTER * ICON_MASTER / 2) / (ICON_MASTER * ICON_MASTER));
  std::vector<IconPixel> small(16 * 16);
  ResampleIcon(master, 16, small.data());
  EXPECT_LT(small[0].a, 255) << "a rounded corner is partly covered";
  EXPECT_EQ(small[8 * 16 + 4].a, 255);
}

TEST(Window, KeepsTheScreenSaverOffWhileOpen) {
  unsetenv("SDL_VIDEO_ALLOW_SCREENSAVER");
  setenv("SDL_VIDEODRIVER", "dummy", 1);  // taken when asked for by name
  ASSERT_TRUE(WindowStartup(SCALE_AUTOMATIC, false));
  EXPECT_EQ(SDL_IsScreenSaverEnabled(), SDL_FALSE);
  WindowShutdown();
}

}  // namespace
