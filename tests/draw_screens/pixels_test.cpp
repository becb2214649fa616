// The screens' texts through the real glyph layer: the underline of SCORE, the black
// cells of the side panel over the grid lines, and the red warning in its strip.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "draw/field_draw.h"
#include "draw/screens.h"
#include "draw/text.h"
#include "field/field.h"
#include "field/rising.h"
#include "game/game_state.h"
#include "modes/records.h"
#include "platform/text_layer.h"
#include "ports/pixels.h"
#include "program/program.h"

namespace {

constexpr Colour BLACK{0, 0, 0};

uint32_t At(int32_t x, int32_t y) { return BackBuffer.pixels[y * BackBuffer.width + x] & 0xFFFFFF; }

class PixelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(TextLayerStartup()) << "no font found for the text layer";
  }
  static void TearDownTestSuite() { TextLayerShutdown(); }
  void SetUp() override {
    ResetProgram();
    SetTextLayer(DrawTextRun);
    FillRect(BackBuffer, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, BLACK);
  }
  void TearDown() override { SetTextLayer(nullptr); }
};

// Pixels of the box that are exactly this colour.
int32_t CountColour(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) {
  int32_t n = 0;
  for (int32_t y = top; y < bottom; ++y)
    for (int32_t x = left; x < right; ++x) n += At(x, y) == colour ? 1 : 0;
  return n;
}

TEST_F(PixelTest, ScoreIsUnderlinedAcrossItsSixCellsInItsColour) {
  Game.score = 123456;
  DrawScore(BackBuffer, 0);
  const uint32_t blue = PackColour(Colour{96, 160, 240});
  int32_t underlineRows = 0;
  for (int32_t y = 14; y < 14 + 32; ++y) {
    if (CountColour(132, y, 228, y + 1, blue) != 96) continue;
    ++underlineRows;
    EXPECT_EQ(At(131, y), 0u) << y;  // six cells of 16 pixels, no further
    EXPECT_EQ(At(228, y), 0u) << y;
  }
  EXPECT_GE(underlineRows, 1);
  EXPECT_LE(underlineRows, 4);
  // Nothing outside the label's cells: opaque black cells, glyphs inside them.
  EXPECT_EQ(CountColour(0, 0, SCREEN_WIDTH, 14, blue), 0);
  EXPECT_EQ(CountColour(0, 46, SCREEN_WIDTH, SCREEN_HEIGHT, blue), 0);
}

// Every colour a glyph pixel of this colour can take over black, give or take 1.
bool IsBlendOverBlack(uint32_t p, Colour c) {
  const Colour q = UnpackColour(p);
  for (int32_t a = 0; a <= 255; ++a) {
    auto near = [a](int32_t have, int32_t base) {
      const int32_t want = (base * a + 127) / 255;
      return have >= want - 1 && have <= want + 1;
    };
    if (near(q.r, c.r) && near(q.g, c.g) && near(q.b, c.b)) return true;
  }
  return false;
}

TEST_F(PixelTest, SidePanelCellsHideTheGridLines) {
  Game.speed = 200;
  Game.panel = 0;
  Game.level = 100;
  DrawGridLines(BackBuffer, 0, 0);
  struct Box {
    int32_t left, top, right, bottom;
  } cells[] = {{36, 12, 36 + 11 * 6, 24}, {36, 36, 36 + 11 * 6, 48}, {257, 24, 257 + 11 * 6, 36}};
  const Colour text{128, 176, 128};
  int32_t gridPixels = 0;  // the test means something only if lines run under the text
  for (const Box& b : cells)
    for (int32_t y = b.top; y < b.bottom; ++y)
      for (int32_t x = b.left; x < b.right; ++x)
        gridPixels += At(x, y) != 0 && !IsBlendOverBlack(At(x, y), text) ? 1 : 0;
  ASSERT_GT(gridPixels, 0);

  DrawSidePanel(BackBuffer, 0);
  int32_t lit = 0;
  for (const Box& b : cells)
    for (int32_t y = b.top; y < b.bottom; ++y)
      for (int32_t x = b.left; x < b.right; ++x) {
        EXPECT_TRUE(IsBlendOverBlack(At(x, y), text))
            << "(" << x << ", " << y << ") " << std::hex << At(x, y);
        lit += At(x, y) != 0 ? 1 : 0;
      }
  EXPECT_GT(lit, 100);  // the digits and the underline are there
}

TEST_F(PixelTest, WarningIsRedInTheStripLeftOfTheField) {
  const uint32_t grey = PackColour(Colour{40, 40, 40});
  FillRect(BackBuffer, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, UnpackColour(grey));
  TheField.panels[CellIndex(2, 1)] = 1;
  DrawWarning(BackBuffer, true);
  const uint32_t red = PackColour(Colour{208, 0, 0});
  const int32_t inside = CountColour(0, 75, 45, 91, red);
  EXPECT_GT(inside, 45);  // at least the underline's full row
  // Transparent: the background shows between the letters; nothing drawn elsewhere.
  EXPECT_GT(CountColour(0, 75, 45, 91, grey), 200);
  EXPECT_EQ(CountColour(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, grey) + 45 * 16 -
                CountColour(0, 75, 45, 91, grey),
            SCREEN_WIDTH * SCREEN_HEIGHT);
}

}  // namespace
