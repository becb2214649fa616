// SpeedCurve, the rise rhythm counted in frames, the push, and the row generator's blocks.
#include "field/rising.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "field/field.h"
#include "field_fixture.h"
#include "modes/vanish.h"

namespace {

// One expected result of Rise for a given speed. The first two expected values are in 1/64 frame
// and riseFrames is in whole frames, so they cannot be compared without a factor of 64.
struct CurveCase {
  int32_t speed;
  int32_t curve;       // 1/64 frame between pushes
  int32_t risePause;   // 1/64 frame
  int32_t riseFrames;  // frames
};

// In each row risePause is curve minus 1280, which is 20 frames of 64. When that goes negative,
// the whole frames in it shorten the animation: speed 150 gives -214, three whole frames, so 17
// instead of 20, while -11 at speed 138 is less than a frame and takes nothing off. Speeds outside
// 1 to 200 share one huge curve value.
const CurveCase CURVE_CASES[] = {
    {1, 25180, 23900, 20},        {20, 19200, 17920, 20},      {21, 18731, 17451, 20},
    {50, 8533, 7253, 20},         {80, 4800, 3520, 20},        {100, 3200, 1920, 20},
    {137, 1290, 10, 20},          {138, 1269, -11, 20},        {150, 1066, -214, 17},
    {200, 640, -640, 10},         {0, 16777215, 16775935, 20}, {201, 16777215, 16775935, 20},
    {-7, 16777215, 16775935, 20},
};

// GoogleTest finds this by argument-dependent lookup when it prints a failing parameter, so it has
// to stay in the namespace of CurveCase.
void PrintTo(const CurveCase& k, std::ostream* os) { *os << "SPEED " << k.speed; }

class SpeedCurveTest : public FieldTest, public ::testing::WithParamInterface<CurveCase> {};

TEST_P(SpeedCurveTest, CurvePauseAndAnimationLength) {
  const CurveCase& k = GetParam();
  EXPECT_EQ(SpeedCurve(k.speed), k.curve);
  Game.speed = k.speed;
  // A single unforced call is enough to refresh both values, because Rise works them out from
  // Game.speed.
  RiseState.riseWaited = 0;
  Rise(0);
  EXPECT_EQ(RiseState.risePause, k.risePause);
  EXPECT_EQ(RiseState.riseFrames, k.riseFrames);
}

// Test names may hold only letters, digits and underscores, so the sign becomes a word: -7 is
// named minus7.
INSTANTIATE_TEST_SUITE_P(Samples, SpeedCurveTest, ::testing::ValuesIn(CURVE_CASES),
                         [](const auto& info) {
                           const int32_t s = info.param.speed;
                           return (s < 0 ? std::string("minus") : std::string("speed")) +
                                  std::to_string(s < 0 ? -s : s);
                         });

// Game-start rise timers and a field with one generated row waiting.
class RiseTest : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    RiseState.risePause = 0;
    RiseState.riseCounter = 20;
    RiseState.riseWaited = 0;
    Game.panel = 13;
  }
  // Runs frames until the n-th push; returns the frame numbers (1-based) of the pushes.
  std::vector<int32_t> PushFrames(int32_t pushes, int32_t limit = 100000) {
    // A push is noticed by the change in Game.upline. The limit ends the loop at speeds where no
    // push comes, so the result can be shorter than asked for and callers check its size first.
    std::vector<int32_t> frames;
    for (int32_t frame = 1; frame <= limit && static_cast<int32_t>(frames.size()) < pushes;
         ++frame) {
      const int32_t before = Game.upline;
      Rise(0);
      if (Game.upline != before) frames.push_back(frame);
    }
    return frames;
  }
};

// The animation lasts riseFrames + 1 frames, since the push comes on the frame after the last
// counted one. Speed 200 has 10 and a negative pause, so rows follow each other every 11 frames
// with no wait.
TEST_F(RiseTest, AtSpeed200ARowIsPushedEveryElevenFrames) {
  Game.speed = 200;
  const std::vector<int32_t> frames = PushFrames(20);
  ASSERT_EQ(frames.size(), 20u);
  for (size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i] - frames[i - 1], 11) << i;
  int32_t ups = 0;
  for (const std::string& s : Sounds()) ups += s == "play ups from 0";
  EXPECT_EQ(ups, 20);  // one animation start per row
}

TEST_F(RiseTest, AtSpeed100APauseOfThirtyFramesThenTwentyOneFramesOfRise) {
  Game.speed = 100;  // pause 1920 = exactly 30 frames
  const std::vector<int32_t> frames = PushFrames(3);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0], 51);
  EXPECT_EQ(frames[1], 102);
  EXPECT_EQ(frames[2], 153);
}

