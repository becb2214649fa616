// The play screen's panel: SCORE, the value lines, the mode name and clear mark, the
// record, the clock, the rise count and BRAIN ATTACK's rotation counter.
#include "draw/screens.h"
#include "modes/mode_table.h"
#include "recording_text.h"

namespace screens_test {
namespace {

// These are the colours before shading. ShadeColour moves them in 256ths, towards white for a
// positive amount and towards black for a negative one.
constexpr Colour SCORE_BASE{96, 160, 240};
constexpr Colour LINE_BASE{128, 176, 128};
constexpr Colour NAME_BASE{160, 144, 144};
constexpr Colour CLEARED_NAME{255, 48, 48};
constexpr Colour CLEAR_MARK{176, 96, 48};
constexpr Colour CLOCK_BASE{128, 128, 128};

using PanelTest = ScreenTest;

// A brightness of 0 is the play screen; a negative one is the darkening of the results.
struct ScoreCase {
  int32_t score, scoreFlash, brightness;
  const char* text;
  int32_t shade;  // expected shade amount of (96, 160, 240)
};
class ScoreTest : public ScreenTest, public ::testing::WithParamInterface<ScoreCase> {};

// The expected colour comes from ShadeColour itself, so this test checks the amount of shade and
// ScoreFlashColourByHand checks the arithmetic behind it.
TEST_P(ScoreTest, SixDigitsLitByTheFlash) {
  const ScoreCase& c = GetParam();
  Game.score = c.score;
  Game.scoreFlash = c.scoreFlash;
  DrawScore(surface, c.brightness);
  ASSERT_EQ(Runs().size(), 1u);
  const TextCall& r = Runs()[0];
  EXPECT_EQ(r.text, c.text);
  EXPECT_EQ(r.x, 132);
  EXPECT_EQ(r.y, 14);
  EXPECT_EQ(r.height, 32);
  EXPECT_EQ(r.advance, 16);
  EXPECT_EQ(r.underline, 1);
  EXPECT_EQ(r.opaque, 1);
  EXPECT_EQ(r.bold, 0);
  EXPECT_EQ(r.colour, ShadeColour(SCORE_BASE, c.shade));
}

// The shade is flash x 256 / 8000, rounded down: 3999 gives 127 and 4000 gives 128, the most it
// reaches. 90000000 x 256 does not fit in 32 bits, so the limit must hold without relying on such
// a product. Six digits is a least width, which is why 1234567 keeps all seven.
INSTANTIATE_TEST_SUITE_P(
    Scores, ScoreTest,
    ::testing::Values(ScoreCase{0, 0, 0, "000000", 0}, ScoreCase{999999, 0, 0, "999999", 0},
                      ScoreCase{42, 2000, 0, "000042", 64},  // 2000 * 256 / 8000
                      ScoreCase{42, 3999, 0, "000042", 127},
                      ScoreCase{42, 4000, 0, "000042", 128},      // the flash stops at half
                      ScoreCase{42, 90000000, 0, "000042", 128},  // no overflow on a huge flash
                      ScoreCase{42, 4000, -128, "000042", -128},  // results darken, flash ignored
                      ScoreCase{1234567, 0, 0, "1234567", 0}));   // wider: printed in full

// The numbers are written out so that a mistake in ShadeColour cannot hide on both sides of the
// comparison. A flash of 4000 is shade 128, half the way to white: 96 + 159 x 128 / 256 = 175, 160
// + 95 x 128 / 256 = 207 and 240 + 15 x 128 / 256 = 247, each rounded down.
TEST_F(PanelTest, ScoreFlashColourByHand) {
  Game.scoreFlash = 4000;
  DrawScore(surface, 0);
  ASSERT_EQ(Runs().size(), 1u);
  EXPECT_EQ(Runs()[0].colour, (Colour{175, 207, 247}));
}

TEST_F(PanelTest, ValueLinesOfFull) {
  Game.mode = MODE_FULL;
  Game.speed = 200;
  Game.panel = 0;
  Game.level = 100;
  // The value lines flash by the same rule as the score: 1000 x 256 / 8000 = 32.
  Game.scoreFlash = 1000;  // 32
  DrawSidePanel(surface, 0);
  struct Expect {
    const char* text;
    int32_t x, y;
  } lines[] = {{"SPEED : 200", 36, 12}, {"PANEL : 000", 36, 36}, {"LEVEL : 100", 257, 24}};
  for (const Expect& e : lines) {
    SCOPED_TRACE(e.text);
    const TextCall* r = Find(e.text);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->x, e.x);
    EXPECT_EQ(r->y, e.y);
    EXPECT_EQ(r->height, 12);
    EXPECT_EQ(r->advance, 6);
    EXPECT_EQ(r->underline, 1);
    EXPECT_EQ(r->opaque, 1);
    EXPECT_EQ(r->colour, ShadeColour(LINE_BASE, 32));
  }
  EXPECT_EQ(Count("FULL"), 1);
}

// A flash of 4000 alone would lighten the lines by 128. With a brightness of -100 the flash is
// left out altogether, not added, and 256 - 100 = 156 parts of the colour remain.
TEST_F(PanelTest, ValueLinesDarkenWithTheResultsInsteadOfFlashing) {
  Game.scoreFlash = 4000;
  DrawSidePanel(surface, -100);
  for (const char* text : {"SPEED : 000", "PANEL : 000", "LEVEL : 000"}) {
    const TextCall* r = Find(text);
    ASSERT_NE(r, nullptr) << text;
    EXPECT_EQ(r->colour, (Colour{78, 107, 78})) << text;  // (128, 176, 128) x 156 / 256
  }
}

// A counter of 0 means the mode is not cleared: the name keeps its grey and there is no mark. From
// then on both start almost white and settle to their own colours by counter 50.
struct ClearCase {
  int32_t clearCounter, brightness;
  int32_t nameShade;  // of (255, 48, 48), or of (160, 144, 144) before the clear
  int32_t markShade;  // of (176, 96, 48); unused when there is no mark
};
class ClearMarkTest : public ScreenTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(ClearMarkTest, NameTurnsRedAndMarkAppearsFromTheClearFrame) {
  const ClearCase& c = GetParam();
  Game.mode = MODE_ENDLESS;
  Game.clearCounter = c.clearCounter;
  DrawSidePanel(surface, c.brightness);
  const TextCall* name = Find("ENDLESS");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->x, 0);
  EXPECT_EQ(name->y, 466);
  EXPECT_EQ(name->height, 14);
  EXPECT_EQ(name->opaque, 1);
  // The counter picks the base colour and the shade is applied on top, so the name is already
  // red-based while it still looks nearly white.
  EXPECT_EQ(name->colour, ShadeColour(c.clearCounter == 0 ? NAME_BASE : CLEARED_NAME, c.nameShade));
  EXPECT_EQ(Count("Clear!!"), c.clearCounter == 0 ? 0 : 1);
  if (c.clearCounter != 0) {
    const TextCall* mark = Find("Clear!!");
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->x, 0);
    EXPECT_EQ(mark->y, 434);
    EXPECT_EQ(mark->height, 18);
    EXPECT_EQ(mark->advance, 9);
    EXPECT_EQ(mark->bold, 1);
    EXPECT_EQ(mark->opaque, 1);
    EXPECT_EQ(mark->colour, ShadeColour(CLEAR_MARK, c.markShade));
  }
}

