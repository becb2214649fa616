// Pixel tests of the field drawing against values worked out by hand: grid line pens,
// panel placement and shades, rising rows, rotation slide and flash, lift, holes, ring
// sprites, the cursor, the results rubble and its fading, and the title bar.
#include <array>
#include <set>
#include <vector>

#include "draw/field_draw.h"
#include "draw_field/draw_support.h"
#include "flow/frame_loop.h"
#include "ports/ports.h"

using namespace drawtest;

namespace {

constexpr uint32_t NARROW = 0x00C4FF;  // (0, 196, 255)
constexpr uint32_t WIDE = 0x00647F;    // (0, 100, 127)
constexpr uint32_t WHITE = 0xFFFFFF;

// Takes the column before the row. The tests use rows 0 to 12, and row 12 is the rising row at the
// bottom.
void SetCell(int32_t* grid, int32_t c, int32_t r, int32_t v) { grid[CellIndex(c, r)] = v; }

// The 3-pixel band of a horizontal line at y, seen at x: wide, narrow, wide.
void ExpectRowLine(int32_t x, int32_t y, uint32_t narrow, uint32_t wide) {
  // Checks three pixels across the line, so a band of the wrong thickness, or one shifted by a
  // pixel, fails at its centre or beside it. Passing 0 for both colours asserts a black line.
  EXPECT_EQ(At(x, y), narrow) << "line centre at y " << y;
  EXPECT_EQ(At(x, y - 1), wide) << "above line at y " << y;
  EXPECT_EQ(At(x, y + 1), wide) << "below line at y " << y;
}
// The same band turned upright. The callers probe at y 10 or 470, clear of the row lines, so that
// no horizontal pen mixes into the result.
void ExpectColumnLine(int32_t x, int32_t y, uint32_t narrow, uint32_t wide) {
  EXPECT_EQ(At(x, y), narrow) << "line centre at x " << x;
  EXPECT_EQ(At(x - 1, y), wide) << "left of line at x " << x;
  EXPECT_EQ(At(x + 1, y), wide) << "right of line at x " << x;
}

using GridLines = DrawTest;

// Row r has its upper line at 60 + 30 * r and column c its left line at 75 + 30 * c. That gives
// coloured row lines from 60 to 420, a black one at 450, and column lines from 75 to 285.
TEST_F(GridLines, AtRestTopLineFullAndBottomLineBlack) {
  // The second argument is how far the rows have risen, in pixels, and the third is the
  // brightness, where 0 leaves the pens as they are.
  DrawGridLines(BackBuffer, 0, 0);
  ExpectRowLine(10, 60, NARROW, WIDE);
  EXPECT_EQ(At(10, 58), 0u);
  EXPECT_EQ(At(10, 62), 0u);
  for (int32_t k = 1; k <= 12; ++k) ExpectRowLine(10, 60 + 30 * k, NARROW, WIDE);
  ExpectRowLine(10, 450, 0, 0);  // the entering pen is scaled by 0
  for (int32_t k = 0; k <= 7; ++k) ExpectColumnLine(75 + 30 * k, 10, NARROW, WIDE);
  ExpectColumnLine(75, 470, NARROW, WIDE);
  // Vertical lines go over horizontal ones: wide vertical over the narrow row centre.
  EXPECT_EQ(At(75, 60), NARROW);
  // One pixel right of the column's centre, on the row line's centre. It would be NARROW if the
  // horizontal lines were drawn last.
  EXPECT_EQ(At(76, 60), WIDE);
  EXPECT_EQ(At(359, 60), NARROW);  // runs to the right edge
}

// At offset 10 the lines stand 10 pixels higher. The top line keeps 20/30 of its colour and the
// bottom one has gained 10/30, both truncated: 196 * 20 / 30 gives 130, and 196 * 10 / 30 gives
// 65.
TEST_F(GridLines, RisingFadesTopLineOutAndBottomLineIn) {
  DrawGridLines(BackBuffer, 10, 0);
  ExpectRowLine(10, 50, Rgb(0, 130, 170), Rgb(0, 66, 84));  // leaving: x 20/30
  ExpectRowLine(10, 80, NARROW, WIDE);
  ExpectRowLine(10, 440, Rgb(0, 65, 85), Rgb(0, 33, 42));  // entering: x 10/30
  // The top line has left its resting place at y 60, which now lies between the lines at 50 and
  // 80.
  EXPECT_EQ(At(10, 60), 0u);
}

// One glow level and the two pen colours it must give. The glow mixes the pens towards white in
// proportion to 8000: at 4000 the narrow pen is halfway, so 196 becomes 196 + 59 / 2, truncated to
// 225. Beyond 8000 it stays white.
struct GlowCase {
  int32_t glowLevel;
  uint32_t narrow;  // glowing narrow pen
  uint32_t wide;    // glowing wide pen
};

class GridGlow : public DrawTest, public testing::WithParamInterface<GlowCase> {};

TEST_P(GridGlow, MarkedCellLightsItsFourLines) {
  Game.glowLevel = GetParam().glowLevel;
  SetCell(TheField.marks, 2, 3, MARK_RING);
  DrawGridLines(BackBuffer, 0, 0);
  ExpectRowLine(10, 150, GetParam().narrow, GetParam().wide);  // above row 3
  ExpectRowLine(10, 180, GetParam().narrow, GetParam().wide);  // below it
  ExpectRowLine(10, 120, NARROW, WIDE);
  ExpectRowLine(10, 210, NARROW, WIDE);
  ExpectColumnLine(135, 10, GetParam().narrow, GetParam().wide);  // left of column 2
  ExpectColumnLine(165, 10, GetParam().narrow, GetParam().wide);  // right of it
  ExpectColumnLine(105, 10, NARROW, WIDE);
  ExpectColumnLine(195, 10, NARROW, WIDE);
}

INSTANTIATE_TEST_SUITE_P(Levels, GridGlow,
                         testing::Values(GlowCase{4000, Rgb(127, 225, 255), Rgb(127, 177, 191)},
                                         GlowCase{8000, WHITE, WHITE},
                                         GlowCase{20000, WHITE, WHITE}));

TEST_F(GridLines, MarkInRisingRowLightsBottomLineButNoColumn) {
  Game.glowLevel = 8000;
  SetCell(TheField.marks, 1, 12, MARK_RING);
  DrawGridLines(BackBuffer, 0, 0);
  ExpectRowLine(10, 420, WHITE, WHITE);
  ExpectRowLine(10, 450, WHITE, WHITE);  // the glow wins over the black entering pen
  ExpectColumnLine(105, 10, NARROW, WIDE);
  ExpectColumnLine(135, 10, NARROW, WIDE);
}

// A brightness of -128 halves the pens: 196 becomes 98 and 127 becomes 63. The lines around the
// marked cell (150, 180, 135 and 165) must match the unmarked ones, so the glow of 8000 leaves no
// trace; a halved white would show as grey.
TEST_F(GridLines, ResultsBrightnessDarkensEveryPenGlowingOnesToo) {
  Game.glowLevel = 8000;
  SetCell(TheField.marks, 2, 3, MARK_ENCLOSED);
  DrawGridLines(BackBuffer, 0, -128);
  uint32_t narrow = Rgb(0, 98, 127), wide = Rgb(0, 50, 63);
  for (int32_t y : {60, 90, 150, 180, 420}) ExpectRowLine(10, y, narrow, wide);
  ExpectRowLine(10, 450, 0, 0);
  for (int32_t x : {75, 135, 165, 285}) ExpectColumnLine(x, 10, narrow, wide);
}

// A brightness of 128 goes halfway to white, the same colours as a glow level of 4000 in the
// GridGlow cases.
TEST_F(GridLines, PositiveBrightnessLightens) {
  DrawGridLines(BackBuffer, 0, 128);
  ExpectRowLine(10, 90, Rgb(127, 225, 255), Rgb(127, 177, 191));
}

// ---- panels and rows -------------------------------------------------------------

struct PanelCase {
  // The cell, the shade phase and the rise offset in pixels. The expected tile is counted in
  // 30-pixel steps on the tile sheet.
  int32_t c, r, shadePhase, o;
  int32_t column, row;  // the tile expected
};

class PanelPlacement : public DrawTest, public testing::WithParamInterface<PanelCase> {};

// The shade is the parity of shadePhase + column + row, which picks the sheet row, while the
// rising row 12 uses sheet column 1. For case {3, 5, 1, 7} the sum is 9, hence sheet row 1, and
// the box starts at (167, 205).
TEST_P(PanelPlacement, CopiedToItsBoxFromTheRightShade) {
  const PanelCase& k = GetParam();
  TheField.shadePhase = k.shadePhase;
  SetCell(TheField.panels, k.c, k.r, 1);
  DrawField(BackBuffer, k.o);
  int32_t x = 77 + 30 * k.c, y = 62 + 30 * k.r - k.o;
  EXPECT_TRUE(TileAt(x, y, k.column, k.row));
  // One pixel outside the middle of each side must be black, which pins the 27-pixel size. It also
  // shows that DrawField draws no grid lines, since their wide pens would colour these pixels.
  EXPECT_EQ(At(x - 1, y + 13), 0u);
  EXPECT_EQ(At(x + 27, y + 13), 0u);
  EXPECT_EQ(At(x + 13, y - 1), 0u);
  EXPECT_EQ(At(x + 13, y + 27), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cells, PanelPlacement,
                         testing::Values(PanelCase{0, 0, 0, 0, 0, 0}, PanelCase{1, 0, 0, 0, 0, 1},
                                         PanelCase{0, 1, 0, 0, 0, 1}, PanelCase{3, 5, 1, 7, 0, 1},
                                         PanelCase{4, 5, 1, 30, 0, 0},
                                         PanelCase{2, 12, 0, 0, 1, 0},  // hollow rising row
                                         PanelCase{2, 12, 1, 12, 1, 1},
                                         PanelCase{6, 9, 0, 0, 0, 1}));

// The incoming row is row 13, so its box starts at 62 + 390 - o. Nothing is shown from y 449 down:
// at offset 3 the box starts at 449 and stays hidden, at 4 its first pixel row appears at 448, and
// at 30 all 27 rows fit, from 422 to 448.
TEST_F(DrawTest, IncomingRowAbsentUntilOffsetFourThenEndsAt448) {
  TheField.shadePhase = 1;
  TheField.incoming[2] = 1;  // p = (1 + 2 + 13) mod 2 = 0
  int32_t x = 77 + 60;
  for (int32_t o = 0; o <= 3; ++o) {
    DrawField(BackBuffer, o);
    EXPECT_TRUE(FilledWith(x, 380, 27, 100, 0)) << "offset " << o;
  }
  DrawField(BackBuffer, 4);
  EXPECT_TRUE(BlockIs(x, 448, 27, 1, TileSheet, 33, 3));
  EXPECT_TRUE(FilledWith(x, 449, 27, 31, 0));
  EXPECT_TRUE(FilledWith(x, 420, 27, 28, 0));
  // Cleared so that the checks at offset 30 see only that draw.
  FillRect(BackBuffer, 0, 0, 360, 480, BLACK);
  DrawField(BackBuffer, 30);
  EXPECT_TRUE(BlockIs(x, 422, 27, 27, TileSheet, 33, 3));
  EXPECT_TRUE(FilledWith(x, 449, 27, 31, 0));
}

// The overflow row counts as row -1, so its box starts at 62 - 30 - 5 = 27. Adding 1 rather than
// subtracting it gives the same parity for the shade.
TEST_F(DrawTest, OverflowRowAboveTheField) {
  TheField.overflow[4] = 1;  // p = (0 + 4 + 1) mod 2 = 1
  DrawField(BackBuffer, 5);
  EXPECT_TRUE(TileAt(77 + 120, 27, 0, 1));
}

struct SlideCase {
  int32_t rotFrames;
  int32_t distance;  // pixels still to go on each axis
};

class RotationSlide : public DrawTest, public testing::WithParamInterface<SlideCase> {};

// A half turn swaps diagonal cells, so a panel in the left column still has d pixels to go from
// the right, and one in the top row from below. At frame 1 corner 0 belongs at (137, 182) and is
// drawn at (156, 201). Its shade is already that of the cell it is heading for.
TEST_P(RotationSlide, EachPanelComesFromTheOppositeCell) {
  const int32_t rx = 2, ry = 4;
  for (int32_t corner = 0; corner < 4; ++corner) {
    SetUp();
    TheField.rotX = rx;
    TheField.rotY = ry;
    TheField.rotFrames = GetParam().rotFrames;
    int32_t dc = corner & 1, dr = corner >> 1;
    SetCell(TheField.panels, rx + dc, ry + dr, 1);
    DrawField(BackBuffer, 0);
    int32_t d = GetParam().distance;
    int32_t x = 77 + 30 * (rx + dc) + (dc ? -d : d);
    int32_t y = 62 + 30 * (ry + dr) + (dr ? -d : d);
    EXPECT_TRUE(TileAt(x, y, 0, (rx + dc + ry + dr) & 1)) << "corner " << corner;
  }
}

// The distances equal 30 * (5 - n) * (5 - n) / 25, truncated: frame 1 gives 480 / 25 = 19 and
// frame 4 gives 30 / 25 = 1. From frame 5 on the panel is at rest.
INSTANTIATE_TEST_SUITE_P(Frames, RotationSlide,
                         testing::Values(SlideCase{1, 19}, SlideCase{2, 10}, SlideCase{3, 4},
                                         SlideCase{4, 1}, SlideCase{5, 0}));

// A marked cell shows two pictures: a dim panel in the cell's own box, and the bright panel 10
// pixels up and to the left, drawn over it.
TEST_F(DrawTest, PanelOverMarkedCellIsLiftedTenPixels) {
  for (int32_t mark : {MARK_RING, MARK_ENCLOSED}) {
    SetUp();
    Game.glowLevel = 0;
    SetCell(TheField.panels, 3, 6, 1);
    SetCell(TheField.marks, 3, 6, mark);
    DrawField(BackBuffer, 0);
    int32_t x = 77 + 90, y = 62 + 180;  // p = 1
    EXPECT_TRUE(TileAt(x - 10, y - 10, 0, 1)) << "mark " << mark;
    // The dim panel shows to the right of and below the lifted one.
    if (mark == MARK_RING) {
      // The lifted panel ends at x + 16 and y + 16, so this block at the lower right belongs to
      // the dim one alone. The enclosed mark is left out because its burst sprite goes over the
      // dim panel.
      EXPECT_TRUE(BlockIs(x + 17, y + 20, 10, 7, TileSheet, 60 + 3 + 17, 30 + 3 + 20));
    }
  }
}

// The bright hole square has the same 27 x 27 box as the panel, so a whole tile here means that
// the panel is drawn after the square and is not shifted.
TEST_F(DrawTest, PanelInAHoleStandsOnTheSquareUnlifted) {
  Game.glowLevel = 8000;
  SetCell(TheField.panels, 3, 6, 1);
  SetCell(TheField.holes, 3, 6, HOLE);
  DrawField(BackBuffer, 0);
  EXPECT_TRUE(TileAt(77 + 90, 62 + 180, 0, 1));
}

class HoleSquare : public DrawTest, public testing::WithParamInterface<std::array<int32_t, 2>> {};

// The grey is glowLevel * 255 / 8000, truncated and capped at 255: 100 gives 3 and 4000 gives 127.
// The offset of 3 checks that the square rises with its row, and the black strips around it fix
// its size.
TEST_P(HoleSquare, GreyFromGlowLevel) {
  Game.glowLevel = GetParam()[0];
  int32_t v = GetParam()[1];
  SetCell(TheField.holes, 1, 2, HOLE);
  DrawField(BackBuffer, 3);
  int32_t x = 77 + 30, y = 62 + 60 - 3;
  EXPECT_TRUE(FilledWith(x, y, 27, 27, Rgb(v, v, v)));
  EXPECT_TRUE(FilledWith(x - 1, y - 1, 29, 1, 0));
  EXPECT_TRUE(FilledWith(x + 27, y, 1, 27, 0));
  EXPECT_TRUE(FilledWith(x, y + 27, 27, 1, 0));
}

INSTANTIATE_TEST_SUITE_P(Levels, HoleSquare,
                         testing::Values(std::array<int32_t, 2>{100, 3},
                                         std::array<int32_t, 2>{4000, 127},
                                         std::array<int32_t, 2>{8000, 255},
                                         std::array<int32_t, 2>{30000, 255}));

// In row 0 the cursor ignores the rise offset and stays at y 60. In row 3 it moves with the field,
// to 60 + 90 - 17 = 133.
TEST_F(DrawTest, CursorHeldAtTopInRowZero) {
  TheField.cursorX = 2;
  TheField.cursorY = 0;
  DrawField(BackBuffer, 17);
  EXPECT_TRUE(BlockIs(135, 60, 60, 60, TileSheet, 0, 60));
  EXPECT_EQ(At(135, 60), Rgb(51, 204, 255));
  EXPECT_TRUE(FilledWith(135, 59, 60, 1, 0));
  TheField.cursorY = 3;
  FillRect(BackBuffer, 0, 0, 360, 480, BLACK);
  DrawField(BackBuffer, 17);
  EXPECT_TRUE(BlockIs(135, 60 + 90 - 17, 60, 60, TileSheet, 0, 60));
}

// Black pixels of the cursor picture are transparent. The cursor block starts at (75, 60) and the
// panel at (77, 62), so both the cursor's colours and the panel's greys can be seen in the same
// box.
TEST_F(DrawTest, CursorLetsThePanelsShowThrough) {
  TheField.cursorX = 0;
  TheField.cursorY = 0;
  SetCell(TheField.panels, 0, 0, 1);
  DrawField(BackBuffer, 0);
  EXPECT_EQ(At(77, 62), Rgb(51, 204, 255));             // (2, 2) of the block: coloured
  EXPECT_EQ(At(78, 62), Rgb(95, 95, 95));               // (3, 2): black, the panel corner shows
  EXPECT_EQ(At(77 + 14, 62 + 13), Rgb(150, 150, 150));  // (16, 15): the disc
}

// ---- ring sprites ----------------------------------------------------------------

// Which variant (0..2) of sprite column group `first`, glow row `row`, the 30 x 30 box
// at (x, y) shows over the background `under` (the box before the sprite); -1 if none.
int32_t VariantShown(int32_t x, int32_t y, int32_t first, int32_t row,
                     const std::vector<uint32_t>& under) {
  // The sheet holds the three variants side by side, 30 pixels each. A black sprite pixel must
  // leave the background as it was, so it is compared with under instead. The lowest matching
  // variant is returned.
  for (int32_t v = 0; v < 3; ++v) {
    bool same = true;
    for (int32_t j = 0; j < 30 && same; ++j)
      for (int32_t i = 0; i < 30 && same; ++i) {
        uint32_t s = Px(SpriteSheet, 30 * (first + v) + i, 30 * row + j);
        same = At(x + i, y + j) == (s != 0 ? s : under[j * 30 + i]);
      }
    if (same) return v;
  }
  return -1;
}

struct SpriteCase {
  int32_t glowLevel;
  int32_t row;  // glow row expected
};

class RingSprites : public DrawTest, public testing::WithParamInterface<SpriteCase> {};

// The sprite groups follow the order of BITS, three sheet columns apart: W at 0, N at 3, E at 6, S
// at 9. Any variant is accepted because the painter picks one at random. The box is at (75 + 120,
// 60 + 60 - 6) = (195, 114).
TEST_P(RingSprites, EachLinkBitDrawsItsGroupInTheGlowRow) {
  constexpr int32_t BITS[4] = {LINK_W, LINK_N, LINK_E, LINK_S};
  std::vector<uint32_t> black(900, 0);
  for (int32_t i = 0; i < 4; ++i) {
    SetUp();
    Game.glowLevel = GetParam().glowLevel;
    SetCell(TheField.links, 4, 2, BITS[i]);
    DrawField(BackBuffer, 6);
    EXPECT_GE(VariantShown(195, 114, 3 * i, GetParam().row, black), 0)
        << "link bit " << BITS[i] << " at glowLevel " << GetParam().glowLevel;
  }
}

// Only the mark is set, with no panel in the cell, so nothing lifted hides the burst. The dim
// panel appears all the same and is the background to compare with: box pixel 2 is sheet pixel 3
// of its tile, hence the + 1.
TEST_P(RingSprites, EnclosedCellShowsTheBurstOverTheDimPanel) {
  Game.glowLevel = GetParam().glowLevel;
  SetCell(TheField.marks, 4, 2, MARK_ENCLOSED);
  DrawField(BackBuffer, 0);
  std::vector<uint32_t> under(900, 0);  // the dim panel, shade (4 + 2) mod 2 = 0
  for (int32_t j = 2; j < 29; ++j)
    for (int32_t i = 2; i < 29; ++i) under[j * 30 + i] = Px(TileSheet, 60 + i + 1, j + 1);
  EXPECT_GE(VariantShown(195, 120, 12, GetParam().row, under), 0);
}

// Pairs such as 199 and 200, or 11999 and 12000, pin a cutoff from both sides. For rows 2, 3, 5
// and 6 only the level at which the row is already in use is checked from below.
INSTANTIATE_TEST_SUITE_P(GlowRows, RingSprites,
                         testing::Values(SpriteCase{0, 0}, SpriteCase{199, 0}, SpriteCase{200, 1},
                                         SpriteCase{799, 1}, SpriteCase{800, 2},
                                         SpriteCase{1500, 3}, SpriteCase{2499, 3},
                                         SpriteCase{2500, 4}, SpriteCase{3600, 5},
                                         SpriteCase{5000, 6}, SpriteCase{6999, 6},
                                         SpriteCase{7000, 7}, SpriteCase{8000, 7},
                                         SpriteCase{9000, 8}, SpriteCase{11999, 8},
                                         SpriteCase{12000, 9}, SpriteCase{50000, 9}));

TEST_F(DrawTest, VariantsCrackleWithoutTouchingTheRulesRandomSequence) {
  RandomSeed(1234);
  // Braced initialisers are evaluated left to right, so this holds the first four numbers after
  // the seed in their order.
  int32_t expected[4] = {RandomNext(), RandomNext(), RandomNext(), RandomNext()};
  RandomSeed(1234);
  SetCell(TheField.links, 1, 1, LINK_E);
  std::vector<uint32_t> black(900, 0);
  std::set<int32_t> seen;
  for (int32_t n = 0; n < 60; ++n) {
    FillRect(BackBuffer, 0, 0, 360, 480, BLACK);
    DrawField(BackBuffer, 0);
    seen.insert(VariantShown(105, 90, 6, 0, black));
  }
  // Each variant must turn up within the 60 draws. A draw that matched none would put -1 in the
  // set and fail here too.
  EXPECT_EQ(seen, (std::set<int32_t>{0, 1, 2}));
  // The generator was seeded again before the draws, so a single number taken from it by DrawField
  // would shift this sequence.
  for (int32_t e : expected) EXPECT_EQ(RandomNext(), e);
}

TEST_F(DrawTest, LaterCellsOfAColumnCoverASlidingPanel) {
  // The top-left panel of a half turn slides in 19 pixels towards the cell below; the
  // link sprite of that cell, drawn later in the column, goes over the panel.
  TheField.rotX = 1;
  // The panel's cell is (1, 3), resting at (107, 152). One frame into the turn it is 19 pixels off
  // on both axes, at (126, 171), and so reaches into the box of cell (1, 4), which starts at y
  // 180.
  TheField.rotY = 3;
  TheField.rotFrames = 1;
  SetCell(TheField.panels, 1, 3, 1);
  SetCell(TheField.links, 1, 4, LINK_E);
  Game.glowLevel = 12000;
  DrawField(BackBuffer, 0);
  // (132, 195) is the east stroke's fixed edge pixel (27, 15) of box (105, 180), and
  // pixel (6, 24) of the panel drawn at (126, 171).
  uint32_t stroke = Px(SpriteSheet, 30 * 6 + 27, 270 + 15);
  // These two make the order check meaningful: a black sprite pixel would be transparent, and one
  // equal to the panel's pixel could not tell which was drawn last.
  ASSERT_NE(stroke, 0u);
  ASSERT_NE(stroke, Px(TileSheet, 3 + 6, 3 + 24));
  EXPECT_EQ(At(132, 195), stroke);
  // The panel's own corner lies above the sprite's box, which proves that the panel was drawn
  // there at all.
  EXPECT_EQ(At(126, 171), Px(TileSheet, 3, 3));
}

// ---- rotation flash --------------------------------------------------------------

struct FlashCase {
  // Frame n expects a side of 59 - 12 * n pixels, and a colour with green 40 * n and blue 20 * n:
  // the square shrinks as it brightens. At frame 5 the side would be -1, where the flash has
  // ended.
  int32_t rotFrames;
  int32_t filled;  // side of the filled square, pixels
  uint32_t colour;
};

class RotationFlash : public DrawTest, public testing::WithParamInterface<FlashCase> {};

// The square is centred in the 60-pixel cursor block, with the odd pixel left over on the right
// and below: a side of 47 starts 6 pixels in, at x 141. With the cursor in row 0 the offset of 20
// must not move it. The one-pixel black strips around the square prove its exact size.
TEST_P(RotationFlash, ShrinkingSquareBehindTheCursor) {
  for (int32_t cursorY : {4, 0}) {
    SetUp();
    TheField.cursorX = 2;
    TheField.cursorY = cursorY;
    TheField.rotX = 0;  // the flash follows the cursor, not the rotated group
    TheField.rotY = 7;
    TheField.rotFrames = GetParam().rotFrames;
    int32_t o = cursorY == 0 ? 20 : 0;
    DrawRotationFlash(BackBuffer, o);
    int32_t side = GetParam().filled;
    int32_t left = 135 + (60 - 1 - side) / 2, top = 60 + 30 * cursorY + (60 - 1 - side) / 2;
    EXPECT_TRUE(FilledWith(left, top, side, side, GetParam().colour)) << "cursorY " << cursorY;
    EXPECT_TRUE(FilledWith(left - 1, top - 1, side + 2, 1, 0));
    EXPECT_TRUE(FilledWith(left - 1, top + side, side + 2, 1, 0));
    EXPECT_TRUE(FilledWith(left - 1, top, 1, side, 0));
    EXPECT_TRUE(FilledWith(left + side, top, 1, side, 0));
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, RotationFlash,
                         testing::Values(FlashCase{1, 47, 0x002814}, FlashCase{2, 35, 0x005028},
                                         FlashCase{3, 23, 0x00783C}, FlashCase{4, 11, 0x00A050}));

TEST_F(DrawTest, NoFlashOnceTheRotationHasPlayed) {
  TheField.rotFrames = 5;
  DrawRotationFlash(BackBuffer, 0);
  EXPECT_TRUE(FilledWith(0, 0, 360, 480, 0));
}

// ---- results field ---------------------------------------------------------------

uint32_t Blend(uint32_t src, int32_t alpha) {
  // Over a black picture the background adds nothing to a blend, so each channel is just scaled by
  // alpha / 255 and truncated. The tests therefore need a black picture before they draw.
  Colour s = UnpackColour(src);
  return PackColour(Colour{s.r * alpha / 255, s.g * alpha / 255, s.b * alpha / 255});
}

// True when the 27 x 27 block at (x, y) is tile (column, row) blended over black.
testing::AssertionResult BlendedTileAt(int32_t x, int32_t y, int32_t column, int32_t row,
                                       int32_t alpha) {
  for (int32_t j = 0; j < 27; ++j)
    for (int32_t i = 0; i < 27; ++i) {
      uint32_t want = Blend(Px(TileSheet, 30 * column + 3 + i, 30 * row + 3 + j), alpha);
      if (At(x + i, y + j) != want)
        return testing::AssertionFailure() << "pixel (" << x + i << ", " << y + j << ")";
    }
  return testing::AssertionSuccess();
}

// What one value of the results counter must show. Another row turns to rubble every 5 counts from
// the bottom up, so 64 gives 12 rows, 65 all 13, and 70 the overflow row as well.
struct RubbleCase {
  int32_t resultsCounter;
  int32_t rubbleRows;  // bottom rows turned to rubble
  bool overflowRubble;
  int32_t alpha;  // blend of the fading picture
};

class ResultsRubble : public DrawTest, public testing::WithParamInterface<RubbleCase> {};

// With shadePhase 1 and column 3, the shade is simply the parity of the row. Rubble tiles are in
// sheet column 2, two rows below the dim ones, and replace the hollow tile of row 12 as well.
TEST_P(ResultsRubble, GreysFromTheBottomRowUp) {
  const int32_t c = 3;
  for (int32_t r = 0; r < FIELD_ROWS; ++r) SetCell(TheField.panels, c, r, 1);
  TheField.overflow[c] = 1;
  TheField.shadePhase = 1;
  TheField.incoming[c] = 1;                  // never drawn here
  // A drawn mark would lift the panel of row 4 by 10 pixels, and the tile check for that row would
  // fail.
  SetCell(TheField.marks, c, 4, MARK_RING);  // nor the marks
  int32_t n = GetParam().resultsCounter;
  int32_t alpha = GetParam().alpha;
  DrawResultsField(BackBuffer, ResultsGreyRows(n), ResultsBrightness(n));
  for (int32_t r = 0; r < FIELD_ROWS; ++r) {
    int32_t p = (1 + c + r) & 1;
    bool rubble = r >= FIELD_ROWS - GetParam().rubbleRows;
    int32_t column = rubble ? 2 : (r == 12 ? 1 : 0);
    int32_t row = rubble ? 2 + p : p;
    EXPECT_TRUE(BlendedTileAt(77 + 30 * c, 62 + 30 * r, column, row, alpha)) << "row " << r;
  }
  int32_t p = (1 + c + 1) & 1;
  EXPECT_TRUE(BlendedTileAt(77 + 30 * c, 32, GetParam().overflowRubble ? 2 : 0,
                            GetParam().overflowRubble ? 2 + p : p, alpha));
  // The incoming row's box would start at y 452 with no rise offset, so black here shows that it
  // is left out.
  EXPECT_TRUE(FilledWith(0, 452, 360, 28, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Counters, ResultsRubble,
    testing::Values(RubbleCase{1, 0, false, 254}, RubbleCase{4, 0, false, 254},
                    RubbleCase{5, 1, false, 254}, RubbleCase{10, 2, false, 254},
                    RubbleCase{64, 12, false, 254}, RubbleCase{65, 13, false, 254},
                    RubbleCase{69, 13, false, 254}, RubbleCase{70, 13, true, 254},
                    RubbleCase{96, 13, true, 191},  // brightness -64
                    RubbleCase{121, 13, true, 127}, RubbleCase{124, 13, true, 127}));

// The alpha is 255 plus the negative brightness: -1 gives 254, -64 gives 191 and -128 gives 127.
TEST_F(DrawTest, ResultsBlendAlphaFollowsBrightness) {
  SetCell(TheField.panels, 0, 0, 1);
  for (auto [t, alpha] : {std::array<int32_t, 2>{-1, 254}, std::array<int32_t, 2>{-64, 191},
                          std::array<int32_t, 2>{-128, 127}}) {
    // The panel is blended, not copied, so the picture of the previous brightness would otherwise
    // shine through.
    FillRect(BackBuffer, 0, 0, 360, 480, BLACK);
    DrawResultsField(BackBuffer, 0, t);
    EXPECT_TRUE(BlendedTileAt(77, 62, 0, 0, alpha)) << "brightness " << t;
  }
  // Reads the last picture of the loop, the one with alpha 127.
  EXPECT_EQ(At(77 + 13, 62 + 13), Rgb(74, 74, 74));  // 150 x 127 / 255
}

// ---- title bar -------------------------------------------------------------------

struct TitleCase {
  int32_t selection, sinceChange, scroll;
  int32_t y;  // bar reference row; filled from y - 3 to y + 25
};

class TitleHighlight : public DrawTest, public testing::WithParamInterface<TitleCase> {};

// The bar rests at 60 + 36 * selection and starts scroll pixels short of it. After t frames scroll
// * (15 - t) * (15 - t) / 225 pixels remain: selection 0 with scroll -288 at frame 10 still has
// -32 to go, so it stands at 60 + 32 = 92.
TEST_P(TitleHighlight, BarGlidesFromTheOldRow) {
  Game.titleSelection = GetParam().selection;
  Game.titleSinceChange = GetParam().sinceChange;
  Game.titleScroll = GetParam().scroll;
  DrawTitleHighlight(BackBuffer);
  int32_t y = GetParam().y;
  uint32_t bar = Rgb(160, 176, 181);
  EXPECT_TRUE(FilledWith(0, y - 3, 359, 29, bar));
  // The bar stops one pixel short of the right edge.
  EXPECT_TRUE(FilledWith(359, y - 3, 1, 29, 0));
  // Keeps the check from reading above the picture. The smallest y in the cases is 92, so the row
  // above the bar is checked in each of them.
  if (y - 4 >= 0) {
    EXPECT_TRUE(FilledWith(0, y - 4, 360, 1, 0));
  }
  EXPECT_TRUE(FilledWith(0, y + 26, 360, 1, 0));
}

// The cases past frame 15 show that the glide stops there. Without that, the square would grow
// again: selection 8 at frame 16 would be 288 / 225 = 1 pixel off, at 347.
INSTANTIATE_TEST_SUITE_P(Frames, TitleHighlight,
                         testing::Values(TitleCase{3, 0, 36, 132},  // still on the old row
                                         TitleCase{3, 5, 36, 152},  // 168 - 100 x 36 / 225
                                         TitleCase{3, 14, 36,
                                                   168},  // 168 - 36 / 225 truncates to 0
                                         TitleCase{3, 15, 36, 168}, TitleCase{3, 40, 36, 168},
                                         TitleCase{3, 5, -36, 184},   // moving up: 168 + 16
                                         TitleCase{0, 0, -288, 348},  // Down wrapped from ULTIMATE
                                         TitleCase{0, 10, -288, 92}, TitleCase{8, 16, 288, 348}));

}  // namespace
