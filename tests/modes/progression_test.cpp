// SPEED and PANEL curves of every mode over 300 rises, LEVEL, the goals with their clear
// sound, and the end tests.
#include "modes/progression.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "field/field.h"
#include "game/game_state.h"
#include "modes/mode_table.h"
#include "program/program.h"
#include "support/fakes.h"

namespace {

struct Pair {
  int32_t speed, panel;
};

// The curves in closed form, counted from the start pair with one step per rise.
Pair Curve(int32_t mode, int32_t r) {
  using std::min;
  switch (mode) {
    case MODE_ENDLESS:
      return {min(1 + r / 3, 80), min(1 + r / 2, 80)};
    case MODE_3MIN:
      return {min(1 + r, 100), min(1 + r, 100)};
    case MODE_100LINE:
      return {min(1 + r / 4, 100), min(1 + r / 4, 100)};
    case MODE_PANEL_ATTACK: {
      const int32_t p = min(80 + r / 4, 100);
      return {p < 100 ? 1 : min(r - 78, 100), p};
    }
    case MODE_SPEED_ATTACK: {
      const int32_t s = min(50 + r / 2, 100);
      return {s, s < 100 ? 1 : min(r - 98, 100)};
    }
    case MODE_BRAIN:
      return {r < 150 ? 0 : min(r - 149, 100), min(1 + r, 100)};
    case MODE_BIGRING:
      return {min(40 + r / 4, 100), min(40 + r / 6, 100)};
    case MODE_FULL:
      return {min(100 + r / 2, 200), 0};
    default: {
      const int32_t v = r < 100 ? 80 + r / 5 : (r < 150 ? 99 : 100);
      return {v, v};
    }
  }
}

// Rise count at which each mode's goal is met with no score at all; -1 for score goals.
const int32_t ClearRise[MODE_COUNT] = {-1, -1, 100, 80, 60, 99, -1, -1, 150};

// A game of the mode as it stands before its first rise, after a game ended at rise 0.
void StartAt(int32_t mode) {
  ResetProgram();
  Game.mode = mode;
  Game.speed = ModeTable[mode].startSpeed;
  Game.panel = ModeTable[mode].startPanel;
  lastProgressRise = 0;
}

int32_t ClearSounds() {
  return static_cast<int32_t>(
      std::count(fakes::SoundLog().begin(), fakes::SoundLog().end(), "play clear from 0"));
}

// One play frame's share of this module: the step, LEVEL and the clear bookkeeping.
void Frame() {
  AdvanceProgression();
  ComputeLevel();
  if (AnnounceModeClear()) Game.clearCounter = 2;
}

}  // namespace

TEST(Progression, CurvesOfEveryModeOverThreeHundredRises) {
  for (int32_t m = 0; m < MODE_COUNT; ++m) {
    SCOPED_TRACE(ModeTable[m].name);
    fakes::RecordSounds();
    StartAt(m);
    int32_t clearedAt = -1;
    for (int32_t r = 0; r <= 300; ++r) {
      Game.upline = r;
      for (int32_t f = 0; f < 3; ++f) {  // frames without a rise change nothing
        Frame();
        if (Game.clearCounter != 0 && clearedAt < 0) clearedAt = r;
      }
      const Pair want = Curve(m, r);
      ASSERT_EQ(want.speed, Game.speed) << "SPEED at rise " << r;
      ASSERT_EQ(want.panel, Game.panel) << "PANEL at rise " << r;
      ASSERT_EQ((want.speed + want.panel) / 2, Game.level) << "LEVEL at rise " << r;
    }
    EXPECT_EQ(ClearRise[m], clearedAt);
    EXPECT_EQ(ClearRise[m] < 0 ? 0 : 1, ClearSounds());
    EXPECT_EQ(300, lastProgressRise);
  }
}