// The glow is (50 - counter)^2 x 256 / 2500, rounded down, so counter 26 gives 576 x 256 / 2500 =
// 58. The results' brightness is added to the name's glow, 235 - 128 = 107 at counter 2, while the
// mark takes the glow alone.
INSTANTIATE_TEST_SUITE_P(Counters, ClearMarkTest,
                         ::testing::Values(ClearCase{0, 0, 0, 0}, ClearCase{0, -128, -128, 0},
                                           ClearCase{2, 0, 235, 235},  // 48^2 * 256 / 2500
                                           ClearCase{26, 0, 58, 58}, ClearCase{50, 0, 0, 0},
                                           ClearCase{2, -128, 107, 235},  // mark not darkened
                                           ClearCase{50, -128, -128, 0}));

// The mode is not set here; the state the test starts from has ENDLESS as its mode.
TEST_F(PanelTest, ClearedNameIsFullRedFromCounterFifty) {
  Game.clearCounter = 50;
  DrawSidePanel(surface, 0);
  const TextCall* name = Find("ENDLESS");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->colour, (Colour{255, 48, 48}));
}

TEST_F(PanelTest, RecordShowsOnlyTheValueBits) {
  Game.mode = MODE_BIGRING;
  // A stored record holds the cleared flag in the same number as the value. The panel has to mask
  // the flag out, or the text would show a far different number than 031234.
  RecordTable[MODE_BIGRING] = 31234 | CLEARED_FLAG;
  DrawSidePanel(surface, -64);
  const TextCall* r = Find("Rec-031234");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->x, 0);
  EXPECT_EQ(r->y, 452);
  EXPECT_EQ(r->height, 14);
  EXPECT_EQ(r->opaque, 1);
  EXPECT_EQ(r->colour, ShadeColour(Colour{176, 176, 128}, -64));
}