TEST_F(RiseTest, ThePartOfAFrameBeyondThePauseCarriesOver) {
  Game.speed = 50;  // pause 7253 = 113.33 frames
  const std::vector<int32_t> frames = PushFrames(64);
  ASSERT_EQ(frames.size(), 64u);
  for (int32_t k = 1; k <= 64; ++k) {
    // Rounds up. The first pause needs (7253 + 63) / 64 = 114 frames, so the first push is at 114
    // + 21 = 135. Two pauses need 227 frames, so the second one takes only 113, because the
    // surplus of the first counts towards it. After 64 pauses the fractions add up to whole
    // frames.
    const int32_t pausedFrames = (k * 7253 + 63) / 64;  // whole frames to cover k pauses
    EXPECT_EQ(frames[k - 1], pausedFrames + 21 * k) << k;
  }
  EXPECT_GE(RiseState.riseWaited, 0);
  EXPECT_LT(RiseState.riseWaited, 64);
}

// The counter starts at 20 and goes on counting while paused, so ten frames bring it to 30.
// Forcing a rise sets it back to 1 and drops what was left of the pause.
TEST_F(RiseTest, AForcedRiseInAPausedFrameStartsTheAnimationAtOnce) {
  Game.speed = 50;
  for (int32_t i = 0; i < 10; ++i) Rise(0);
  EXPECT_TRUE(Sounds().empty());
  EXPECT_EQ(RiseState.riseCounter, 30);  // counts on through the pause

  Rise(1);
  ASSERT_EQ(Sounds().size(), 1u);
  EXPECT_EQ(Sounds()[0], "play ups from 0");
  EXPECT_EQ(RiseState.riseCounter, 1);
  // The push takes one full pause off riseWaited, so filling it up here makes it end at exactly 0
  // after the push, whatever had been waited before.
  EXPECT_EQ(RiseState.riseWaited, RiseState.risePause);

  for (int32_t i = 0; i < 19; ++i) Rise(0);
  EXPECT_EQ(Game.upline, 0);
  Rise(0);  // the 21st frame of the animation pushes
  EXPECT_EQ(Game.upline, 1);
  EXPECT_EQ(RiseState.riseWaited, 0);  // a full pause follows
  EXPECT_EQ(RiseState.riseCounter, 21);
}

// Once the animation runs, a forced call counts as an ordinary frame: the counter goes from 5 to 6
// and no second sound starts.
TEST_F(RiseTest, AForcedRiseDuringTheAnimationDoesNotRestartIt) {
  Game.speed = 200;
  Rise(0);  // starts the animation
  for (int32_t i = 0; i < 4; ++i) Rise(0);
  EXPECT_EQ(RiseState.riseCounter, 5);
  Rise(1);
  EXPECT_EQ(RiseState.riseCounter, 6);
  EXPECT_EQ(Sounds().size(), 1u);
}

// Speed 0 has no special stop in these numbers: its pause of 16775935 / 64 is about 262124 frames,
// far beyond the 5000 tried here. A forced rise still takes its usual 21 frames.
TEST_F(RiseTest, AtSpeed0TheFieldRisesOnlyWhenForced) {
  Game.speed = 0;
  EXPECT_TRUE(PushFrames(1, 5000).empty());
  Rise(1);
  for (int32_t i = 0; i < 20; ++i) Rise(0);
  EXPECT_EQ(Game.upline, 1);
}

