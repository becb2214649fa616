// The paint dispatch and the values it hands to the drawing: a black background under
// every screen, nothing at all while the title is due, the rise offset, the results
// greying and dimming, the pause screen that hides the field and stands still, and a play
// frame painted again that looks the same and changes nothing.
#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

#include "draw/field_draw.h"
#include "draw/paint.h"
#include "draw/sheets.h"
#include "flow/play.h"
#include "ports/ports.h"
#include "recording_text.h"
#include "support/flow_support.h"

namespace {

constexpr uint32_t SENTINEL = 0x123456;  // a colour no screen paints

void FillSentinel() {
  for (int32_t i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i) BackBuffer.pixels[i] = SENTINEL;
}
int32_t SentinelPixels() {
  int32_t n = 0;
  for (int32_t i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i)
    n += BackBuffer.pixels[i] == SENTINEL ? 1 : 0;
  return n;
}

TEST(PaintScreen, EveryScreenStartsFromBlackAndTheDueTitleKeepsThePicture) {
  struct Case {
    int32_t phase, results, untouched;
  };
  const Case cases[] = {
      {0, 0, 0},
      {0, -1, 0},
      {1, 0, 0},
      {1, 1, 0},
      {1, 122, 0},
      {1, 124, 0},
      {1, -1, SCREEN_WIDTH * SCREEN_HEIGHT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.phase << " " << c.results);
    flowtest::ResetAll();
    StartGame();  // a field for the play and results screens
    Game.screenPhase = c.phase;
    Game.resultsCounter = c.results;
    FillSentinel();
    PaintScreen(BackBuffer);
    EXPECT_EQ(SentinelPixels(), c.untouched);
  }
}

TEST(PaintValues, RiseOffsetGlidesUpOneRow) {
  struct Case {
    int32_t counter, frames, offset;
  };
  const Case cases[] = {{0, 20, 0},   {10, 20, 23}, {19, 20, 30 - 30 / 400},
                        {20, 20, 30}, {21, 20, 0},  {5, 10, 23},
                        {0, 1, 0},    {1, 1, 30}};
  for (const Case& c : cases) {
    RiseState.riseCounter = c.counter;
    RiseState.riseFrames = c.frames;
    EXPECT_EQ(RiseOffset(), c.offset) << c.counter << "/" << c.frames;
  }
}

TEST(PaintValues, ResultsGreyOneRowPer5FramesAndDimAfterFrame71) {
  struct Case {
    int32_t n, grey, brightness;
  };
  const Case cases[] = {{1, 0, -1},      {4, 0, -1},      {5, 1, -1},
                        {71, 14, -1},    {72, 14, -2},    {96, 19, -64},
                        {120, 24, -125}, {121, 24, -128}, {124, 24, -128}};
  for (const Case& c : cases) {
    EXPECT_EQ(ResultsGreyRows(c.n), c.grey) << c.n;
    EXPECT_EQ(ResultsBrightness(c.n), c.brightness) << c.n;
  }
}

// ---- the pause screen ------------------------------------------------------------------

std::vector<uint32_t> Picture() {
  return std::vector<uint32_t>(BackBuffer.pixels, BackBuffer.pixels + SCREEN_WIDTH * SCREEN_HEIGHT);
}

// A busy ENDLESS game paused: a ring waiting with its popup, a rotation under way, panels
// in the top rows (the warning), then P.
void BusyPausedGame() {
  flowtest::ResetAll();
  flowtest::StartMode(MODE_ENDLESS);
  flowtest::Frame();
  flowtest::CloseRingA();
  for (int32_t c = 0; c < 3; ++c) TheField.panels[CellIndex(c, 0)] = 1;
  flowtest::Frame({VK_P_CODE});
  ASSERT_TRUE(GamePaused());
  ASSERT_LT(Game.vanishWait, VANISH_WAIT);
  ASSERT_LT(TheField.rotFrames, TheField.rotLength);
}

class PauseScreen : public ::testing::Test {
 protected:
  void SetUp() override { SetTextLayer(screens_test::RecordRun); }
  void TearDown() override {
    SetTextLayer(nullptr);
    ResetProgram();
  }
  // Paints the current state; the text runs it drew and the sounds it sent come with it.
  std::vector<uint32_t> Paint() {
    screens_test::Runs().clear();
    fakes::SoundLog().clear();
    FillSentinel();
    PaintScreen(BackBuffer);
    return Picture();
  }
};

TEST_F(PauseScreen, ShowsTheGridThePanelAndPauseButNothingOfTheField) {
  BusyPausedGame();
  const std::vector<uint32_t> paused = Paint();
  EXPECT_EQ(SentinelPixels(), 0) << "painted from black like every screen";
  EXPECT_TRUE(fakes::SoundLog().empty()) << "no warning sound from a paused game";
  std::vector<std::string> texts;
  for (const screens_test::TextCall& r : screens_test::Runs()) texts.push_back(r.text);
  const std::vector<std::string> expected = {"000000",      "SPEED : 001",
                                             "PANEL : 001", "LEVEL : 001",
                                             "ENDLESS",     "Rec-000000",
                                             "00 : 00  ",   "---0000  ",
                                             "PAUSE",       "P: continue   Esc: abandon the game"};
  EXPECT_EQ(texts, expected) << "the score and the side panel, no popup and no warning";
  const screens_test::TextCall* label = screens_test::Find("PAUSE");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->height, 32);
  EXPECT_EQ(label->advance, 16);
  EXPECT_EQ(label->x + 5 * 16 / 2, SCREEN_WIDTH / 2) << "centred on the field";
  EXPECT_EQ(label->y + 16, FIELD_TOP_Y + CELL_PIXELS * ACTIVE_ROWS / 2);
  EXPECT_EQ(label->bold, 1);