// The shade is the final amount after the mode and the brightness have been taken into account,
// not the brightness passed in.
struct ClockCase {
  int32_t mode, frameCount, brightness;
  const char* text;
  int32_t x;
  int32_t shade;  // of (128, 128, 128)
};
class ClockTest : public ScreenTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(ClockTest, CountsAndWhitens) {
  const ClockCase& c = GetParam();
  Game.mode = c.mode;
  Game.frameCount = c.frameCount;
  DrawSidePanel(surface, c.brightness);
  const TextCall* r = Find(c.text);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->x, c.x);
  EXPECT_EQ(r->y, 466);
  EXPECT_EQ(r->height, 16);
  EXPECT_EQ(r->advance, 8);
  EXPECT_EQ(r->underline, 0);
  EXPECT_EQ(r->opaque, 1);
  EXPECT_EQ(r->colour, ShadeColour(CLOCK_BASE, c.shade));
}

// The clock runs at 50 frames a second and drops the fraction, so 3049 frames are 60 seconds. 3MIN
// counts down from 9000 frames and stops at zero; frame 1 leaves 8999 / 50 = 179 seconds, shown as
// 02 : 59. Its shade is 256 - seconds x 180 / 256, so 180 seconds give 256 - 126 = 130. A negative
// brightness replaces that shade, and in the other modes the brightness is the whole shade.
INSTANTIATE_TEST_SUITE_P(
    Clocks, ClockTest,
    ::testing::Values(ClockCase{MODE_3MIN, 0, 0, "03 : 00  ", 288, 130},
                      ClockCase{MODE_3MIN, 1, 0, "02 : 59  ", 288, 131},
                      ClockCase{MODE_3MIN, 8950, 0, "00 : 01  ", 288, 256},  // 256 - 0
                      ClockCase{MODE_3MIN, 9000, 0, "00 : 00  ", 288, 256},
                      ClockCase{MODE_3MIN, 9400, 0, "00 : 00  ", 288, 256},  // past the limit
                      ClockCase{MODE_3MIN, 0, -128, "03 : 00  ", 288, -128},
                      ClockCase{MODE_ENDLESS, 0, 0, "00 : 00  ", 288, 0},
                      ClockCase{MODE_ENDLESS, 3049, 0, "01 : 00  ", 288, 0},
                      ClockCase{MODE_FULL, 299999, 0, "99 : 59  ", 288, 0},
                      // Past 99 minutes a third digit moves the text 8 pixels left.
                      ClockCase{MODE_ENDLESS, 300000, 0, "100 : 00  ", 280, 0},
                      ClockCase{MODE_BRAIN, 300000, -5, "100 : 00  ", 280, -5}));

// 9000 - 8900 = 100 frames are 2 seconds, and 2 x 180 = 360. This is the last step before the
// division falls to 0 and the clock turns fully white.
TEST_F(PanelTest, ThreeMinuteClockShadeAtTwoSecondsLeft) {
  Game.mode = MODE_3MIN;
  Game.frameCount = 8900;  // 2 s left: 256 - 360 / 256 = 255
  DrawSidePanel(surface, 0);
  const TextCall* r = Find("00 : 02  ");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->colour, ShadeColour(CLOCK_BASE, 255));
}

