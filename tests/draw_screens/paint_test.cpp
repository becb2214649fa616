// The paint dispatch and the values it hands to the drawing: a black background under
// every screen, nothing at all while the title is due, the rise offset and the results
// greying and dimming.
#include <gtest/gtest.h>

#include "draw/paint.h"
#include "flow/play.h"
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
      {0, 0, 0}, {0, -1, 0}, {1, 0, 0}, {1, 1, 0}, {1, 122, 0}, {1, 124, 0},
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
  const Case cases[] = {{0, 20, 0}, {10, 20, 23}, {19, 20, 30 - 30 / 400}, {20, 20, 30},
                        {21, 20, 0}, {5, 10, 23}, {0, 1, 0}, {1, 1, 30}};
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
  const Case cases[] = {{1, 0, -1},    {4, 0, -1},    {5, 1, -1},    {71, 14, -1},
                        {72, 14, -2},  {96, 19, -64}, {120, 24, -125}, {121, 24, -128},
                        {124, 24, -128}};
  for (const Case& c : cases) {
    EXPECT_EQ(ResultsGreyRows(c.n), c.grey) << c.n;
    EXPECT_EQ(ResultsBrightness(c.n), c.brightness) << c.n;
  }
}

}  // namespace