// Row 0 is the top and row 12 the bottom. Every row gets its own pattern, so a row copied in the
// wrong order or from the wrong place shows up.
TEST_F(RiseTest, APushMovesPanelsUpAndFillsOverflowRow12AndIncoming) {
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c) {
    TheField.panels[CellIndex(c, 0)] = c == 4 ? 1 : 0;  // pushed out of the top
    TheField.panels[CellIndex(c, 5)] = c % 2;
    TheField.panels[CellIndex(c, 12)] = 1;
    TheField.incoming[c] = c < 3 ? 1 : 0;
  }
  TheField.cursorX = 2;
  TheField.cursorY = 4;
  TheField.shadePhase = 1;
  Game.rotationsSinceRise = 3;
  Game.upline = 7;
  RiseState.risePause = 100;
  RiseState.riseWaited = 150;
  RiseState.riseCounter = 20;

  PushRow();

  for (int32_t c = 0; c < FIELD_COLUMNS; ++c) {
    EXPECT_EQ(TheField.overflow[c], c == 4 ? 1 : 0);
    EXPECT_EQ(TheField.panels[CellIndex(c, 4)], c % 2);
    EXPECT_EQ(TheField.panels[CellIndex(c, 11)], 1);
    EXPECT_EQ(TheField.panels[CellIndex(c, 12)], c < 3 ? 1 : 0);
  }
  EXPECT_EQ(TheField.nextRow, 1);  // a fresh block handed out its first row
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c)
    EXPECT_EQ(TheField.incoming[c], TheField.block[c * BLOCK_ROWS]);
  EXPECT_EQ(TheField.cursorX, 2);
  // The cursor moves up with the panels and so stays on the same one.
  EXPECT_EQ(TheField.cursorY, 3);
  EXPECT_EQ(TheField.shadePhase, 0);
  EXPECT_EQ(Game.rotationsSinceRise, 0);
  EXPECT_EQ(Game.upline, 8);
  // The push subtracts the pause instead of clearing the wait, 150 - 100 = 50, which is how part
  // frames carry over.
  EXPECT_EQ(RiseState.riseWaited, 50);
  EXPECT_EQ(RiseState.riseCounter, 21);

  TheField.cursorY = 0;
  PushRow();
  EXPECT_EQ(TheField.cursorY, 0);  // the cursor stops at the top
  // The overflow row is replaced on every push: the panel in column 4 from the first push is gone,
  // because the row that followed it out was empty.
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c) EXPECT_EQ(TheField.overflow[c], 0);
}

TEST_F(RiseTest, AVanishRestartsAPauseButLetsAnAnimationFinish) {
  Game.speed = 50;
  TheField.ringCount = 8;
  TheField.cornerCount = 4;
  // Forty frames are 2560 units, well short of the pause of 7253, so the vanish really comes
  // during the pause.
  for (int32_t i = 0; i < 40; ++i) Rise(0);  // pausing
  ASSERT_LT(RiseState.riseWaited, RiseState.risePause);
  Vanish(Game.chainCount);
  EXPECT_EQ(RiseState.riseWaited, 0);

  Rise(1);  // animation under way
  for (int32_t i = 0; i < 5; ++i) Rise(0);
  const RiseTimers before = RiseState;
  Vanish(Game.chainCount);
  // A reset here would upset the push still to come, which takes a full pause off riseWaited:
  // starting from 0 it would go negative and lengthen the next pause.
  EXPECT_EQ(RiseState.riseWaited, before.riseWaited);
  EXPECT_EQ(RiseState.riseCounter, before.riseCounter);
}

// --- the row generator ----------------------------------------------------------------

int32_t Ones(int32_t firstRow, int32_t lastRow) {
  // Blocks are stored column by column, so a cell is at c * BLOCK_ROWS + r. Both row bounds are
  // included, and summing the cells counts panels only while they hold 0 or 1.
  int32_t n = 0;
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c)
    for (int32_t r = firstRow; r <= lastRow; ++r) n += TheField.block[c * BLOCK_ROWS + r];
  return n;
}

// A cell's colour is that of a checkerboard, the parity of column plus row. Swaps exchange cells
// of one colour only, so this count must survive them.
int32_t OnesOfColour(int32_t parity) {
  int32_t n = 0;
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c)
    for (int32_t r = 0; r < BLOCK_ROWS; ++r)
      if ((c + r) % 2 == parity) n += TheField.block[c * BLOCK_ROWS + r];
  return n;
}

std::string BlockRow(int32_t r) {
  std::string s;
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c) s += TheField.block[c * BLOCK_ROWS + r] ? '1' : '0';
  return s;
}

TEST_F(FieldTest, Panel0GivesFullRowsAndLeavesTheBlockAlone) {
  TheField.nextRow = 3;
  for (int32_t i = 0; i < FIELD_COLUMNS * BLOCK_ROWS; ++i) TheField.block[i] = i % 3 == 0;
  const Field before = TheField;
  // Ten rows starting from nextRow 3 would run past the end of a six-row block, so a generator
  // that used the block would have to rebuild it here.
  for (int32_t n = 0; n < 10; ++n) {
    RowGenerator(0);
    for (int32_t c = 0; c < FIELD_COLUMNS; ++c) EXPECT_EQ(TheField.incoming[c], 1);
  }
  EXPECT_EQ(TheField.nextRow, 3);
  for (int32_t i = 0; i < FIELD_COLUMNS * BLOCK_ROWS; ++i)
    EXPECT_EQ(TheField.block[i], before.block[i]);
  // The comparison works because the source starts the test as if seeded with 1: any draw made by
  // RowGenerator would have shifted this number.
  const int32_t next = RandomNext();
  RandomSeed(1);
  EXPECT_EQ(next, RandomNext());  // nothing was drawn
}