  // Nothing of the field shows: with every cell, mark, cursor, rotation and popup changed
  // the picture stays the same, and it is not the play screen's.
  flowtest::LoadField(flowtest::TWO_OPEN_RINGS);
  for (int32_t i = 0; i < FIELD_COLUMNS * FIELD_ROWS; i += 3) TheField.marks[i] = MARK_RING;
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c) TheField.overflow[c] = TheField.incoming[c] = 1;
  flowtest::PutCursor(0, 10);
  TheField.rotFrames = 1;
  ScorePopups[0].x = 150;
  Game.glowLevel = 8000;
  RiseState.riseCounter = 10;
  EXPECT_EQ(Paint(), paused) << "the paused picture shows something of the field";
  ResetFrameLoop();  // the same state, no longer paused: the play screen
  EXPECT_NE(Paint(), paused);
}

// Under "PAUSE", inside the two rows the label stands on: how to go on and how to abandon,
// with the controller's buttons while one is connected; centred, on black cells.
TEST_F(PauseScreen, HintsNameTheKeysAndTheControllersButtonsUnderTheLabel) {
  BusyPausedGame();
  const struct {
    bool controller;
    const char* text;
  } cases[] = {{false, "P: continue   Esc: abandon the game"},
               {true, "P, Start: continue   Esc, Back: abandon the game"}};
  for (const auto& c : cases) {
    SetControllerPresence(c.controller ? ControllerPresence([] { return true; }) : nullptr);
    Paint();
    const screens_test::TextCall* hint = screens_test::Find(c.text);
    ASSERT_NE(hint, nullptr) << c.text;
    EXPECT_EQ(hint->utf8, 1) << "a text of the catalogue";
    EXPECT_EQ(hint->opaque, 1);
    EXPECT_EQ(hint->x * 2 + static_cast<int32_t>(std::strlen(c.text)) * hint->advance, SCREEN_WIDTH)
        << "centred";
    const screens_test::TextCall* label = screens_test::Find("PAUSE");
    ASSERT_NE(label, nullptr);
    EXPECT_GE(hint->y, label->y + label->height) << "below the label";
    EXPECT_LE(hint->y + hint->height, FIELD_TOP_Y + CELL_PIXELS * 7) << "above row 7";
  }
  SetControllerPresence(nullptr);
}

TEST_F(PauseScreen, APausedGamePresentsTheSamePictureEveryFrame) {
  BusyPausedGame();
  const std::vector<uint32_t> first = Paint();
  for (int32_t frame = 0; frame < 120; ++frame) {
    flowtest::Frame(frame % 3 == 0 ? std::initializer_list<int32_t>{VK_Z_CODE, VK_X_CODE}
                                   : std::initializer_list<int32_t>{});
    ASSERT_TRUE(GamePaused());
    ASSERT_EQ(Paint(), first) << "paused frame " << frame;
  }
  flowtest::Frame({VK_P_CODE});  // resumed: the play screen is back and moves on
  ASSERT_FALSE(GamePaused());
  const std::vector<uint32_t> playing = Paint();
  EXPECT_NE(playing, first);
  flowtest::Frame();
  EXPECT_NE(Paint(), playing);
}

// Resuming from a pause the window asked for paints the last play frame a second time.
TEST_F(PauseScreen, APlayFramePaintedAgainLooksTheSameSoundsNothingAndMovesNoSprite) {
  LoadSheets();  // the outline's sprites show
  flowtest::ResetAll();
  flowtest::StartMode(MODE_ENDLESS);
  flowtest::Frame();
  flowtest::CloseRingA();                // its outline and bursts are drawn while it waits
  TheField.panels[CellIndex(6, 0)] = 1;  // and the warning shows
  while (Game.frameCount % 25 != 0) flowtest::Frame();
  const uint32_t before = SpriteVariantState();
  const std::vector<uint32_t> first = Paint();
  EXPECT_EQ(fakes::SoundLog(), (std::vector<std::string>{"play wrn from 0"}));
  const uint32_t after = SpriteVariantState();
  EXPECT_NE(after, before) << "the sprites took their variants";
  for (int32_t again = 0; again < 3; ++again) {
    EXPECT_EQ(Paint(), first) << "paint " << again + 2 << " of the frame";
    EXPECT_TRUE(fakes::SoundLog().empty()) << "the warning restarts once a frame";
    EXPECT_EQ(SpriteVariantState(), after);
  }
  flowtest::Frame();  // the next frame's sprites go on from there
  Paint();
  const uint32_t next = SpriteVariantState();
  EXPECT_NE(next, after);
  SetSpriteVariantState(after);
  Paint();
  EXPECT_EQ(SpriteVariantState(), next) << "the next frame started where the first paint ended";
}

}  // namespace