// Landmarks of the curves, worked out by hand.
TEST(Progression, Landmarks) {
  struct Case {
    int32_t mode, rise, speed, panel;
  } const cases[] = {
      {MODE_ENDLESS, 157, 53, 79},      {MODE_ENDLESS, 158, 53, 80},
      {MODE_ENDLESS, 236, 79, 80},      {MODE_ENDLESS, 237, 80, 80},
      {MODE_ENDLESS, 300, 80, 80},      {MODE_3MIN, 99, 100, 100},
      {MODE_100LINE, 100, 26, 26},      {MODE_PANEL_ATTACK, 79, 1, 99},
      {MODE_PANEL_ATTACK, 80, 2, 100},  {MODE_PANEL_ATTACK, 178, 100, 100},
      {MODE_SPEED_ATTACK, 60, 80, 1},   {MODE_SPEED_ATTACK, 99, 99, 1},
      {MODE_SPEED_ATTACK, 100, 100, 2}, {MODE_SPEED_ATTACK, 198, 100, 100},
      {MODE_BRAIN, 99, 0, 100},         {MODE_BRAIN, 149, 0, 100},
      {MODE_BRAIN, 150, 1, 100},        {MODE_BRAIN, 249, 100, 100},
      {MODE_FULL, 100, 150, 0},         {MODE_FULL, 200, 200, 0},
      {MODE_FULL, 201, 200, 0},         {MODE_ULTIMATE, 94, 98, 98},
      {MODE_ULTIMATE, 95, 99, 99},      {MODE_ULTIMATE, 100, 99, 99},
      {MODE_ULTIMATE, 105, 99, 99},     {MODE_ULTIMATE, 149, 99, 99},
      {MODE_ULTIMATE, 150, 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << ModeTable[c.mode].name << " rise " << c.rise);
    StartAt(c.mode);
    for (int32_t r = 1; r <= c.rise; ++r) {
      Game.upline = r;
      AdvanceProgression();
    }
    EXPECT_EQ(c.speed, Game.speed);
    EXPECT_EQ(c.panel, Game.panel);
  }
}

TEST(Progression, FirstFrameStepsOnceAfterAGameThatEndedAboveRiseZero) {
  StartAt(MODE_ENDLESS);
  lastProgressRise = 57;  // the previous game ended at rise 57
  AdvanceProgression();
  EXPECT_EQ(2, Game.speed);  // rise 0 is a multiple of both periods
  EXPECT_EQ(2, Game.panel);
  EXPECT_EQ(0, lastProgressRise);
  AdvanceProgression();  // the second frame at rise 0 takes no further step
  EXPECT_EQ(2, Game.speed);

  StartAt(MODE_FULL);
  lastProgressRise = 12;
  AdvanceProgression();
  EXPECT_EQ(101, Game.speed);  // only FULL's own growth passes 100
  EXPECT_EQ(0, Game.panel);

  StartAt(MODE_ENDLESS);  // after a game that ended at rise 0: nothing moves
  AdvanceProgression();
  EXPECT_EQ(1, Game.speed);
  EXPECT_EQ(1, Game.panel);
}

TEST(ModeClear, GoalsAtTheirBoundaries) {
  enum What { SCORE, SPEED, PANEL, LEVEL, UPLINE };
  struct Case {
    int32_t mode;
    What what;
    int32_t value;
    int32_t cleared;
  } const cases[] = {
      {MODE_ENDLESS, SCORE, 9999, 0},     {MODE_ENDLESS, SCORE, 10000, 1},
      {MODE_3MIN, SCORE, 4999, 0},        {MODE_3MIN, SCORE, 5000, 1},
      {MODE_100LINE, UPLINE, 99, 0},      {MODE_100LINE, UPLINE, 100, 1},
      {MODE_100LINE, UPLINE, 101, 0},     {MODE_PANEL_ATTACK, PANEL, 99, 0},
      {MODE_PANEL_ATTACK, PANEL, 100, 1}, {MODE_SPEED_ATTACK, SPEED, 79, 0},
      {MODE_SPEED_ATTACK, SPEED, 80, 1},  {MODE_SPEED_ATTACK, SPEED, 81, 0},
      {MODE_BRAIN, PANEL, 99, 0},         {MODE_BRAIN, PANEL, 100, 1},
      {MODE_BIGRING, SCORE, 29999, 0},    {MODE_BIGRING, SCORE, 30000, 1},
      {MODE_FULL, SCORE, 99999, 0},       {MODE_FULL, SCORE, 100000, 1},
      {MODE_FULL, LEVEL, 100, 0},         {MODE_ULTIMATE, LEVEL, 99, 0},
      {MODE_ULTIMATE, LEVEL, 100, 1},     {MODE_ULTIMATE, SCORE, 999999, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << ModeTable[c.mode].name << " " << c.what << "=" << c.value);
    fakes::RecordSounds();
    StartAt(c.mode);
    Game.speed = Game.panel = Game.level = 0;
    int32_t* field[] = {&Game.score, &Game.speed, &Game.panel, &Game.level, &Game.upline};
    *field[c.what] = c.value;
    EXPECT_EQ(c.cleared, AnnounceModeClear());
    EXPECT_EQ(c.cleared, ClearSounds());
  }
}

