// The title screen's texts: the name, the mode list with locked rows, the description
// box and the record line, clear mark and rank letter of the chosen mode.
#include <cctype>
#include <cstring>

#include "draw/screens.h"
#include "modes/mode_table.h"
#include "recording_text.h"

namespace screens_test {
namespace {

// Sets unlockStage, Game.titleSelection and RecordTable, then calls DrawTitleList or DrawTitleInfo
// and checks the recorded runs; the box fill is checked in the pixels themselves. The list tests
// expect the name first and then nine rows in mode order. The info tests expect the description
// first and the rank letter last, with the record line and an optional clear mark between them. An
// open mode yields three or four runs, a locked one just the box text.
constexpr Colour SELECTED{175, 151, 159};
constexpr Colour UNSELECTED{48, 24, 32};
// Compared byte for byte as five two-byte characters. The locked rows of the list use five ASCII
// question marks instead, so the two are not interchangeable.
const std::string LOCKED_BOX = "\x81\x48\x81\x48\x81\x48\x81\x48\x81\x48";  // full-width ?????

using TitleTest = ScreenTest;

TEST_F(TitleTest, NameStandsRightAlignedInLargeBoldLetters) {
  DrawTitleList(surface);
  const TextCall* r = Find("TIRVAN");
  ASSERT_NE(r, nullptr);
  // Six letters of 48 pixels are 288 wide, so the name ends at 72 + 288 = 360.
  EXPECT_EQ(r->x, 72);
  EXPECT_EQ(r->y, 6);
  EXPECT_EQ(r->height, 48);
  EXPECT_EQ(r->advance, 48);
  EXPECT_EQ(r->bold, 1);
  EXPECT_EQ(r->underline, 0);
  EXPECT_EQ(r->opaque, 0);
  EXPECT_EQ(r->colour, (Colour{192, 208, 224}));
}

struct ListCase {
  int32_t stage;      // unlock stage
  int32_t selection;  // titleSelection
  const char* rows[9];
  int32_t x[9];
};

class TitleListTest : public ScreenTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(TitleListTest, RowsAreCentredAndLockedOnesHidden) {
  const ListCase& c = GetParam();
  unlockStage = c.stage;
  Game.titleSelection = c.selection;
  DrawTitleList(surface);
  ASSERT_EQ(Runs().size(), 10u);  // the name and nine rows, in list order
  for (int32_t i = 0; i < 9; ++i) {
    const TextCall& r = Runs()[i + 1];
    SCOPED_TRACE(i);
    EXPECT_EQ(r.text, c.rows[i]);
    EXPECT_EQ(r.x, c.x[i]);
    EXPECT_EQ(r.y, 60 + 36 * i);
    EXPECT_EQ(r.height, 24);
    EXPECT_EQ(r.advance, 12);
    EXPECT_EQ(r.opaque, 1);
    EXPECT_EQ(r.bold, 0);
    EXPECT_EQ(r.underline, 0);
    EXPECT_EQ(r.colour, i == c.selection ? SELECTED : UNSELECTED);
  }
}

// Stage 0 opens two modes, stage 2 five and stage 5 all nine.
INSTANTIATE_TEST_SUITE_P(
    Stages, TitleListTest,
    ::testing::Values(
        // A new player: two modes open; the selected locked row keeps the selected colour.
        ListCase{0,
                 4,
                 {"ENDLESS", "3MIN ATTACK", "?????", "?????", "?????", "?????", "?????", "?????",
                  "?????"},
                 {138, 114, 150, 150, 150, 150, 150, 150, 150}},
        ListCase{2,
                 0,
                 {"ENDLESS", "3MIN ATTACK", "100LINE ATTACK", "PANEL ATTACK", "SPEED ATTACK",
                  "?????", "?????", "?????", "?????"},
                 {138, 114, 96, 108, 108, 150, 150, 150, 150}},
        ListCase{5,
                 8,
                 {"ENDLESS", "3MIN ATTACK", "100LINE ATTACK", "PANEL ATTACK", "SPEED ATTACK",
                  "BRAIN ATTACK", "BIGRING", "FULL", "ULTIMATE"},
                 {138, 114, 96, 108, 108, 108, 138, 156, 132}}));

TEST_F(TitleTest, LockedModeShowsOnlyTheBoxWithQuestionMarks) {
  unlockStage = 0;
  Game.titleSelection = 2;
  RecordTable[2] = 54321 | CLEARED_FLAG;  // even a stored record stays hidden
  DrawTitleInfo(surface);
  // A single run means that neither record line, clear mark nor rank letter was drawn.
  ASSERT_EQ(Runs().size(), 1u);
  const TextCall& r = Runs()[0];
  EXPECT_EQ(r.text, LOCKED_BOX);
  EXPECT_EQ(r.wordBreak, 1);
  EXPECT_EQ(r.opaque, 0);
  EXPECT_EQ(r.height, 14);
  EXPECT_EQ(r.advance, 7);
  EXPECT_EQ(r.x, 30);
  EXPECT_EQ(r.y, 394);
  // The clip is the same rectangle as the green box, with right and bottom exclusive.
  EXPECT_EQ((std::vector<int32_t>{r.clipLeft, r.clipTop, r.clipRight, r.clipBottom}),
            (std::vector<int32_t>{30, 394, 330, 470}));
  EXPECT_EQ(r.colour, (Colour{128, 255, 144}));
}

TEST_F(TitleTest, BoxIsFilledGreenExactlyOverItsRectangle) {
  DrawTitleInfo(surface);
  const uint32_t green = 0x008000;
  // The recording layer paints nothing and the surface starts at 0, so whatever is not 0 comes
  // from the fill. The probes sit on the first and last pixels inside and just beyond the four
  // edges.
  EXPECT_EQ(Pixel(30, 394), green);
  EXPECT_EQ(Pixel(329, 469), green);
  EXPECT_EQ(Pixel(29, 394), 0u);
  EXPECT_EQ(Pixel(330, 420), 0u);
  EXPECT_EQ(Pixel(100, 393), 0u);
  EXPECT_EQ(Pixel(100, 470), 0u);
}

// The word is stored in RecordTable as it stands, record and flag together; the remaining fields
// say what should be read out of it.
struct InfoCase {
  const char* what;
  int32_t stage, mode, word;
  const char* line;  // record line
  int32_t lineX;
  bool cleared;  // "Clear!" shown
  const char* rank;
  int32_t rankX;
};

class TitleInfoTest : public ScreenTest, public ::testing::WithParamInterface<InfoCase> {};

TEST_P(TitleInfoTest, RecordLineClearMarkAndRank) {
  const InfoCase& c = GetParam();
  unlockStage = c.stage;
  Game.titleSelection = c.mode;
  RecordTable[c.mode] = c.word;
  DrawTitleInfo(surface);

  ASSERT_FALSE(Runs().empty());
  EXPECT_EQ(Runs()[0].wordBreak, 1);
  EXPECT_EQ(Runs()[0].text, ModeTable[c.mode].description);
  // Without this, an empty description would match an empty run and the comparison above would
  // prove nothing.
  EXPECT_GT(std::strlen(ModeTable[c.mode].description), 0u);

  const TextCall* line = Find(c.line);
  ASSERT_NE(line, nullptr);
  // The line ends at the box's right edge, 330: 19 characters of 7 pixels are 133 wide, giving
  // 197. The rank letter stands 28 pixels further left, at 169.
  EXPECT_EQ(line->x, c.lineX);
  EXPECT_EQ(line->y, 456);
  EXPECT_EQ(line->height, 14);
  EXPECT_EQ(line->advance, 7);
  EXPECT_EQ(line->opaque, 0);
  EXPECT_EQ(line->colour, (Colour{176, 255, 160}));

  EXPECT_EQ(Count("Clear!"), c.cleared ? 1 : 0);
  if (c.cleared) {
    const TextCall* mark = Find("Clear!");
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->x, 30);
    EXPECT_EQ(mark->y, 442);
    EXPECT_EQ(mark->height, 28);
    EXPECT_EQ(mark->colour, (Colour{255, 80, 64}));
  }

