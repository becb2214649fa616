// The REPLAYS browser headless: what it lists from a folder (bests by mode, then the last
// games newest first; damaged and newer files marked, missing ones left out, nothing but
// its own 29 files read however many the folder holds), its keys (L from the title, Up and
// Down within the list, Z plays and the same line comes back, Delete twice removes, Escape
// goes back), and its picture (bands, chosen bar, the columns of each line).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/browser_draw.h"
#include "flow/browser.h"
#include "replay_support.h"

namespace {

using namespace replaytest;

std::vector<uint8_t> Numbered(const std::string& corpusName, uint32_t sequence) {
  return WithWord(CorpusFile(corpusName), 28 + 8, sequence);
}

// A folder: the best games of ENDLESS and SPEED ATTACK, four last games in slots whose
// order is not their numbers', one damaged and one of a newer format, and 300 other files.
void MakeFolder() {
  ResetSession();
  fakes::Folders()["replays"] = true;
  auto put = [](const std::string& path, std::vector<uint8_t> bytes, FileStamp stamp) {
    fakes::Files()[path].bytes = std::move(bytes);
    fakes::FileStamps()[path] = stamp;
  };
  put("replays/best-endless.tvr", CorpusFile("endless-clear.tvr"), {2026, 12, 1, 9, 5});
  put("replays/best-speed-attack.tvr", CorpusFile("speed-attack-game-over.tvr"),
      {2026, 11, 30, 23, 59});
  // slot: sequence
  put("replays/last-00.tvr", Numbered("full-game-over.tvr", 40), {2026, 12, 18, 10, 0});
  put("replays/last-01.tvr", Numbered("3min-attack-time-up.tvr", 41), {2026, 12, 18, 10, 4});
  put("replays/last-02.tvr", Numbered("ultimate-game-over.tvr", 22), {2026, 12, 17, 8, 30});
  put("replays/last-05.tvr", {'n', 'o', 'p', 'e'}, {2026, 12, 16, 7, 0});
  std::vector<uint8_t> newer = CorpusFile("bigring-game-over.tvr");
  newer[8] = 9;
  put("replays/last-07.tvr", newer, {2026, 12, 15, 6, 0});
  put("replays/last-19.tvr", Numbered("brain-attack-abandoned.tvr", 39), {2026, 12, 18, 9, 0});
  // Hundreds of other files the browser has no business reading.
  for (int32_t i = 0; i < 300; ++i)
    fakes::Files()["replays/other-" + std::to_string(i) + ".tvr"].bytes =
        CorpusFile("full-game-over.tvr");
}

void Frame(std::initializer_list<int32_t> keys = {}) {
  HoldOnly(std::vector<int32_t>(keys));
  RunToPacePoint();
}
void Press(int32_t key) {
  Frame({key});
  Frame();
}

TEST(Browser, ListsTheBestsThenTheLastGamesNewestFirstReadingOnlyItsOwnFiles) {
  MakeFolder();
  Frame();  // the title
  fakes::FileReads() = 0;
  Press(VK_L_CODE);
  ASSERT_EQ(Browser.open, 1);
  EXPECT_LE(fakes::FileReads(), MODE_COUNT + LAST_REPLAYS) << "read more than its own files";
  struct Want {
    const char* path;
    int32_t status, best, mode, score, frames;
  };
  const Want want[] = {
      {"replays/best-endless.tvr", LINE_PLAYABLE, 1, MODE_ENDLESS, 12420, 20705},
      {"replays/best-speed-attack.tvr", LINE_PLAYABLE, 1, MODE_SPEED_ATTACK, 1760, 1792},
      {"replays/last-01.tvr", LINE_PLAYABLE, 0, MODE_3MIN, 2840, 9000},
      {"replays/last-00.tvr", LINE_PLAYABLE, 0, MODE_FULL, 6640, 3706},
      {"replays/last-19.tvr", LINE_PLAYABLE, 0, MODE_BRAIN, 1480, 1201},
      {"replays/last-02.tvr", LINE_PLAYABLE, 0, MODE_ULTIMATE, 2320, 1875},
      {"replays/last-05.tvr", LINE_DAMAGED, 0, -1, 0, 0},
      {"replays/last-07.tvr", LINE_NEWER, 0, -1, 0, 0},
  };
  ASSERT_EQ(Browser.count, static_cast<int32_t>(std::size(want)));
  for (int32_t i = 0; i < Browser.count; ++i) {
    const BrowserLine& line = Browser.lines[i];
    const Want& w = want[i];
    SCOPED_TRACE(w.path);
    EXPECT_STREQ(line.path, w.path);
    EXPECT_EQ(line.status, w.status);
    EXPECT_EQ(line.best, w.best);
    EXPECT_EQ(line.practice, 0);
    EXPECT_EQ(line.mode, w.mode);
    EXPECT_EQ(line.score, w.score);
    EXPECT_EQ(line.frames, w.frames);
    EXPECT_EQ(line.stamp.year, 2026) << "the file's time";
  }
  EXPECT_EQ(Browser.lines[2].stamp.day, 18);
  EXPECT_EQ(Browser.lines[2].stamp.minute, 4);

  // An empty folder: nothing listed, and the keys do nothing but go back.
  fakes::Files().clear();
  Press(VK_ESCAPE_CODE);
  ASSERT_EQ(Browser.open, 0);
  Press(VK_L_CODE);
  ASSERT_EQ(Browser.open, 1);
  EXPECT_EQ(Browser.count, 0);
  for (int32_t key : {VK_DOWN_CODE, VK_UP_CODE, VK_Z_CODE, VK_DELETE_CODE, VK_DELETE_CODE}) {
    Press(key);
    EXPECT_EQ(Browser.open, 1);
    EXPECT_FALSE(ReplayRunning());
  }
  Press(VK_ESCAPE_CODE);
  EXPECT_EQ(Browser.open, 0);
  EXPECT_EQ(Game.screenPhase, 0);
}

TEST(Browser, UpDownChooseZPlaysAndTheSameLineComesBackAfterIt) {
  MakeFolder();
  for (int32_t& word : RecordTable) word = 1234;
  Frame();
  Press(VK_L_CODE);
  ASSERT_EQ(Browser.open, 1);
  Press(VK_UP_CODE);
  EXPECT_EQ(Browser.chosen, 0) << "the first line is the top";
  for (int32_t i = 0; i < 20; ++i) Press(VK_DOWN_CODE);
  EXPECT_EQ(Browser.chosen, Browser.count - 1) << "the last line is the bottom";
  Press(VK_Z_CODE);  // the newer file: nothing to play
  EXPECT_FALSE(ReplayRunning());
  for (int32_t i = 0; i < 3; ++i) Press(VK_UP_CODE);
  ASSERT_EQ(Browser.chosen, 4);
  ASSERT_STREQ(Browser.lines[4].path, "replays/last-19.tvr");  // BRAIN ATTACK, abandoned

  Press(VK_Z_CODE);
  ASSERT_TRUE(ReplayRunning());
  EXPECT_EQ(Browser.open, 0) << "the game is the screen";
  EXPECT_EQ(Game.screenPhase, 1);
  EXPECT_EQ(Game.mode, MODE_BRAIN);
  int32_t n = 0;
  while (ReplayRunning() && n++ < 5000) Frame();
  ASSERT_FALSE(ReplayRunning());
  EXPECT_FALSE(ReplayFailed());
  EXPECT_EQ(Browser.open, 1) << "the end of the replay comes back to the browser";
  EXPECT_EQ(Browser.chosen, 4);
  EXPECT_EQ(Game.screenPhase, 0);
  for (int32_t word : RecordTable) EXPECT_EQ(word, 1234) << "a replay changed a record";
  EXPECT_EQ(fakes::Files().count("replays/last-03.tvr"), 0u) << "a replay was recorded";

  // Stopped with Escape: back here too; Escape again goes to the title.
  Press(VK_Z_CODE);
  ASSERT_TRUE(ReplayRunning());
  Frame();
  Press(VK_ESCAPE_CODE);
  ASSERT_FALSE(ReplayRunning());
  EXPECT_EQ(Browser.open, 1);
  EXPECT_EQ(Browser.chosen, 4);
  Press(VK_ESCAPE_CODE);
  EXPECT_EQ(Browser.open, 0);
  Frame();
  EXPECT_EQ(Game.screenPhase, 0);
  Press(VK_Z_CODE);  // the title's Z starts a game of its own, recorded
  EXPECT_FALSE(ReplayRunning());
  EXPECT_EQ(Game.screenPhase, 1);
}

TEST(Browser, DeleteRemovesTheChosenFileOnlyWhenPressedTwiceInARow) {
  MakeFolder();
  Frame();
  Press(VK_L_CODE);
  Press(VK_DOWN_CODE);
  const int32_t before = Browser.count;
  struct Step {
    int32_t key;
    int32_t removing;  // after it
    int32_t count;     // lines after it
  };
  const Step steps[] = {
      {VK_DELETE_CODE, 1, before},       // asks
      {VK_DOWN_CODE, -1, before},        // moving away forgets it
      {VK_DELETE_CODE, 2, before},       // asks for the next one
      {VK_DELETE_CODE, -1, before - 1},  // and removes it
  };
  for (const Step& s : steps) {
    Press(s.key);
    EXPECT_EQ(Browser.removing, s.removing);
    EXPECT_EQ(Browser.count, s.count);
  }
  EXPECT_EQ(fakes::Files().count("replays/last-01.tvr"), 0u) << "the file is gone";
  EXPECT_EQ(fakes::Files().count("replays/best-speed-attack.tvr"), 1u);
  EXPECT_EQ(Browser.chosen, 2);
  EXPECT_STREQ(Browser.lines[2].path, "replays/last-00.tvr") << "the next line takes its place";
  // The last line removed: the choice moves up to the new last line.
  for (int32_t i = 0; i < 20; ++i) Press(VK_DOWN_CODE);
  Press(VK_DELETE_CODE);
  Press(VK_DELETE_CODE);
  EXPECT_EQ(Browser.count, before - 2);
  EXPECT_EQ(Browser.chosen, before - 3);
}

// Texts with where they were drawn, filling their cells so the pixels show them too.
struct DrawnText {
  std::string text;
  int32_t x, y;
  Colour colour;
};
std::vector<DrawnText>& Runs() {
  static std::vector<DrawnText> runs;
  return runs;
}
void RecordAndFill(Surface& target, const TextRun& r) {
  Runs().push_back(DrawnText{r.text, r.x, r.y, r.colour});
  FillRect(target, r.x, r.y, r.x + TextLength(r.text) * r.advance, r.y + r.height, r.colour);
}
const DrawnText* FindRun(const std::string& text) {
  for (const DrawnText& r : Runs())
    if (r.text == text) return &r;
  return nullptr;
}

TEST(Browser, EachLineShowsModeScoreLengthAndTimeInColumnsOnItsBand) {
  MakeFolder();
  Frame();
  Press(VK_L_CODE);
  Press(VK_DOWN_CODE);
  Press(VK_DOWN_CODE);
  Browser.lines[3].practice = 1;  // as a practice game's file says
  Browser.lines[3].best = 0;
  SetTextLayer(RecordAndFill);
  Runs().clear();
  PaintScreen(BackBuffer);
  SetTextLayer(nullptr);
  auto at = [](int32_t x, int32_t y) { return BackBuffer.pixels[y * SCREEN_WIDTH + x]; };
  const int32_t row = BROWSER_TOP + 2 * BROWSER_ROW_PIXELS;  // the chosen line, the third
  EXPECT_EQ(at(2, row + 1), PackColour(BROWSER_BAR));
  EXPECT_EQ(at(SCREEN_WIDTH - 2, row + BROWSER_ROW_PIXELS - 1), PackColour(BROWSER_BAR));
  EXPECT_EQ(at(2, row - 1), PackColour(BROWSER_BAND)) << "only the chosen line has the bar";
  EXPECT_EQ(at(2, row + BROWSER_ROW_PIXELS), PackColour(BROWSER_BAND));

  struct Line {
    const char* text;  // as drawn
    int32_t index;     // its line
  };
  const Line lines[] = {
      {"ENDLESS        012420 06:54 12-01 09:05", 0},
      {"SPEED ATTACK   001760 00:35 11-30 23:59", 1},
      {"3MIN ATTACK    002840 03:00 12-18 10:04", 2},
      {"FULL           006640 01:14 12-18 10:00", 3},
      {"damaged                     12-16 07:00", 6},
      {"newer version               12-15 06:00", 7},
  };
  for (const Line& l : lines) {
    SCOPED_TRACE(l.text);
    const DrawnText* r = FindRun(l.text);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->x, BROWSER_TEXT_LEFT);
    EXPECT_EQ(r->y, BROWSER_TOP + l.index * BROWSER_ROW_PIXELS + 3);
  }
  EXPECT_EQ(FindRun("ENDLESS        012420 06:54 12-01 09:05")->colour.r, 176);
  EXPECT_EQ(FindRun("3MIN ATTACK    002840 03:00 12-18 10:04")->colour.r, 255) << "chosen: white";
  EXPECT_EQ(FindRun("damaged                     12-16 07:00")->colour.g, 80) << "in red";
  // The marks stand in one column after the time: two bests, one practice game.
  int32_t bests = 0;
  for (const DrawnText& r : Runs())
    if (r.text == "best") {
      ++bests;
      EXPECT_EQ(r.x, BROWSER_TEXT_LEFT + 40 * 7);
    }
  EXPECT_EQ(bests, 2);
  const DrawnText* practice = FindRun("practice");
  ASSERT_NE(practice, nullptr);
  EXPECT_EQ(practice->y, BROWSER_TOP + 3 * BROWSER_ROW_PIXELS + 3);
  EXPECT_NE(FindRun("REPLAYS"), nullptr);
  EXPECT_NE(FindRun("3 / 8"), nullptr);
  EXPECT_NE(FindRun("Up/Down choose   Z play"), nullptr);

  // A first Delete: the line turns red and the keys ask for a second.
  Press(VK_DELETE_CODE);
  SetTextLayer(RecordAndFill);
  Runs().clear();
  PaintScreen(BackBuffer);
  SetTextLayer(nullptr);
  EXPECT_EQ(FindRun("3MIN ATTACK    002840 03:00 12-18 10:04")->colour.g, 80);
  EXPECT_NE(FindRun("Delete again: remove this replay"), nullptr);
}

}  // namespace