// Each half has rows of 4, 3 and 4 panels, 11 in all. The upper half fills the even colour and the
// lower half the odd one, so both colours start with 11.
TEST_F(FieldTest, TheBasePatternIsTwoOppositeCheckerboards) {
  LayBasePattern();
  const char* rows[BLOCK_ROWS] = {"1010101", "0101010", "1010101", "1010101", "0101010", "1010101"};
  for (int32_t r = 0; r < BLOCK_ROWS; ++r) EXPECT_EQ(BlockRow(r), rows[r]) << r;
}

// In these samples the flip falls from 3 to -3 over 25 panels and starts again at 26 and 51. The
// swaps match 40 - 0.35 * panel rounded down: 23 gives 31.95, hence 31.
TEST_F(FieldTest, FlipAndSwapCountsFollowPanel) {
  const struct {
    int32_t panel, flip, swaps;
  } cases[] = {
      {1, 3, 39},   {3, 3, 38},   {4, 2, 38},   {6, 2, 37},   {7, 1, 37},   {10, 1, 36},
      {11, 0, 36},  {13, 0, 35},  {16, 0, 34},  {17, -1, 34}, {19, -1, 33}, {20, -2, 33},
      {23, -2, 31}, {24, -3, 31}, {25, -3, 31}, {26, 3, 30},  {50, -3, 22}, {51, 3, 22},
      {80, 2, 12},  {99, -3, 5},  {100, -3, 5},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(BlockFlips(k.panel), k.flip) << k.panel;
    EXPECT_EQ(BlockSwaps(k.panel), k.swaps) << k.panel;
  }
}

TEST_F(FieldTest, EveryPanelBuildsHalvesOf11PlusFlipAndSwapsKeepTheColours) {
  for (int32_t panel = 1; panel <= 100; ++panel) {
    RandomSeed(static_cast<uint32_t>(1000 + panel));
    const int32_t flip = BlockFlips(panel);
    LayBasePattern();
    // The flip applies to each half separately, and a negative one removes panels: PANEL 1 leaves
    // 14 in each half, PANEL 25 leaves 8.
    FlipBlockCells(flip);
    ASSERT_EQ(Ones(0, 2), 11 + flip) << "upper half, PANEL " << panel;
    ASSERT_EQ(Ones(3, 5), 11 + flip) << "lower half, PANEL " << panel;
    const int32_t even = OnesOfColour(0), odd = OnesOfColour(1);
    SwapBlockCells(BlockSwaps(panel));
    // Only the total is checked after the swaps, since a swap may carry a panel from one half to
    // the other.
    ASSERT_EQ(Ones(0, 5), 22 + 2 * flip) << "PANEL " << panel;
    ASSERT_EQ(OnesOfColour(0), even) << "PANEL " << panel;
    ASSERT_EQ(OnesOfColour(1), odd) << "PANEL " << panel;
  }
}

TEST_F(FieldTest, AFixedSeedGivesAFixedBlock) {
  const struct {
    uint32_t seed;
    int32_t panel;
    const char* rows[BLOCK_ROWS];
    int32_t nextDraw;  // the draw after the block: the block took exactly its draws
  } cases[] = {
      {12345, 1, {"1000111", "1111011", "0110101", "1001101", "1011011", "1110101"}, 28504},
      {777, 13, {"1110011", "0000000", "0011101", "1111111", "0101100", "1011000"}, 18388},
      {4242, 100, {"0000101", "0100000", "1010000", "1001101", "1001011", "1000101"}, 9219},
  };
  // The expected rows hold 28, 22 and 16 panels, which is 22 + 2 * flip for flips of 3, 0 and -3.
  // Changing the order or number of draws breaks these cases even if the counts stay right.
  for (const auto& k : cases) {
    RandomSeed(k.seed);
    BuildBlock(k.panel);
    for (int32_t r = 0; r < BLOCK_ROWS; ++r)
      EXPECT_EQ(BlockRow(r), k.rows[r]) << k.panel << " row " << r;
    EXPECT_EQ(RandomNext(), k.nextDraw) << k.panel;
  }
  // Flip 0: only the swaps draw, five numbers each.
  RandomSeed(99);
  BuildBlock(13);
  const int32_t after = RandomNext();
  RandomSeed(99);
  for (int32_t i = 0; i < 35 * 5; ++i) RandomNext();
  EXPECT_EQ(RandomNext(), after);
}