struct UplineCase {
  int32_t upline;
  const char* text;
  int32_t x;
};
class UplineTest : public ScreenTest, public ::testing::WithParamInterface<UplineCase> {};

// The x follows from the text's length with its two trailing spaces: 9 characters of 8 pixels
// start at 360 - 72 = 288, and a fifth digit moves the start to 280.
TEST_P(UplineTest, RightAlignedByItsLength) {
  const UplineCase& c = GetParam();
  Game.upline = c.upline;
  DrawSidePanel(surface, -10);
  const TextCall* r = Find(c.text);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->x, c.x);
  EXPECT_EQ(r->y, 446);
  EXPECT_EQ(r->height, 16);
  EXPECT_EQ(r->underline, 1);
  EXPECT_EQ(r->opaque, 1);
  EXPECT_EQ(r->colour, ShadeColour(Colour{192, 128, 128}, -10));
}

INSTANTIATE_TEST_SUITE_P(Uplines, UplineTest,
                         ::testing::Values(UplineCase{0, "---0000  ", 288},
                                           UplineCase{85, "---0085  ", 288},
                                           UplineCase{9999, "---9999  ", 288},
                                           UplineCase{12345, "---12345  ", 280}));

// The rise is over once riseCounter is greater than riseFrames; up to and including riseFrames the
// row is still on its way.
struct BrainCase {
  int32_t rotations, riseFrames, riseCounter;
  const char* text;
};
class BrainCounterTest : public ScreenTest, public ::testing::WithParamInterface<BrainCase> {};

// After the rise the counter shows 5 minus the rotations made since then. While the row rises it
// shows 0, whatever number is left.
TEST_P(BrainCounterTest, RotationsLeftAndZeroWhileRising) {
  const BrainCase& c = GetParam();
  Game.mode = MODE_BRAIN;
  Game.rotationsSinceRise = c.rotations;
  RiseState.riseFrames = c.riseFrames;
  RiseState.riseCounter = c.riseCounter;
  DrawSidePanel(surface, 0);
  const TextCall* r = Find(c.text);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->x, 320);
  EXPECT_EQ(r->y, 426);
  EXPECT_EQ(r->height, 20);
  EXPECT_EQ(r->bold, 1);
  EXPECT_EQ(r->underline, 1);
  EXPECT_EQ(r->opaque, 1);
  EXPECT_EQ(r->colour, (Colour{64, 64, 240}));
}

// With 1 rotation made and counter 99 past 20, 5 - 1 = 4 is shown. With 2 made and the counter at
// 20, the 3 left are hidden behind a 0, since equal still counts as rising.
INSTANTIATE_TEST_SUITE_P(Counts, BrainCounterTest,
                         ::testing::Values(BrainCase{0, 20, 21, "*5*"}, BrainCase{1, 20, 99, "*4*"},
                                           BrainCase{4, 20, 21, "*1*"}, BrainCase{5, 20, 21, "*0*"},
                                           BrainCase{2, 20, 20, "*0*"},  // the push frame
                                           BrainCase{2, 20, 7, "*0*"},   // gliding up
                                           BrainCase{0, 20, 0, "*0*"}));

TEST_F(PanelTest, RotationCounterOnlyInBrainAttack) {
  for (int32_t mode = 0; mode < MODE_COUNT; ++mode) {
    // Each pass draws one more panel into the same log, so without this the counts below would add
    // up over the modes.
    Runs().clear();
    Game.mode = mode;
    RiseState.riseFrames = 20;
    // 30 is past the 20 rise frames, so BRAIN ATTACK shows its full 5 and not the 0 of a rising
    // row.
    RiseState.riseCounter = 30;
    DrawSidePanel(surface, 0);
    EXPECT_EQ(Count("*5*"), mode == MODE_BRAIN ? 1 : 0) << ModeTable[mode].name;
    // value lines, name, record, clock, rise count, and the counter in BRAIN ATTACK
    EXPECT_EQ(Runs().size(), mode == MODE_BRAIN ? 8u : 7u) << ModeTable[mode].name;
  }
}

}  // namespace
}  // namespace screens_test