TEST(ModeClear, ClearSoundOncePerGame) {
  fakes::RecordSounds();
  for (int32_t game = 1; game <= 2; ++game) {
    StartAt(MODE_ENDLESS);
    for (int32_t score : {5000, 10000, 20000, 9000, 40000}) {
      Game.score = score;
      Frame();
      if (Game.clearCounter != 0 && Game.clearCounter < 50) ++Game.clearCounter;
    }
    EXPECT_NE(0, Game.clearCounter);
    EXPECT_EQ(game, ClearSounds());
  }
  EXPECT_EQ(2u, fakes::SoundLog().size());
}

TEST(GameEnd, OverflowEndsEveryMode) {
  for (int32_t m = 0; m < MODE_COUNT; ++m) {
    SCOPED_TRACE(ModeTable[m].name);
    for (int32_t c = 0; c < FIELD_COLUMNS; ++c) {
      StartAt(m);
      EXPECT_EQ(0, CheckGameEnd(176));
      TheField.overflow[c] = 1;
      EXPECT_EQ(1, CheckGameEnd(176)) << "column " << c;
    }
  }
}

TEST(GameEnd, ModeLimits) {
  struct Case {
    int32_t mode, frameCount, upline, score, vanishWait, ends;
  } const cases[] = {
      {MODE_3MIN, 8999, 0, 0, 176, 0},
      {MODE_3MIN, 9000, 0, 0, 175, 0},
      {MODE_3MIN, 9000, 0, 0, 176, 1},
      {MODE_3MIN, 12000, 0, 0, 40, 0},
      {MODE_3MIN, 12000, 0, 0, 176, 1},
      {MODE_100LINE, 0, 99, 0, 176, 0},
      {MODE_100LINE, 0, 100, 0, 176, 1},
      {MODE_FULL, 0, 30, 99999, 176, 0},
      {MODE_FULL, 0, 30, 100000, 176, 1},
      {MODE_ENDLESS, 90000, 500, 999999, 176, 0},
      {MODE_BIGRING, 90000, 100, 999999, 176, 0},
      {MODE_ULTIMATE, 9000, 100, 100000, 176, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << ModeTable[c.mode].name << " frame " << c.frameCount
                                    << " wait " << c.vanishWait);
    StartAt(c.mode);
    Game.frameCount = c.frameCount;
    Game.upline = c.upline;
    Game.score = c.score;
    EXPECT_EQ(c.ends, CheckGameEnd(c.vanishWait));
  }
}

// The time runs out while a ring waits: the game goes on until that ring has vanished.
TEST(GameEnd, ThreeMinutesWaitForTheLastRing) {
  StartAt(MODE_3MIN);
  int32_t wait = 176;
  int32_t endedAt = -1;
  for (Game.frameCount = 8900; Game.frameCount < 9300 && endedAt < 0; ++Game.frameCount) {
    wait = Game.frameCount == 8950 ? 0 : wait + 1;  // a ring found 50 frames before time
    if (CheckGameEnd(wait)) endedAt = Game.frameCount;
  }
  EXPECT_EQ(8950 + 176, endedAt);
}