// The numbers the source will hand out next after this seed.
std::vector<int32_t> DrawsAfter(uint32_t seed, int32_t n) {
  // Seeds twice: once to read the numbers ahead, and again so that the code under test receives
  // the same ones.
  RandomSeed(seed);
  std::vector<int32_t> d;
  for (int32_t i = 0; i < n; ++i) d.push_back(RandomNext());
  RandomSeed(seed);
  return d;
}

TEST_F(FieldTest, AFlipDrawsColumnThenRowUpperHalfFirstAndDrawsAgainOnAMiss) {
  int32_t checked = 0;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    const std::vector<int32_t> d = DrawsAfter(seed, 6);
    // The cell named by the first two draws is filled beforehand, which forces a miss. The retry
    // takes draws 2 and 3, and the lower half takes 4 and 5, with 3 added to its row.
    const int32_t missC = d[0] % 7, missR = d[1] % 3;  // already a panel: drawn again
    const int32_t upC = d[2] % 7, upR = d[3] % 3;
    const int32_t lowC = d[4] % 7, lowR = 3 + d[5] % 3;
    if (missC == upC && missR == upR) continue;  // the retry would miss too
    for (int32_t& cell : TheField.block) cell = 0;
    TheField.block[missC * BLOCK_ROWS + missR] = 1;
    FlipBlockCells(1);
    EXPECT_EQ(TheField.block[upC * BLOCK_ROWS + upR], 1) << seed;
    EXPECT_EQ(TheField.block[lowC * BLOCK_ROWS + lowR], 1) << seed;
    EXPECT_EQ(Ones(0, 5), 3) << seed;
    ++checked;
  }
  // Guards against the skip above leaving nearly nothing tested.
  EXPECT_GT(checked, 30);
}

TEST_F(FieldTest, ASwapDrawsTheColourThenColumnAndRowOfEachCell) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    const std::vector<int32_t> d = DrawsAfter(seed, 5);
    const int32_t b = d[0] % 2;
    // Adding an even step and b to the column gives a row whose sum with the column has the parity
    // of b. With c1 = 5, a step of 4 and b = 1, the row is 10 % 6 = 4, and 5 + 4 is odd. Both
    // cells thus share a colour.
    const int32_t c1 = d[1] % 7, r1 = (c1 + 2 * (d[2] % 3) + b) % 6;
    const int32_t c2 = d[3] % 7, r2 = (c2 + 2 * (d[4] % 3) + b) % 6;
    // Distinct values make every move visible, which zeros and ones would not.
    for (int32_t i = 0; i < FIELD_COLUMNS * BLOCK_ROWS; ++i) TheField.block[i] = 100 + i;
    SwapBlockCells(1);
    const int32_t first = c1 * BLOCK_ROWS + r1, second = c2 * BLOCK_ROWS + r2;
    for (int32_t i = 0; i < FIELD_COLUMNS * BLOCK_ROWS; ++i) {
      // When both draws name the same cell, this expects its own value back, so the swap must
      // leave it unchanged.
      const int32_t want = i == first ? 100 + second : i == second ? 100 + first : 100 + i;
      EXPECT_EQ(TheField.block[i], want) << "seed " << seed << " cell " << i;
    }
  }
}

TEST_F(FieldTest, OneBlockGivesSixRowsTopRowFirstAndPanelChangesWaitForTheNext) {
  RandomSeed(5);
  RowGenerator(13);
  const Field built = TheField;  // the block as built
  for (int32_t k = 0; k < BLOCK_ROWS; ++k) {
    if (k > 0) RowGenerator(60);  // a different PANEL shows only in the next block
    EXPECT_EQ(TheField.nextRow, k + 1);
    for (int32_t c = 0; c < FIELD_COLUMNS; ++c)
      EXPECT_EQ(TheField.incoming[c], built.block[c * BLOCK_ROWS + k]) << k;
  }
  // Six rows have used up the block, so the next call builds a new one. Seeding just before it
  // lets the build be repeated below.
  RandomSeed(77);
  RowGenerator(60);
  EXPECT_EQ(TheField.nextRow, 1);
  const Field rebuilt = TheField;
  RandomSeed(77);
  // Building directly from the same seed must give the same block, which shows that RowGenerator
  // draws nothing of its own before the build.
  BuildBlock(60);
  for (int32_t i = 0; i < FIELD_COLUMNS * BLOCK_ROWS; ++i)
    EXPECT_EQ(TheField.block[i], rebuilt.block[i]);
}

}  // namespace
