// Whole games under random keys in every mode, one after another through the frame loop:
// the state keeps its ranges on every frame and nothing is allocated on the way.
#include <gtest/gtest.h>

#include <cstdio>

#include "modes/mode_table.h"
#include "support/alloc_count.h"
#include "support/flow_support.h"
#include "support/random_keys.h"

namespace {

constexpr int32_t FRAMES_PER_MODE = 100000;  // 2000 s of play at 50 frames per second

// The test's own non-allocating doors (the shared fakes record into vectors).
int64_t soundCount = 0;
void CountSound(const char*) { ++soundCount; }
fakes::KeyDice dice{1};

// On the title only 'Z' flickers, so the mode under test stays selected; in a game every
// key flips now and then, Escape rarely so that most games end by overflow.
void ShuffleKeys(bool longGame) {
  int32_t* held = fakes::RandomHeld();
  if (Game.screenPhase == 0) {
    for (int32_t k = 0; k < 256; ++k) held[k] = 0;
    held[VK_Z_CODE] = static_cast<int32_t>(dice.Roll() & 1);
    return;
  }
  fakes::FlipGameKeys(dice, 300);
  held[VK_ESCAPE_CODE] = dice.OneIn(longGame ? 30000 : 4000) ? 1 : 0;
}

// In every other game a helping hand keeps the top rows empty while nothing waits to
// vanish, so the game runs through hundreds of rises and the late progression.
void KeepTopClear() {
  if (Game.screenPhase != 1 || Game.resultsCounter != 0 || Game.vanishWait <= 175) return;
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c)
    for (int32_t r = 0; r < 3; ++r) TheField.panels[CellIndex(c, r)] = 0;
}

struct Broken {
  const char* what = nullptr;
  int32_t frame = 0;
};

void Check(Broken& broken, bool ok, const char* what, int32_t frame) {
  if (!ok && broken.what == nullptr) broken = Broken{what, frame};
}

void CheckFrame(Broken& b, int32_t mode, int32_t frame, int32_t countBefore, int32_t resultsBefore,
                int32_t phaseBefore) {
  Check(b, Game.score >= 0 && Game.score <= 999999, "score 0..999999", frame);
  Check(b, Game.clearCounter == 0 || (Game.clearCounter >= 2 && Game.clearCounter <= 50),
        "clearCounter 0 or 2..50", frame);
  if (Game.screenPhase == 0) return;
  Check(b, Game.resultsCounter >= 0 && Game.resultsCounter <= 124, "resultsCounter 0..124", frame);
  // A play frame ran exactly when the game was still playing before this frame.
  const bool played = phaseBefore == 0 || resultsBefore == 0;
  const int32_t expected = phaseBefore == 0 ? 1 : countBefore + (played ? 1 : 0);
  Check(b, Game.frameCount == expected, "one play frame while resultsCounter is 0", frame);
  Check(b, Game.mode == mode, "mode kept through the game", frame);
  const bool full = mode == MODE_FULL;
  Check(b, full ? (Game.speed >= 100 && Game.speed <= 200) : (Game.speed >= 0 && Game.speed <= 100),
        "SPEED range", frame);
  Check(b, full ? Game.panel == 0 : (Game.panel >= 0 && Game.panel <= 100), "PANEL range", frame);
  Check(b, Game.level == (Game.speed + Game.panel) / 2, "LEVEL", frame);
  Check(b, Game.vanishWait >= 0 && Game.pendingScore >= 0 && Game.glowLevel >= 0,
        "wait and pending chain", frame);
  Check(b, Game.vanishWait <= 175 || (Game.pendingScore == 0 && Game.chainCount == 0),
        "nothing pending once the wait is over", frame);
  Check(b,
        TheField.cursorX >= 0 && TheField.cursorX <= 5 && TheField.cursorY >= 0 &&
            TheField.cursorY <= 10,
        "cursor", frame);
}

class RandomPlay : public testing::TestWithParam<int32_t> {};

TEST_P(RandomPlay, KeepsEveryInvariantAndNeverAllocates) {
  const int32_t mode = GetParam();
  flowtest::ResetAll(1000 + static_cast<uint32_t>(mode));
  fakes::UseRandomKeys();
  SetSoundSink(CountSound);
  fakes::UseFreeRunningClock();
  flowtest::OpenAllModes();
  Game.titleSelection = mode;
  dice = fakes::KeyDice{7 + static_cast<uint32_t>(mode)};
  soundCount = 0;

  Broken broken;
  int32_t games = 0;
  int32_t endings = 0;
  int32_t maxUpline = 0;
  const int64_t newBefore = flowtest::NewCalls();
  for (int32_t frame = 0; frame < FRAMES_PER_MODE; ++frame) {
    const int32_t countBefore = Game.frameCount;
    const int32_t resultsBefore = Game.resultsCounter;
    const int32_t phaseBefore = Game.screenPhase;
    const bool longGame = games % 2 == 1;
    ShuffleKeys(longGame);
    if (longGame) KeepTopClear();
    RunToPacePoint();
    PaceFrame();
    if (phaseBefore == 0 && Game.screenPhase == 1) ++games;
    if (phaseBefore == 1 && resultsBefore == 0 && Game.resultsCounter > 0) ++endings;
    CheckFrame(broken, mode, frame, countBefore, resultsBefore, phaseBefore);
    if (Game.upline > maxUpline) maxUpline = Game.upline;
  }
  const int64_t newCalls = flowtest::NewCalls() - newBefore;

  EXPECT_EQ(broken.what, nullptr) << broken.what << " at frame " << broken.frame;
  EXPECT_EQ(newCalls, 0) << "operator new called while playing";
  EXPECT_GE(games, 2) << "several whole games";
  EXPECT_GE(endings, 1) << "at least one game over with results";
  // 100LINE ATTACK ends at its 100th rise; every other mode gets past rise 250.
  EXPECT_GE(maxUpline, mode == MODE_100LINE ? 100 : 250) << "a game reached the late progression";
  EXPECT_GT(soundCount, 0);
  EXPECT_EQ(fakes::FreeClockNow() - 1, static_cast<uint32_t>(FRAMES_PER_MODE - 1) * 20u)
      << "with no work time every frame after the first waits 20 ms";
  std::printf("mode %d: %d games, %d game overs, up to %d rises\n", mode, games, endings,
              maxUpline);
}

INSTANTIATE_TEST_SUITE_P(EveryMode, RandomPlay, testing::Range(0, MODE_COUNT));

}  // namespace