  // The rank is drawn last with or without a clear mark, so back() finds it in both cases.
  const TextCall& rank = Runs().back();
  EXPECT_EQ(rank.text, c.rank);
  EXPECT_EQ(rank.x, c.rankX);
  EXPECT_EQ(rank.y, 442);
  EXPECT_EQ(rank.height, 28);
  EXPECT_EQ(rank.advance, 14);
  EXPECT_EQ(rank.colour, (Colour{255, 255, 255}));
  EXPECT_EQ(Runs().size(), c.cleared ? 4u : 3u);
}

// A record of 0 prints as 000000 in ENDLESS but as NoRec. in FULL, where it must rank D although
// 59 rises rank S. The word with bits 25 to 31 set must show neither a larger number nor a clear
// mark. RECORD_MASK prints eight digits, so the line is 147 pixels wide and starts at 183, and the
// rank moves along to 155.
INSTANTIATE_TEST_SUITE_P(
    Records, TitleInfoTest,
    ::testing::Values(
        InfoCase{"fresh ENDLESS", 0, 0, 0, "Record : 000000----", 197, false, "D", 169},
        InfoCase{"five digits", 0, 0, 12345, "Record : 012345----", 197, false, "C", 169},
        InfoCase{"cleared at the border", 1, 0, 10000 | CLEARED_FLAG, "Record : 010000----", 197,
                 true, "D", 169},
        InfoCase{"FULL without record", 5, 7, 0, "Record : NoRec.----", 197, false, "D", 169},
        InfoCase{"FULL rises", 5, 7, 59 | CLEARED_FLAG, "Record : 000059----", 197, true, "S", 169},
        InfoCase{"stray high bits", 0, 1, static_cast<int32_t>(0xFE000000u) | 5001,
                 "Record : 005001----", 197, false, "C", 169},
        // Wider than six digits: printed in full and placed by its real length.
        InfoCase{"wider than its format", 0, 0, RECORD_MASK, "Record : 16777215----", 183, false,
                 "S", 155}),
    [](const ::testing::TestParamInfo<InfoCase>& info) {
      // GoogleTest accepts only letters, digits and underscores in these names and needs them
      // unique, so "FULL rises" becomes "FULL_rises". Two cases must not differ in punctuation
      // alone.
      std::string name = info.param.what;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

}  // namespace
}  // namespace screens_test
