// HOW TO PLAY on the screen, through the recording text layer and the back buffer: the
// lesson's field drawn by the play screen's own field drawing, the marked cell, the header,
// caption and formula in their places as texts of the catalogue, "GAME OVER" when the
// lesson's game ends, and the page that lists every key and each mode's goal.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "draw/field_draw.h"
#include "draw/paint.h"
#include "draw/screens.h"
#include "field/field.h"
#include "flow/frame_loop.h"
#include "flow/how_to_play.h"
#include "recording_text.h"
#include "support/flow_support.h"

namespace {

using flowtest::Frame;

// Copies the pixels out of the shared back buffer, so a picture kept by a test stays as it was
// when the next paint overwrites the buffer.
std::vector<uint32_t> Picture() {
  return std::vector<uint32_t>(BackBuffer.pixels, BackBuffer.pixels + SCREEN_WIDTH * SCREEN_HEIGHT);
}

class HowToPlayScreen : public ::testing::Test {
 protected:
  // F1 opens HOW TO PLAY on its first lesson, page 0. The frames without keys on either side make
  // F1 a single press that is already released when a test begins.
  void SetUp() override {
    flowtest::ResetAll();
    SetTextLayer(screens_test::RecordRun);
    Frame();
    Frame({VK_F1_CODE});
    Frame();
  }
  // The text layer and the program state are global, so both are put back here and the next test
  // does not inherit them.
  void TearDown() override {
    SetTextLayer(nullptr);
    ResetProgram();
  }
  // The recorded runs are emptied first, so a later Find or Count sees only the texts of the
  // latest paint.
  std::vector<uint32_t> Paint() {
    screens_test::Runs().clear();
    PaintScreen(BackBuffer);
    return Picture();
  }
};

// The field, its grid and the cursor are what the play screen draws for the same field.
TEST_F(HowToPlayScreen, TheLessonsFieldIsThePlayScreensFieldDrawing) {
  // Pages count from 0 while the header counts from 1, so these are lessons 2 and 5. Page 0 has a
  // gold target frame of its own.
  for (int32_t page : {1, 4}) {
    SCOPED_TRACE(page);
    LoadLesson(page);
    Frame();
    // The lesson must be copied before the next line blacks the buffer, because the reference
    // picture is drawn into the same pixels.
    const std::vector<uint32_t> lesson = Paint();
    FillRect(BackBuffer, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, Colour{0, 0, 0});
    DrawRotationFlash(BackBuffer, RiseOffset());
    DrawGridLines(BackBuffer, RiseOffset(), 0);
    DrawField(BackBuffer, RiseOffset());
    int32_t differ = 0, lit = 0;
    // Only the field's own area is compared, so the caption above it and the text below it play no
    // part. The bound also leaves out the lowest pixel row of the last cell row.
    for (int32_t y = FIELD_TOP_Y; y < FIELD_TOP_Y + CELL_PIXELS * FIELD_ROWS - 1; ++y)
      for (int32_t x = FIELD_LEFT_X; x < FIELD_RIGHT_X; ++x) {
        differ += lesson[y * SCREEN_WIDTH + x] != BackBuffer.pixels[y * SCREEN_WIDTH + x] ? 1 : 0;
        lit += (lesson[y * SCREEN_WIDTH + x] & 0xFFFFFF) != 0 ? 1 : 0;
      }
    EXPECT_EQ(differ, 0);
    // Two black pictures would match as well, so this makes sure that the comparison above had
    // something to compare.
    EXPECT_GT(lit, 2000) << "panels and grid are drawn";
  }
}

TEST_F(HowToPlayScreen, TheFirstLessonMarksItsTargetCell) {
  Paint();
  const uint32_t gold = PackColour(Colour{255, 224, 64});
  // The target is the cell in column 3, row 8, both counted from 0.
  const int32_t left = FIELD_LEFT_X + CELL_PIXELS * 3, top = FIELD_TOP_Y + CELL_PIXELS * 8;
  for (int32_t i = 0; i < CELL_PIXELS; ++i) {
    EXPECT_EQ(BackBuffer.pixels[top * SCREEN_WIDTH + left + i], gold) << i;
    EXPECT_EQ(BackBuffer.pixels[(top + i) * SCREEN_WIDTH + left], gold) << i;
    // The bottom edge lies on the cell's last pixel row, so the frame stays inside its cell.
    EXPECT_EQ(BackBuffer.pixels[(top + CELL_PIXELS - 1) * SCREEN_WIDTH + left + i], gold) << i;
  }
  LoadLesson(1);
  Paint();
  EXPECT_NE(BackBuffer.pixels[top * SCREEN_WIDTH + left + 10], gold) << "only the first lesson";
}

TEST_F(HowToPlayScreen, HeaderCaptionAndStatusAreCatalogueTextsAboveTheField) {
  struct Step {
    const char* keys;  // pressed before painting
    const char* status;
  };
  Paint();
  const screens_test::TextCall* caption = screens_test::Find(LessonPlans[0].caption);
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->utf8, 1);
  EXPECT_EQ(caption->wordBreak, 1);
  EXPECT_EQ(caption->clipBottom, FIELD_TOP_Y) << "the caption stays above the field";
  // The caption's clip box is exactly as tall as its allowed number of lines, so a change to the
  // text height or to the line count must keep the two in step.
  EXPECT_EQ(caption->height * LESSON_CAPTION_LINES, caption->clipBottom - caption->clipTop);
  EXPECT_NE(screens_test::Find("HOW TO PLAY 1/6"), nullptr);
  EXPECT_NE(screens_test::Find("Esc: title"), nullptr);
  // One letter is one key press, and together they solve the first lesson: four down, two left,
  // rotate, right, up, rotate.
  for (char k : std::string("DDDDLLZRUZ")) {
    const int32_t key = k == 'D'   ? VK_DOWN_CODE
                        : k == 'L' ? VK_LEFT_CODE
                        : k == 'R' ? VK_RIGHT_CODE
                        : k == 'U' ? VK_UP_CODE
                                   : VK_Z_CODE;
    Frame({key});
    // A frame without keys lets the key go, so that the repeated D and L count as separate
    // presses.
    Frame();
  }
  Paint();
  const screens_test::TextCall* done = screens_test::Find("Well done!   Z: next   Esc: title");
  ASSERT_NE(done, nullptr);
  // The text has 33 characters, so its end is x plus 33 advances, 4 pixels short of the screen's
  // right edge. Changing the wording means changing the 33.
  EXPECT_EQ(done->x + 33 * done->advance, SCREEN_WIDTH - 4) << "right-aligned";
  // With the lesson solved, Z turns to the next page.
  Frame({VK_Z_CODE});
  Frame();
  Paint();
  EXPECT_NE(screens_test::Find("HOW TO PLAY 2/6"), nullptr);
  EXPECT_NE(screens_test::Find(LessonPlans[1].caption), nullptr);
}

