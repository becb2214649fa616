// Starting a game and the play step, driven through the frame loop with scripted keys:
// the first frames, the ring wait and its vanish, the skip and rise requests, the
// explosion sounds, BRAIN ATTACK's forced rise, the clear bookkeeping and 3MIN ATTACK.
#include <gtest/gtest.h>

#include "field/rising.h"
#include "flow/play.h"
#include "modes/mode_table.h"
#include "modes/vanish.h"
#include "support/flow_support.h"

namespace {

using flowtest::Count;
using flowtest::Frame;
using flowtest::Sounds;

const char* const UPS = "play ups from 0";
const char* const VANISH = "play vanish from 0";

// ---- StartGame ---------------------------------------------------------------------

TEST(StartGame, EveryModeStartsFromItsTableValuesOnAClearedField) {
  for (int32_t mode = 0; mode < MODE_COUNT; ++mode) {
    SCOPED_TRACE(mode);
    // The two rows the generator gives from this seed with a fresh block.
    flowtest::ResetAll(77 + mode);
    TheField.nextRow = BLOCK_ROWS;
    RowGenerator(ModeTable[mode].startPanel);
    int32_t firstRow[FIELD_COLUMNS], secondRow[FIELD_COLUMNS];
    for (int32_t c = 0; c < FIELD_COLUMNS; ++c) firstRow[c] = TheField.incoming[c];
    RowGenerator(ModeTable[mode].startPanel);
    for (int32_t c = 0; c < FIELD_COLUMNS; ++c) secondRow[c] = TheField.incoming[c];

    // A previous game's leftovers everywhere.
    flowtest::ResetAll(77 + mode);
    for (int32_t i = 0; i < FIELD_COLUMNS * FIELD_ROWS; ++i) {
      TheField.panels[i] = 1;
      TheField.marks[i] = MARK_RING;
      TheField.holes[i] = HOLE;
      TheField.links[i] = 15;
    }
    for (int32_t c = 0; c < FIELD_COLUMNS; ++c) TheField.overflow[c] = 1;
    TheField.nextRow = 2;
    TheField.ringCount = TheField.cornerCount = TheField.enclosedCount = 9;
    Game.score = Game.upline = Game.deletes = Game.deleteTimes = Game.maxScore = 500;
    Game.pendingScore = Game.scoreFlash = Game.chainCount = Game.clearCounter = 3;
    Game.frameCount = 1234;
    Game.rotationsSinceRise = 4;
    RiseState.risePause = RiseState.riseWaited = 999;
    RiseState.riseCounter = 3;
    ScorePopups[3].age = 100;
    ScorePopups[3].x = 75;
    nextPopup = 4;
    Game.titleSelection = mode;

    StartGame();

    EXPECT_EQ(Game.mode, mode);
    EXPECT_EQ(Game.speed, ModeTable[mode].startSpeed);
    EXPECT_EQ(Game.panel, ModeTable[mode].startPanel);
    EXPECT_EQ(Game.titleSelection, mode);
    EXPECT_EQ(TheField.cursorX, 3);
    EXPECT_EQ(TheField.cursorY, 5);
    int32_t leftovers = 0;
    for (int32_t c = 0; c < FIELD_COLUMNS; ++c) {
      for (int32_t r = 0; r < FIELD_ROWS - 1; ++r) leftovers += TheField.panels[CellIndex(c, r)];
      for (int32_t r = 0; r < FIELD_ROWS; ++r) {
        const int32_t i = CellIndex(c, r);
        leftovers += TheField.marks[i] + TheField.holes[i] + TheField.links[i];
      }
      leftovers += TheField.overflow[c];
      EXPECT_EQ(TheField.panels[CellIndex(c, FIELD_ROWS - 1)], firstRow[c]) << "column " << c;
      EXPECT_EQ(TheField.incoming[c], secondRow[c]) << "column " << c;
    }
    EXPECT_EQ(leftovers, 0);
    EXPECT_EQ(TheField.ringCount + TheField.cornerCount + TheField.enclosedCount, 0);
    EXPECT_EQ(Game.score + Game.upline + Game.deletes + Game.deleteTimes + Game.maxScore, 0);
    EXPECT_EQ(Game.pendingScore + Game.scoreFlash + Game.chainCount + Game.clearCounter, 0);
    EXPECT_EQ(Game.frameCount + Game.rotationsSinceRise, 0);
    EXPECT_EQ(RiseState.risePause, 0);
    EXPECT_EQ(RiseState.riseWaited, 0);
    EXPECT_EQ(RiseState.riseCounter, 20);
    // An old popup goes on ageing, but out of sight.
    EXPECT_EQ(ScorePopups[3].x, -65535);
    EXPECT_EQ(ScorePopups[3].age, 100);
    EXPECT_EQ(nextPopup, 4);
    const Sounds expected = {mode <= MODE_SPEED_ATTACK ? "play bgm1 from 0 repeat"
                                                       : "play bgm2 from 0 repeat"};
    EXPECT_EQ(fakes::SoundLog(), expected);
  }
}

// ---- The first frames --------------------------------------------------------------

TEST(PlayStep, TheSecondFrameRestoresTheStartValuesAndBeginsARise) {
  for (int32_t mode = 0; mode < MODE_COUNT; ++mode) {
    SCOPED_TRACE(mode);
    flowtest::ResetAll();
    flowtest::OpenAllModes();
    lastProgressRise = 7;  // the previous game ended at rise 7
    const Sounds first = flowtest::StartMode(mode);
    EXPECT_EQ(Game.frameCount, 1);
    EXPECT_EQ(Game.vanishWait, 176);
    EXPECT_EQ(Count(first, UPS), 0) << "the first frame only waits";
    if (mode == MODE_ENDLESS) {
      // The stale rise count made the first frame take a progression step.
      EXPECT_EQ(Game.speed, 2);
      EXPECT_EQ(Game.panel, 2);
    }
    const Sounds second = Frame();
    EXPECT_EQ(Game.speed, ModeTable[mode].startSpeed);
    EXPECT_EQ(Game.panel, ModeTable[mode].startPanel);
    EXPECT_EQ(Game.level, (Game.speed + Game.panel) / 2);
    EXPECT_EQ(Count(second, UPS), 1) << "the forced request starts the rise animation";
    EXPECT_EQ(RiseState.riseCounter, 1);
    EXPECT_EQ(Game.upline, 0);
  }
}

// Chosen behaviour: the play flags are cleared at game start, so an 'X' pressed in the
// last frame of one game does not push a row in the first frame of the next.
TEST(PlayStep, AnXLeftFromThePreviousGameDoesNotReachTheNextGame) {
  flowtest::ResetAll();
  flowtest::StartMode(MODE_ENDLESS);
  Frame();
  Frame();
  // 'X' and Escape together: the game is abandoned with the rise request still set.
  const Sounds last = Frame({VK_X_CODE, VK_ESCAPE_CODE});
  ASSERT_EQ(Game.screenPhase, 0);
  EXPECT_EQ(Count(last, "stop bgm1"), 1);
  ASSERT_EQ(PlayKeys.pressed[VK_X_CODE], 1);
  Frame();
  const Sounds first = Frame({VK_Z_CODE});
  ASSERT_EQ(Game.screenPhase, 1);
  EXPECT_EQ(Game.frameCount, 1);
  EXPECT_EQ(Game.upline, 0) << "no row pushed in the first frame";
  EXPECT_EQ(RiseState.riseCounter, 21) << "the first frame is a paused frame";
  EXPECT_EQ(Count(first, UPS), 0);
  EXPECT_EQ(Count(Frame(), UPS), 1) << "the rise still begins on the second frame";
}

TEST(PlayStep, TheZThatStartsAGameDoesNotRotate) {
  flowtest::ResetAll();
  const Sounds first = flowtest::StartMode(MODE_ENDLESS);
  EXPECT_EQ(Game.screenPhase, 1);
  EXPECT_EQ(Game.frameCount, 1) << "the starting frame already played the first frame";
  EXPECT_EQ(Count(first, "play pm from 0"), 0);
  EXPECT_EQ(Game.rotationsSinceRise, 0);
  // Held on, it still does nothing; released and pressed again, it rotates.
  EXPECT_EQ(Count(Frame({VK_Z_CODE}), "play pm from 0"), 0);
  Frame();
  EXPECT_EQ(Count(Frame({VK_Z_CODE}), "play pm from 0"), 1);
  EXPECT_EQ(Game.rotationsSinceRise, 1);
}

// ---- Rings, the wait and the vanish -------------------------------------------------

// ENDLESS, two frames in (the rise animation has started and pushes on frame 22).
void StartEndless() {
  flowtest::ResetAll();
  flowtest::StartMode(MODE_ENDLESS);
  Frame();
}

TEST(PlayStep, ARingVanishes175FramesAfterItWasFound) {
  StartEndless();
  const Sounds found = flowtest::CloseRingA();
  const Sounds expectedFound = {"play pm from 0", "play bmb1 from 0"};
  EXPECT_EQ(found, expectedFound);
  EXPECT_EQ(Game.vanishWait, 0);
  EXPECT_EQ(Game.chainCount, 1);
  EXPECT_EQ(TheField.ringCount, 8);
  EXPECT_EQ(TheField.cornerCount, 4);
  EXPECT_EQ(TheField.enclosedCount, 0);
  EXPECT_EQ(Game.pendingScore, 160);
  EXPECT_EQ(Game.glowLevel, 160) << "full glow on the detection frame";
  EXPECT_EQ(Game.scoreFlash, 160);
  const RiseTimers heldRise = RiseState;

  for (int32_t wait = 1; wait < 175; ++wait) {
    const Sounds sounds = Frame();
    ASSERT_EQ(Count(sounds, VANISH), 0) << "vanished early at wait " << wait;
    ASSERT_EQ(Game.vanishWait, wait);
    if (wait == 10) {
      EXPECT_EQ(Game.glowLevel, (160 - 40) * 225 / 625 + 40);
    } else if (wait == 24) {
      EXPECT_EQ(Game.glowLevel, (160 - 40) * 1 / 625 + 40);
    } else if (wait == 25) {
      EXPECT_EQ(Game.glowLevel, 40);
    }
  }
  EXPECT_EQ(RiseState.riseCounter, heldRise.riseCounter) << "nothing rises while rings wait";
  EXPECT_EQ(RiseState.riseWaited, heldRise.riseWaited);
  EXPECT_EQ(Game.score, 0) << "points come only with the vanish";

  const Sounds vanish = Frame();
  EXPECT_EQ(Count(vanish, VANISH), 1);
  EXPECT_EQ(Game.score, 160);
  EXPECT_EQ(Game.pendingScore, 0);
  EXPECT_EQ(Game.glowLevel, 0);
  EXPECT_EQ(Game.chainCount, 0);
  Frame();
  EXPECT_EQ(RiseState.riseCounter, heldRise.riseCounter + 1) << "the field rises again";
}

TEST(PlayStep, CMakesWaitingRingsVanishOnTheNextFrame) {
  StartEndless();
  // 'C' in the frame that finds the rings.
  flowtest::CloseRingA({VK_C_CODE});
  ASSERT_EQ(Game.vanishWait, 0);
  const Sounds next = Frame();
  EXPECT_EQ(Count(next, VANISH), 1);
  EXPECT_EQ(Game.vanishWait, 175);
  EXPECT_EQ(Game.score, 160);
  // Nothing waiting: 'C' does nothing.
  Frame({VK_C_CODE});
  EXPECT_EQ(Count(Frame(), VANISH), 0);
  EXPECT_EQ(Game.score, 160);
}

TEST(PlayStep, XDuringTheWaitDoesNothing) {
  StartEndless();
  flowtest::CloseRingA();
  Frame({VK_X_CODE});
  const RiseTimers before = RiseState;
  const int32_t upline = Game.upline;
  const Sounds sounds = Frame();
  EXPECT_EQ(Count(sounds, UPS), 0);
  EXPECT_EQ(RiseState.riseCounter, before.riseCounter);
  EXPECT_EQ(RiseState.riseWaited, before.riseWaited);
  EXPECT_EQ(Game.upline, upline);
  EXPECT_EQ(Game.vanishWait, 2);
}

TEST(PlayStep, XMakesTheNextFramesRiseAManualOne) {
  StartEndless();
  // Let the first row push (frame 22), then the field pauses for hundreds of frames.
  while (Game.upline == 0) Frame();
  Frame();
  ASSERT_GT(RiseState.riseCounter, RiseState.riseFrames);
  ASSERT_LT(RiseState.riseWaited, RiseState.risePause);
  EXPECT_EQ(Count(Frame({VK_X_CODE}), UPS), 0) << "taken by the next frame's rise";
  EXPECT_EQ(Count(Frame(), UPS), 1);
  EXPECT_EQ(RiseState.riseCounter, 1);
}

TEST(PlayStep, ASecondRingDuringTheWaitPlaysTheChainSoundAndRestartsTheWait) {
  StartEndless();
  flowtest::CloseRingA();
  for (int32_t i = 0; i < 100; ++i) Frame();
  ASSERT_EQ(Game.vanishWait, 100);
  flowtest::PutCursor(4, 4);
  const Sounds chain = Frame({VK_Z_CODE});
  const Sounds expected = {"play pm from 0", "play chainbmb from 0"};
  EXPECT_EQ(chain, expected);
  EXPECT_EQ(Game.chainCount, 2);
  EXPECT_EQ(Game.vanishWait, 0);
  EXPECT_EQ(TheField.ringCount, 16) << "the counts cover both rings";
  EXPECT_EQ(Game.pendingScore,
            ChainValue(TheField.ringCount, TheField.cornerCount, TheField.enclosedCount));
  EXPECT_EQ(Game.pendingScore, 960);
  for (int32_t i = 1; i < 175; ++i) ASSERT_EQ(Count(Frame(), VANISH), 0);
  EXPECT_EQ(Count(Frame(), VANISH), 1);
  EXPECT_EQ(Game.score, 960) << "the chain scores once, as a whole";
}

TEST(PlayStep, RingsLeftWaitingByAnAbandonedGameLeaveNoTrace) {
  StartEndless();
  flowtest::CloseRingA();
  ASSERT_EQ(Game.chainCount, 1);
  Frame({VK_ESCAPE_CODE});
  ASSERT_EQ(Game.screenPhase, 0);
  Frame();
  flowtest::StartMode(MODE_ENDLESS);
  EXPECT_EQ(Game.pendingScore, 0);
  EXPECT_EQ(Game.glowLevel, 0);
  EXPECT_EQ(Game.chainCount, 0);
  Frame();
  EXPECT_EQ(Count(flowtest::CloseRingA(), "play bmb1 from 0"), 1) << "not the chain sound";
}

TEST(ExplosionSound, TheFirstRingsSoundBySizeLaterOnesAsAChain) {
  struct Case {
    int32_t chainCount;
    int32_t pendingScore;
    const char* sound;
  };
  const Case cases[] = {
      {1, 160, "play bmb1 from 0"},      {1, 2999, "play bmb1 from 0"},
      {1, 3000, "play bmb2 from 0"},     {1, 9999, "play bmb2 from 0"},
      {1, 10000, "play bmb3 from 0"},    {1, 45300, "play bmb3 from 0"},
      {2, 160, "play chainbmb from 0"},  {2, 10000, "play chainbmb from 0"},
      {7, 2999, "play chainbmb from 0"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(ExplosionSound(c.chainCount, c.pendingScore), c.sound)
        << c.chainCount << " " << c.pendingScore;
}

TEST(GlowLevel, FallsAlongAParabolaToAQuarterOver25Frames) {
  struct Case {
    int32_t pending, wait, glow;
  };
  const Case cases[] = {
      {160, 0, 160},
      {160, 10, 83},
      {160, 24, 40},
      {160, 25, 40},
      {160, 174, 40},
      {10001, 0, 10001},
      {10001, 1, (10001 - 2500) * 576 / 625 + 2500},
      {0, 3, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GlowLevel(c.pending, c.wait), c.glow) << c.pending << " " << c.wait;
}

// ---- BRAIN ATTACK ------------------------------------------------------------------

void StartBrainAttackAfterTheFirstPush() {
  flowtest::ResetAll();
  flowtest::OpenAllModes();
  flowtest::StartMode(MODE_BRAIN);
  while (Game.upline == 0) Frame();  // the forced rise of the second frame
  Frame();
}

// Taps 'Z' at the cursor: one frame held, one released; returns the release frame's sounds.
Sounds Rotate() {
  Frame({VK_Z_CODE});
  return Frame();
}

TEST(BrainAttack, TheFifthRotationForcesTheNextFramesRise) {
  StartBrainAttackAfterTheFirstPush();
  ASSERT_EQ(Game.speed, 0) << "BRAIN ATTACK rises only by its rotations";
  flowtest::PutCursor(4, 0);  // an empty corner: rotations find no rings
  for (int32_t n = 1; n <= 4; ++n) {
    EXPECT_EQ(Count(Rotate(), UPS), 0) << "rotation " << n;
    EXPECT_EQ(Game.rotationsSinceRise, n);
  }
  Frame({VK_Z_CODE});
  EXPECT_EQ(Game.rotationsSinceRise, 0);
  EXPECT_EQ(PlayKeys.pressed[VK_X_CODE], 1);
  EXPECT_EQ(Count(Frame(), UPS), 1);
}

TEST(BrainAttack, TheForcedRiseWaitsForThePendingVanish) {
  StartBrainAttackAfterTheFirstPush();
  flowtest::CloseRingA();  // rotation 1 closes a ring
  ASSERT_EQ(Game.vanishWait, 0);
  Frame();
  flowtest::PutCursor(4, 0);
  for (int32_t n = 2; n <= 5; ++n) Rotate();
  ASSERT_EQ(Game.vanishWait, 9);
  EXPECT_EQ(Game.rotationsSinceRise, 5) << "held while the rings wait";
  while (Game.vanishWait < 174) {
    ASSERT_EQ(Count(Frame(), UPS), 0);
    ASSERT_EQ(Game.rotationsSinceRise, 5);
  }
  EXPECT_EQ(Count(Frame(), VANISH), 1);
  EXPECT_EQ(Game.rotationsSinceRise, 5);
  // The first frame after the vanish makes the request, the one after that rises.
  EXPECT_EQ(Count(Frame(), UPS), 0);
  EXPECT_EQ(Game.rotationsSinceRise, 0);
  EXPECT_EQ(Count(Frame(), UPS), 1);
}

// ---- Clear bookkeeping -------------------------------------------------------------

TEST(PlayStep, ReachingTheGoalPlaysClearOnceAndMarksTheModeAtOnce) {
  flowtest::ResetAll();
  RecordTable[MODE_ENDLESS] = 1234;
  flowtest::StartMode(MODE_ENDLESS);
  Frame();
  Game.score = 10000;  // the goal of ENDLESS
  const Sounds clear = Frame();
  EXPECT_EQ(Count(clear, "play clear from 0"), 1);
  EXPECT_EQ(Game.clearCounter, 2);
  EXPECT_EQ(RecordTable[MODE_ENDLESS], CLEARED_FLAG | 1234) << "the record value is kept";
  int32_t clears = 0;
  for (int32_t expected = 3; expected <= 60; ++expected) {
    clears += Count(Frame(), "play clear from 0");
    ASSERT_EQ(Game.clearCounter, expected < 50 ? expected : 50);
  }
  EXPECT_EQ(clears, 0);
  // Abandoned right away: the flag stays, and the record takes the score.
  Frame({VK_ESCAPE_CODE});
  EXPECT_EQ(Game.screenPhase, 0);
  EXPECT_EQ(RecordTable[MODE_ENDLESS], CLEARED_FLAG | 10000);
}

// 100LINE ATTACK reaches its goal and its end on the same frame: the clear comes first,
// so the game is counted as cleared before the results begin. The progression of that
// frame's push is already taken: SPEED and PANEL read 26.
TEST(PlayStep, HundredLinesClearsAndEndsInTheSameFrame) {
  flowtest::ResetAll();
  flowtest::OpenAllModes();
  flowtest::StartMode(MODE_100LINE);
  RecordTable[MODE_100LINE] = 0;  // not cleared yet (the stage was taken at the title)
  Sounds end;
  for (int32_t frame = 0; frame < 100000 && Game.resultsCounter == 0; ++frame) {
    // Keep the top rows empty so only the line count can end the game.
    for (int32_t c = 0; c < FIELD_COLUMNS; ++c)
      for (int32_t r = 0; r < 3; ++r) TheField.panels[CellIndex(c, r)] = 0;
    const int32_t before = Game.upline;
    end = Frame(frame % 2 == 0 ? std::initializer_list<int32_t>{VK_X_CODE}
                               : std::initializer_list<int32_t>{});
    if (Game.upline != before && Game.upline < 100) {
      ASSERT_EQ(Game.resultsCounter, 0) << "ended early at rise " << Game.upline;
      ASSERT_EQ(RecordTable[MODE_100LINE] & CLEARED_FLAG, 0) << "cleared at " << Game.upline;
    }
  }
  ASSERT_EQ(Game.upline, 100);
  EXPECT_EQ(Game.resultsCounter, 2) << "the end frame already runs the first results step";
  EXPECT_EQ(Game.speed, 26);
  EXPECT_EQ(Game.panel, 26);
  EXPECT_EQ(Game.clearCounter, 2);
  EXPECT_EQ(RecordTable[MODE_100LINE] & CLEARED_FLAG, CLEARED_FLAG);
  const Sounds expected = {"play clear from 0", "play gov from 0", "play ppp from 0"};
  ASSERT_GE(end.size(), 3u);
  EXPECT_EQ(Sounds(end.end() - 3, end.end()), expected);
}

// ---- 3MIN ATTACK -------------------------------------------------------------------

// Plays 3MIN ATTACK with the field emptied before every frame (no overflow, no rings)
// until frameCount reaches `until` or the game leaves play.
void PlayEmpty3Min(int32_t until) {
  while (Game.frameCount < until && Game.screenPhase == 1 && Game.resultsCounter == 0) {
    for (int32_t& p : TheField.panels) p = 0;
    Frame();
  }
}

TEST(ThreeMinAttack, EndsOnTheFrameTheClockReaches9000) {
  flowtest::ResetAll();
  flowtest::StartMode(MODE_3MIN);
  PlayEmpty3Min(8999);
  ASSERT_EQ(Game.frameCount, 8999);
  ASSERT_EQ(Game.resultsCounter, 0);
  for (int32_t& p : TheField.panels) p = 0;
  const Sounds end = Frame();
  EXPECT_EQ(Game.frameCount, 9000);
  EXPECT_EQ(Game.resultsCounter, 2) << "the end frame already runs the first results step";
  const Sounds expected = {"play gov from 0", "play ppp from 0"};
  EXPECT_EQ(Sounds(end.end() - 2, end.end()), expected);
}

TEST(ThreeMinAttack, APendingVanishIsScoredBeforeTheEnd) {
  flowtest::ResetAll();
  flowtest::StartMode(MODE_3MIN);
  PlayEmpty3Min(8990);
  flowtest::CloseRingA();
  ASSERT_EQ(Game.vanishWait, 0);
  ASSERT_EQ(Game.frameCount, 8991);
  while (Game.resultsCounter == 0) {
    Frame();
    if (Game.frameCount == 9000) {
      EXPECT_EQ(Game.resultsCounter, 0) << "time is up, rings wait";
    }
  }
  EXPECT_EQ(Game.frameCount, 8991 + 176) << "the frame after the vanish";
  EXPECT_EQ(Game.score, 160);
}

TEST(ThreeMinAttack, EscapeInTheEndingFrameAbandonsWithoutResults) {
  flowtest::ResetAll();
  flowtest::StartMode(MODE_3MIN);
  PlayEmpty3Min(8999);
  for (int32_t& p : TheField.panels) p = 0;
  const Sounds end = Frame({VK_ESCAPE_CODE});
  EXPECT_EQ(Game.frameCount, 9000);
  EXPECT_EQ(Game.screenPhase, 0) << "straight back to the title";
  EXPECT_EQ(Count(end, "play gov from 0"), 0);
  const Sounds titleEntry = {"stop bgm1", "stop bgm2"};
  ASSERT_GE(end.size(), 2u);
  EXPECT_EQ(Sounds(end.end() - 2, end.end()), titleEntry);
}

}  // namespace
