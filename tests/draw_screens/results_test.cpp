// The danger warning with its repeating sound, and the results screen in its three steps:
// the title, the table of nine rows with FULL's UPLINE row, and the rank letter.
#include <climits>

#include "draw/screens.h"
#include "modes/mode_table.h"
#include "recording_text.h"

namespace screens_test {
namespace {

// Sets up the field and the Game values, calls DrawWarning or DrawResults directly, and compares
// the recorded text runs and the sound log with what is expected. The results tests read Runs() by
// position: the title is run 0, then come nine label and value pairs, and the rank letter is last.
// The number of runs is therefore asserted before the table is indexed. SetGame() supplies the
// common values and ExpectTable() checks a whole table against literal texts and positions.
constexpr Colour SCORE_ROW{255, 175, 128};
constexpr Colour OTHER_ROW{128, 175, 255};

using WarningTest = ScreenTest;

// One occupied cell and whether it should raise the warning. The incoming and overflow rows are
// indexed by column alone, so r has no effect for grids 2 and 3.
struct DangerCase {
  const char* what;
  int32_t grid;  // 0 panels, 1 marks, 2 incoming, 3 overflow
  int32_t c, r;
  bool warn;
};
class WarningCellTest : public ScreenTest, public ::testing::WithParamInterface<DangerCase> {};

TEST_P(WarningCellTest, OnlyPanelsInTheTopTwoRowsWarn) {
  const DangerCase& p = GetParam();
  switch (p.grid) {
    case 0:
      TheField.panels[CellIndex(p.c, p.r)] = 1;
      break;
    case 1:
      TheField.marks[CellIndex(p.c, p.r)] = MARK_RING;
      break;
    case 2:
      TheField.incoming[p.c] = 1;
      break;
    default:
      TheField.overflow[p.c] = 1;
      break;
  }
  // The sound is due on multiples of 25 frames, so at 50 a warning must log exactly one sound
  // along with its label.
  Game.frameCount = 50;
  DrawWarning(surface, true);
  EXPECT_EQ(Count("WARNING!!"), p.warn ? 1 : 0) << p.what;
  EXPECT_EQ(fakes::SoundLog().size(), p.warn ? 1u : 0u) << p.what;
}

// Rows 1 and 2 mark the border between warning and silence. The last three cases occupy the other
// grids, which must not warn even when the mark lies in row 0.
INSTANTIATE_TEST_SUITE_P(Cells, WarningCellTest,
                         ::testing::Values(DangerCase{"row 1 alone", 0, 3, 1, true},
                                           DangerCase{"row 0 left", 0, 0, 0, true},
                                           DangerCase{"row 0 right", 0, 6, 0, true},
                                           DangerCase{"row 2", 0, 3, 2, false},
                                           DangerCase{"row 12", 0, 3, 12, false},
                                           DangerCase{"ring wall in row 0", 1, 2, 0, false},
                                           DangerCase{"incoming row", 2, 4, 0, false},
                                           DangerCase{"overflow row", 3, 4, 0, false}));

TEST_F(WarningTest, RedBoldUnderlinedLeftOfTheField) {
  // The panel is in column 5, yet the label is expected at x 0: its place does not follow the
  // panel.
  TheField.panels[CellIndex(5, 1)] = 1;
  DrawWarning(surface, true);
  const TextCall* r = Find("WARNING!!");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->x, 0);
  EXPECT_EQ(r->y, 75);
  EXPECT_EQ(r->height, 16);
  EXPECT_EQ(r->advance, 5);
  EXPECT_EQ(r->bold, 1);
  EXPECT_EQ(r->underline, 1);
  EXPECT_EQ(r->opaque, 0);
  EXPECT_EQ(r->colour, (Colour{208, 0, 0}));
}

TEST_F(WarningTest, SoundEveryTwentyFiveFramesAndOnlyWithTheFramesFirstPaint) {
  TheField.panels[CellIndex(0, 0)] = 1;
  std::vector<int32_t> soundedAt;
  for (int32_t frame = 0; frame <= 80; ++frame) {
    Game.frameCount = frame;
    // The sound log is emptied for each frame so that a sound can be tied to its frame. Runs() is
    // left to grow, which is why the loop ends with 81 labels for frames 0 to 80.
    fakes::SoundLog().clear();
    DrawWarning(surface, true);
    if (!fakes::SoundLog().empty()) {
      EXPECT_EQ(fakes::SoundLog(), (std::vector<std::string>{"play wrn from 0"}));
      soundedAt.push_back(frame);
    }
  }
  EXPECT_EQ(soundedAt, (std::vector<int32_t>{0, 25, 50, 75}));
  EXPECT_EQ(Count("WARNING!!"), 81);  // drawn on every paint, sound or not
  fakes::SoundLog().clear();
  Runs().clear();
  // Frame 100 is due for a sound. The frame count stays the same for both paints, so the second
  // argument alone has to keep the sound from starting twice.
  Game.frameCount = 100;
  DrawWarning(surface, true);
  DrawWarning(surface, false);  // the same frame painted again: the label, no second sound
  EXPECT_EQ(fakes::SoundLog(), (std::vector<std::string>{"play wrn from 0"}));
  EXPECT_EQ(Count("WARNING!!"), 2);
}

using ResultsTest = ScreenTest;

// Expected texts and left edges of one table row. The edges are written as literals, so a change
// in wording needs new numbers here too.
struct Row {
  const char* label;
  int32_t labelX;
  const char* value;
  int32_t valueX;
};

// Every row of the table: labels and values centred in their halves by their length.
void ExpectTable(const Row (&rows)[9]) {
  // Row i takes runs 1 + 2i and 2 + 2i, the last being run 18, so callers must first make sure
  // that at least 19 runs exist. Labels are centred in x 0 to 180 and values in 180 to 360 at 8
  // pixels a character: "GAMEMODE" is 64 wide and starts at 58, "ENDLESS" is 56 wide and starts at
  // 180 + 62 = 242.
  for (int32_t i = 0; i < 9; ++i) {
    SCOPED_TRACE(rows[i].label);
    // Row 1 has its own colour whether it holds SCORE or, in FULL, UPLINE.
    const Colour colour = i == 1 ? SCORE_ROW : OTHER_ROW;
    const TextCall& label = Runs()[1 + 2 * i];
    const TextCall& value = Runs()[2 + 2 * i];
    EXPECT_EQ(label.text, rows[i].label);
    EXPECT_EQ(label.x, rows[i].labelX);
    EXPECT_EQ(value.text, rows[i].value);
    EXPECT_EQ(value.x, rows[i].valueX);
    for (const TextCall* r : {&label, &value}) {
      EXPECT_EQ(r->y, 60 + 40 * i);
      EXPECT_EQ(r->height, 16);
      EXPECT_EQ(r->advance, 8);
      EXPECT_EQ(r->bold, 0);
      EXPECT_EQ(r->underline, 0);
      EXPECT_EQ(r->opaque, 0);
      EXPECT_EQ(r->colour, colour);
    }
  }
}

// Overwrites speed, panel, level and the delete and maximum counters with fixed values, so a test
// that wants others must set them after this call.
void SetGame(int32_t mode, int32_t score, int32_t upline) {
  Game.mode = mode;
  Game.score = score;
  Game.upline = upline;
  Game.speed = 43;
  Game.panel = 7;
  Game.level = 25;
  Game.deletes = 321;
  Game.deleteTimes = 12;
  Game.maxScore = 4560;
}

TEST_F(ResultsTest, NothingWhileTheSequenceCountsUp) {
  SetGame(MODE_ENDLESS, 5000, 10);
  for (int32_t step : {-120, -1, 0}) DrawResults(surface, step);
  EXPECT_TRUE(Runs().empty());
}

TEST_F(ResultsTest, EachStepAddsItsPart) {
  SetGame(MODE_ENDLESS, 5000, 10);
  // One title, then 9 x 2 table texts added to it, then the rank letter.
  const size_t expected[] = {1, 19, 20};
  for (int32_t step = 1; step <= 3; ++step) {
    Runs().clear();
    DrawResults(surface, step);
    ASSERT_EQ(Runs().size(), expected[step - 1]) << step;
    const TextCall& title = Runs()[0];
    EXPECT_EQ(title.text, "GAME OVER");
    // Nine characters of 20 pixels are 180 wide, centred in 360: (360 - 180) / 2 = 90.
    EXPECT_EQ(title.x, 90);
    EXPECT_EQ(title.y, 10);
    EXPECT_EQ(title.height, 40);
    EXPECT_EQ(title.advance, 20);
    EXPECT_EQ(title.opaque, 0);
    EXPECT_EQ(title.colour, (Colour{238, 238, 238}));
  }
  // Runs() is cleared at the start of a pass, so after the loop it still holds the runs of step 3.
  const TextCall& rank = Runs().back();
  EXPECT_EQ(rank.text, "D");
  EXPECT_EQ(rank.x, 170);
  EXPECT_EQ(rank.y, 430);
  EXPECT_EQ(rank.height, 40);
  EXPECT_EQ(rank.colour, (Colour{255, 255, 255}));
}

TEST_F(ResultsTest, EndlessTableShowsTheOldRecord) {
  SetGame(MODE_ENDLESS, 12345, 10);
  // The flag shares the word with the record and must not show in the number: the row prints
  // 009000.
  RecordTable[MODE_ENDLESS] = 9000 | CLEARED_FLAG;  // beaten, but updated only afterwards
  DrawResults(surface, 3);
  ASSERT_EQ(Runs().size(), 20u);
  const Row rows[9] = {{"GAMEMODE", 58, "ENDLESS", 242}, {"SCORE", 70, "012345", 246},
                       {"RECORD", 66, "009000", 246},    {"SPEED", 70, "043", 258},
                       {"PANEL", 70, "007", 258},        {"LEVEL", 70, "025", 258},
                       {"DELETES", 62, "0321", 254},     {"DELETE TIMES", 42, "012", 258},
                       {"MAX SCORE", 54, "004560", 246}};
  ExpectTable(rows);
  EXPECT_EQ(Runs().back().text, "C");  // above 10000
}

// The value, its left edge and the rank expected in FULL for a score and a number of rises.
struct FullCase {
  int32_t score, upline;
  const char* value;
  int32_t valueX;
  const char* rank;
};
class FullResultsTest : public ScreenTest, public ::testing::WithParamInterface<FullCase> {};

TEST_P(FullResultsTest, UplineRowAndRankByRises) {
  const FullCase& c = GetParam();
  SetGame(MODE_FULL, c.score, c.upline);
  DrawResults(surface, 3);
  ASSERT_EQ(Runs().size(), 20u);
  EXPECT_EQ(Runs()[1].text, "GAMEMODE");
  EXPECT_EQ(Runs()[2].text, "FULL");
  EXPECT_EQ(Runs()[2].x, 180 + 74);
  const TextCall& label = Runs()[3];
  const TextCall& value = Runs()[4];
  EXPECT_EQ(label.text, "UPLINE");
  EXPECT_EQ(label.x, 66);
  EXPECT_EQ(value.text, c.value);
  EXPECT_EQ(value.x, c.valueX);
  EXPECT_EQ(label.colour, SCORE_ROW);
  EXPECT_EQ(value.colour, SCORE_ROW);
  // Count compares whole texts, so the MAX SCORE row does not count as SCORE.
  EXPECT_EQ(Count("SCORE"), 0);
  EXPECT_EQ(Runs().back().text, c.rank);
}

// Below a score of 100000 the row shows dashes and the rank is D, even with 30 rises. From 100000
// on, fewer rises rank higher: 59 gives S, 85 gives B and 120 gives D. The five digits of 12345
// are 40 pixels wide, which moves the value from 254 to 250.
INSTANTIATE_TEST_SUITE_P(
    Full, FullResultsTest,
    ::testing::Values(FullCase{99999, 30, "----", 254, "D"},  // lost before the goal
                      FullCase{0, 0, "----", 254, "D"}, FullCase{100000, 85, "0085", 254, "B"},
                      FullCase{250000, 59, "0059", 254, "S"},
                      FullCase{100000, 120, "0120", 254, "D"},
                      FullCase{100000, 12345, "12345", 250, "D"}));  // wider than "%.4d"

TEST_F(ResultsTest, ValuesWiderThanTheirFormatPrintInFullAndCentred) {
  SetGame(MODE_ULTIMATE, 1234567, 0);
  // Set after SetGame, which would otherwise put its own values back. Panel and level keep theirs,
  // so padded and overlong numbers stand in the same table.
  Game.speed = 1000;
  Game.deletes = 123456;
  Game.maxScore = INT_MAX;
  // The longest number a 32-bit value can print: 11 characters with the sign, 88 pixels wide,
  // starting at 180 + (180 - 88) / 2 = 226.
  Game.deleteTimes = INT_MIN;
  RecordTable[MODE_ULTIMATE] = RECORD_MASK;
  DrawResults(surface, 2);
  ASSERT_EQ(Runs().size(), 19u);
  const Row rows[9] = {
      {"GAMEMODE", 58, "ULTIMATE", 238},   {"SCORE", 70, "1234567", 242},
      {"RECORD", 66, "16777215", 238},     {"SPEED", 70, "1000", 254},
      {"PANEL", 70, "007", 258},           {"LEVEL", 70, "025", 258},
      {"DELETES", 62, "123456", 246},      {"DELETE TIMES", 42, "-2147483648", 226},
      {"MAX SCORE", 54, "2147483647", 230}};
  ExpectTable(rows);
}

TEST_F(ResultsTest, LongestModeNameFitsItsText) {
  SetGame(MODE_100LINE, 0, 0);
  DrawResults(surface, 2);
  ASSERT_EQ(Runs().size(), 19u);
  EXPECT_EQ(Runs()[2].text, "100LINE ATTACK");
  // 14 characters of 8 pixels are 112 wide, which leaves 34 on either side of the value half.
  EXPECT_EQ(Runs()[2].x, 180 + (180 - 14 * 8) / 2);
}

}  // namespace
}  // namespace screens_test