TEST_F(HowToPlayScreen, TheChainShowsTheScoreFormulaWithItsNumbers) {
  LoadLesson(3);
  Paint();
  EXPECT_EQ(screens_test::Count("(corners + 3 x enclosed) x (ring panels - 4) x 10"), 0)
      << "no formula before a ring";
  // The chain's numbers are set by hand instead of being played. They give (8 + 3 x 1) x (14 - 4)
  // x 10 = 11 x 10 x 10 = 1100, the value the text must end with.
  Lessons.chainRings = 14;
  Lessons.chainCorners = 8;
  Lessons.chainEnclosed = 1;
  Lessons.chainValue = (8 + 3) * (14 - 4) * 10;
  Paint();
  EXPECT_NE(screens_test::Find("(corners + 3 x enclosed) x (ring panels - 4) x 10"), nullptr);
  const screens_test::TextCall* numbers =
      screens_test::Find("= (8 + 3 x 1) x (14 - 4) x 10 = 1100");
  ASSERT_NE(numbers, nullptr);
  EXPECT_GE(numbers->y, FIELD_TOP_Y + CELL_PIXELS * FIELD_ROWS) << "below the rising row";
  EXPECT_LE(numbers->y + numbers->height, SCREEN_HEIGHT);
}

TEST_F(HowToPlayScreen, TheLastLessonsGameEndsWithGameOver) {
  LoadLesson(5);
  Paint();
  EXPECT_EQ(screens_test::Count("GAME OVER"), 0);
  Frame({VK_X_CODE});
  for (int32_t f = 0; f < 30; ++f) Frame();
  ASSERT_EQ(Lessons.over, 1);
  const std::vector<uint32_t> over = Paint();
  EXPECT_NE(screens_test::Find("GAME OVER"), nullptr);
  // X and Left take turns, so each frame brings a key that was up in the frame before. None of
  // these presses may change the picture.
  for (int32_t f = 0; f < 50; ++f) Frame({f % 2 ? VK_LEFT_CODE : VK_X_CODE});
  EXPECT_EQ(Paint(), over) << "the ended game stands still";
}

TEST_F(HowToPlayScreen, TheKeysPageListsEveryKeyAndEachModesGoal) {
  // The keys page is reached as a player reaches it: the last lesson's game runs to its end, then
  // Z turns the page.
  LoadLesson(5);
  Frame({VK_X_CODE});
  for (int32_t f = 0; f < 30; ++f) Frame();
  Frame({VK_Z_CODE});
  ASSERT_EQ(Lessons.page, KEYS_PAGE);
  Paint();
  const char* lines[32];
  const int32_t n = KeysPageLines(lines, 32);
  EXPECT_EQ(n, 19);
  int32_t lastY = 0;
  for (int32_t i = 0; i < n; ++i) {
    const screens_test::TextCall* line = screens_test::Find(lines[i]);
    ASSERT_NE(line, nullptr) << lines[i];
    // Each line must start lower than the one before, which also keeps two lines from sharing a
    // row.
    EXPECT_GT(line->y, lastY) << lines[i];
    EXPECT_LE(line->y + line->height, SCREEN_HEIGHT);
    lastY = line->y;
  }
  // Every key the game reads, and every mode's name, is on the page.
  std::string all;
  // The line break between entries keeps a word from being found across the end of one line and
  // the start of the next.
  for (int32_t i = 0; i < n; ++i) all += std::string(lines[i]) + "\n";
  for (const char* word :
       {"Arrow",        "Z,",           "X,",           "C,",          "P,",
        "Esc",          "F1",           "R ",           "F11",         "Start",
        "Back",         "D-pad",        "ENDLESS",      "3MIN ATTACK", "100LINE ATTACK",
        "PANEL ATTACK", "SPEED ATTACK", "BRAIN ATTACK", "BIGRING",     "FULL",
        "ULTIMATE"})
    EXPECT_NE(all.find(word), std::string::npos) << word;
  EXPECT_NE(screens_test::Find("Z, Esc: back to the title"), nullptr);
}

}  // namespace
