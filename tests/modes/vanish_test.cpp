// The vanish of a waiting chain: what is cleared, what is scored, what is kept.
#include "modes/vanish.h"

#include <gtest/gtest.h>

#include "field/field_fixture.h"
#include "field/field_picture.h"
#include "field/rings.h"
#include "modes/mode_table.h"

namespace {

// Drives Vanish through the globals Game and TheField, which hold both its inputs and its results.
// The parameterised test writes the ring, corner and enclosed counts straight into TheField, so it
// isolates the scoring. The fixture tests instead load a picture and run Detect, which must come
// before Vanish because it supplies the counts that Vanish scores and clears.
struct ScoreCase {
  const char* name;
  int32_t mode;
  int32_t scoreBefore;
  int32_t ring, corner, enclosed;  // the chain's counts
  int32_t value;                   // their chain value
  int32_t scoreAfter;
};

// The bigring rows bracket the threshold: 2990 is taken off (5000 to 2010), while 3000 is added
// (500 to 3500). Two rows hit the clamps: 100 - 160 stops at 0, and 999900 + 840 stops at 999999.
const ScoreCase SCORE_CASES[] = {
    {"endlessAdds", MODE_ENDLESS, 1000, 8, 4, 0, 160, 1160},
    {"bigringSmallChainSubtracts", MODE_BIGRING, 1000, 8, 4, 0, 160, 840},
    {"bigringJustBelow3000Subtracts", MODE_BIGRING, 5000, 27, 13, 0, 2990, 2010},
    {"bigringExactly3000Adds", MODE_BIGRING, 500, 19, 20, 0, 3000, 3500},
    {"bigringNeverBelow0", MODE_BIGRING, 100, 8, 4, 0, 160, 0},
    {"neverAbove999999", MODE_ENDLESS, 999900, 16, 4, 1, 840, 999999},
    {"fullModeAdds", MODE_FULL, 0, 16, 8, 0, 960, 960},
};

void PrintTo(const ScoreCase& k, std::ostream* os) { *os << k.name; }

class VanishScoreTest : public FieldTest, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(VanishScoreTest, ScoresTheChainValue) {
  const ScoreCase& k = GetParam();
  // Ties the value column to ChainValue first, so a changed formula stops here instead of showing
  // up as a wrong score.
  ASSERT_EQ(ChainValue(k.ring, k.corner, k.enclosed), k.value);
  Game.mode = k.mode;
  Game.score = k.scoreBefore;
  TheField.ringCount = k.ring;
  TheField.cornerCount = k.corner;
  TheField.enclosedCount = k.enclosed;
  Vanish(Game.chainCount);
  EXPECT_EQ(Game.score, k.scoreAfter);
  EXPECT_EQ(Game.maxScore, k.value);  // also when it was subtracted
}

// The case name becomes part of the test name, so names must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Modes, VanishScoreTest, ::testing::ValuesIn(SCORE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FieldTest, VanishClearsTheChainAndKeepsStatistics) {
  picture::Load({".......", ".#####.", ".#...#.", ".#.#.#.", ".#...#.", ".#####."});
  TheField.panels[CellIndex(3, 9)] = 1;
  TheField.panels[CellIndex(2, 12)] = 1;
  picture::Detect();
  // Set by hand to a nonzero value, so the zero expected after the vanish proves a reset.
  Game.pendingScore = ChainValue(TheField.ringCount, TheField.cornerCount, TheField.enclosedCount);
  ASSERT_EQ(Game.pendingScore, 840);
  Game.maxScore = 1000;
  Game.deletes = 5;
  Game.deleteTimes = 2;

  Vanish(Game.chainCount);

  EXPECT_EQ(picture::Show(),
            picture::Padded({".......", ".......", ".......", ".......", ".......", ".......",
                             ".......", ".......", ".......", "...#..."}));
  // Checked directly because the expected picture has no panel in column 2, so it cannot vouch for
  // this one.
  EXPECT_EQ(TheField.panels[CellIndex(2, 12)], 1);
  for (int32_t i = 0; i < FIELD_COLUMNS * FIELD_ROWS; ++i) {
    EXPECT_EQ(TheField.marks[i], 0);
    EXPECT_EQ(TheField.holes[i], 0);
    EXPECT_EQ(TheField.links[i], 0);
  }
  EXPECT_EQ(Game.score, 840);
  EXPECT_EQ(Game.maxScore, 1000);   // keeps the larger value
  EXPECT_EQ(Game.deletes, 5 + 17);  // 16 ring panels and 1 enclosed; holes do not count
  EXPECT_EQ(Game.deleteTimes, 3);
  EXPECT_EQ(Game.chainCount, 0);
  EXPECT_EQ(Game.pendingScore, 0);
  EXPECT_EQ(TheField.ringCount, 0);
  EXPECT_EQ(TheField.cornerCount, 0);
  EXPECT_EQ(TheField.enclosedCount, 0);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"play vanish from 0"});
}

TEST_F(FieldTest, AfterAVanishARebuiltLoopCountsAsNew) {
  const picture::Rows ring = {".......", ".###...", ".#.#...", ".###..."};
  picture::Load(ring);
  ASSERT_EQ(picture::Detect().newRingPanels, 8);
  Vanish(Game.chainCount);
  EXPECT_EQ(DetectRings(Game.chainCount), 0);  // a clean field
  picture::Load(ring);
  // The same eight cells must count as new again, which they would not if marks had outlived the
  // vanish.
  EXPECT_EQ(picture::Detect().newRingPanels, 8);
  EXPECT_EQ(Game.chainCount, 1);
}

}  // namespace
