// The frame loop: title entry, the title menu and which modes 'Z' starts, the results
// sequence with its three stops, Escape, the record update and the return to the title.
#include <gtest/gtest.h>

#include "modes/mode_table.h"
#include "support/flow_support.h"

namespace {

using flowtest::Count;
using flowtest::Frame;
using flowtest::Sounds;

// Whole sound logs are compared with this, so the order of the two stops matters as well.
const Sounds TITLE_ENTRY = {"stop bgm1", "stop bgm2"};
const char* const PPP = "play ppp from 0";

// A log shorter than two entries is returned whole, because end() - 2 would then point before its
// beginning. Callers use this where a frame may log other sounds ahead of the pair they check.
Sounds LastTwo(const Sounds& s) { return s.size() < 2 ? s : Sounds(s.end() - 2, s.end()); }

TEST(Title, ProgramStartEntersTheTitleAndStopsBothTracks) {
  flowtest::ResetAll();
  EXPECT_EQ(Frame(), TITLE_ENTRY);
  EXPECT_EQ(Game.screenPhase, 0);
  EXPECT_EQ(Game.titleSinceChange, 16);
  EXPECT_TRUE(Frame().empty()) << "the tracks are stopped at the entry only";
}

TEST(Title, ZStartsOnlyTheModesOfTheUnlockStage) {
  struct Stage {
    int32_t clearedRun;  // modes 0 .. clearedRun - 1 cleared
    int32_t highest;     // highest mode that may start
  };
  // With modes 0 to 2 cleared, for example, the entry {3, 4} lets modes 0 to 4 start and keeps 5
  // and up locked. The first two entries share a limit: clearing mode 0 alone opens nothing new.
  const Stage stages[] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {5, 6}, {7, 7}, {8, 8}};
  for (const Stage& stage : stages) {
    for (int32_t mode = 0; mode < MODE_COUNT; ++mode) {
      SCOPED_TRACE(testing::Message() << "cleared " << stage.clearedRun << " mode " << mode);
      flowtest::ResetAll();
      // The flag is stored with no score beside it, so the unlock has to come from the cleared
      // mark alone. The records are in place before the title entry frame below.
      for (int32_t m = 0; m < stage.clearedRun; ++m) RecordTable[m] = CLEARED_FLAG;
      Frame();
      Game.titleSelection = mode;
      const Sounds sounds = Frame({VK_Z_CODE});
      if (mode <= stage.highest) {
        EXPECT_EQ(Game.screenPhase, 1);
        EXPECT_EQ(Game.mode, mode);
        EXPECT_EQ(Count(sounds, mode <= MODE_SPEED_ATTACK ? "play bgm1 from 0 repeat"
                                                          : "play bgm2 from 0 repeat"),
                  1);
      } else {
        EXPECT_EQ(Game.screenPhase, 0);
        EXPECT_TRUE(sounds.empty()) << "a locked mode: no sound, no start";
      }
    }
  }
}

// Within one title frame the arrow is handled before 'Z'. From ENDLESS, Down selects 3MIN and that
// mode starts; from 3MIN, Down reaches a locked mode, so the move and its sound remain but nothing
// starts.
TEST(Title, DownAndZTogetherStartTheNewlySelectedMode) {
  flowtest::ResetAll();
  Frame();
  const Sounds started = Frame({VK_DOWN_CODE, VK_Z_CODE});
  const Sounds expected = {PPP, "play bgm1 from 0 repeat"};
  EXPECT_EQ(started, expected);
  EXPECT_EQ(Game.mode, MODE_3MIN);

  flowtest::ResetAll();
  Frame();
  Game.titleSelection = MODE_3MIN;
  const Sounds locked = Frame({VK_DOWN_CODE, VK_Z_CODE});
  EXPECT_EQ(locked, Sounds{PPP});
  EXPECT_EQ(Game.titleSelection, MODE_100LINE);
  EXPECT_EQ(Game.screenPhase, 0) << "100LINE ATTACK is still locked";
}

TEST(Title, TheSelectionWrapsWithAScrollOf36PixelsPerMode) {
  struct Case {
    int32_t from;
    int32_t key;
    int32_t to;
    int32_t scroll;
  };
  // The scroll is (to - from) * 36, also across the wrap: from ENDLESS up to ULTIMATE is 8 modes,
  // giving 288, and the way back gives -288. A wrap therefore scrolls past the whole list instead
  // of one step.
  const Case cases[] = {
      {MODE_ENDLESS, VK_UP_CODE, MODE_ULTIMATE, 288},
      {MODE_ULTIMATE, VK_DOWN_CODE, MODE_ENDLESS, -288},
      {MODE_3MIN, VK_DOWN_CODE, MODE_100LINE, 36},
      {MODE_3MIN, VK_UP_CODE, MODE_ENDLESS, -36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    flowtest::ResetAll();
    Frame();
    Game.titleSelection = c.from;
    EXPECT_EQ(Frame({c.key}), Sounds{PPP});
    EXPECT_EQ(Game.titleSelection, c.to);
    EXPECT_EQ(Game.titleScroll, c.scroll);
    // The counter restarts with the move and has already counted this frame. Reaching 2 in the
    // held frame below confirms that no second move restarted it.
    EXPECT_EQ(Game.titleSinceChange, 1);
    Frame({c.key});  // held: no repeat
    EXPECT_EQ(Game.titleSelection, c.to);
    EXPECT_EQ(Game.titleSinceChange, 2);
  }
  flowtest::ResetAll();
  Frame();
  EXPECT_TRUE(Frame({VK_UP_CODE, VK_DOWN_CODE}).empty()) << "Up and Down cancel out";
  EXPECT_EQ(Game.titleSelection, 0);
  EXPECT_EQ(Game.titleScroll, 0);
}

// The title entry and the menu step share the first frame, so the stops come first and the track
// starts after them. The other way round, the new game would begin with its music stopped.
TEST(Title, ZHeldAtStartUpStartsEndlessAtOnce) {
  flowtest::ResetAll();
  const Sounds sounds = Frame({VK_Z_CODE});
  const Sounds expected = {"stop bgm1", "stop bgm2", "play bgm1 from 0 repeat"};
  EXPECT_EQ(sounds, expected);
  EXPECT_EQ(Game.screenPhase, 1);
  EXPECT_EQ(Game.mode, MODE_ENDLESS);
}

// ---- Results -----------------------------------------------------------------------

// Taps 'X' every other frame until the game is over; returns the ending frame's sounds.
Sounds PlayToGameOver() {
  // The key is let go on odd frames because a held 'X' counts as one press only. The bound turns a
  // game that never ends into a test failure instead of a hang.
  for (int32_t frame = 0; frame < 50000; ++frame) {
    const Sounds sounds = frame % 2 == 0 ? Frame({VK_X_CODE}) : Frame();
    if (Game.resultsCounter != 0) return sounds;
  }
  ADD_FAILURE() << "the game did not end";
  return {};
}

// ENDLESS with a record of 50, one ring scored (160), played to its overflow.
Sounds ScoreAndOverflow() {
  flowtest::ResetAll();
  // The old record lies below the 160 to be scored, so a test can tell when the record is
  // replaced.
  RecordTable[MODE_ENDLESS] = 50;
  flowtest::StartMode(MODE_ENDLESS);
  Frame();
  flowtest::CloseRingA({VK_C_CODE});
  Frame();
  EXPECT_EQ(Game.score, 160);
  return PlayToGameOver();
}

TEST(Results, GameOverCountsTo122ThenThreeZsReturnToTheTitle) {
  const Sounds end = ScoreAndOverflow();
  EXPECT_EQ(LastTwo(end), (Sounds{"play gov from 0", PPP})) << "gov and the first ppp together";
  EXPECT_EQ(Count(end, "play gov from 0"), 1);
  EXPECT_EQ(Game.resultsCounter, 2);
  // Both counters are kept to compare with later: frameCount must stand still during the results,
  // and titleSinceChange must have moved by exactly one on the return to the title.
  const int32_t sinceChange = Game.titleSinceChange;
  const int32_t frameCount = Game.frameCount;

  // Counts up by itself, whatever is pressed (apart from Escape).
  int32_t frames = 0;
  while (Game.resultsCounter < 122) {
    // Keys are down on even passes only, so each time they are fresh presses that could skip ahead
    // if the count listened to them. The last pass, the 120th, has them up, which leaves 'Z' free
    // to be a new press at 122.
    const Sounds s = frames % 2 == 0 ? Frame({VK_Z_CODE, VK_X_CODE, VK_C_CODE}) : Frame();
    ++frames;
    ASSERT_EQ(s, Sounds{PPP});
    // Being an ASSERT, this also ends the test at the first frame where the counter sticks, so the
    // while loop cannot run forever.
    ASSERT_EQ(Game.resultsCounter, 2 + frames);
  }
  EXPECT_EQ(frames, 120) << "121 steps from 1 to 122, the first in the ending frame";
  EXPECT_EQ(Game.frameCount, frameCount) << "no play frame during the results";
  EXPECT_EQ(RecordTable[MODE_ENDLESS], 50) << "the record changes only at the end";

  EXPECT_TRUE(Frame().empty());
  EXPECT_EQ(Game.resultsCounter, 122) << "waits for 'Z'";
  EXPECT_EQ(Frame({VK_Z_CODE}), Sounds{PPP});
  EXPECT_EQ(Game.resultsCounter, 123);
  EXPECT_TRUE(Frame({VK_Z_CODE}).empty()) << "held: no new press";
  EXPECT_EQ(Game.resultsCounter, 123);
  // A frame with 'Z' up is needed before each stop, or the next 'Z' would count as held and the
  // counter would stay where it is.
  Frame();
  EXPECT_EQ(Frame({VK_Z_CODE}), Sounds{PPP});
  EXPECT_EQ(Game.resultsCounter, 124);
  Frame();
  EXPECT_EQ(Game.resultsCounter, 124);

  // The third 'Z', pressed at 124, does everything in one frame: the results end, the record goes
  // from 50 to 160 and the title is entered.
  const Sounds back = Frame({VK_Z_CODE});
  EXPECT_EQ(back, TITLE_ENTRY) << "the last stop is silent; then the title entry";
  EXPECT_EQ(Game.screenPhase, 0);
  EXPECT_EQ(RecordTable[MODE_ENDLESS], 160);
  EXPECT_EQ(Game.titleSinceChange, sinceChange + 1) << "a title frame ran before the pace";
  EXPECT_EQ(Game.titleSelection, MODE_ENDLESS) << "the mode just played stays selected";

  // The 'Z' that ended the results does not start a new game.
  Frame({VK_Z_CODE});
  EXPECT_EQ(Game.screenPhase, 0);
  // Once 'Z' has been seen up, the next one is a new press and starts the selected mode, with the
  // score back at 0.
  Frame();
  Frame({VK_Z_CODE});
  EXPECT_EQ(Game.screenPhase, 1);
  EXPECT_EQ(Game.score, 0);
}

TEST(Results, EscapeEndsTheResultsAtAnyPoint) {
  // The values cover the counting part, from the first value a test can see (2) to the last before
  // the stop (121), and then the three stops themselves.
  for (int32_t at : {2, 60, 121, 122, 123, 124}) {
    SCOPED_TRACE(at);
    ScoreAndOverflow();
    ASSERT_EQ(Game.resultsCounter, 2);
    while (Game.resultsCounter < at) {
      Frame();
      // From 122 on only a new 'Z' advances the counter. For 124, one pass reaches 122 and presses
      // on to 123; the next pass first releases the key in its plain frame, then presses again to
      // reach 124.
      if (Game.resultsCounter >= 122 && Game.resultsCounter < at) Frame({VK_Z_CODE});
    }
    ASSERT_EQ(Game.resultsCounter, at);
    const Sounds back = Frame({VK_ESCAPE_CODE});
    EXPECT_EQ(LastTwo(back), TITLE_ENTRY);
    EXPECT_EQ(Game.screenPhase, 0);
    EXPECT_EQ(RecordTable[MODE_ENDLESS], 160);
  }
}

TEST(Results, EscapeDuringPlayGoesStraightToTheTitleAndStillKeepsTheScore) {
  flowtest::ResetAll();
  // The record word holds the cleared mark and the score together. The better score has to replace
  // 100 with 160 and leave the mark set.
  RecordTable[MODE_3MIN] = CLEARED_FLAG | 100;
  flowtest::StartMode(MODE_3MIN);
  Frame();
  flowtest::CloseRingA({VK_C_CODE});
  Frame();
  const Sounds back = Frame({VK_ESCAPE_CODE});
  EXPECT_EQ(LastTwo(back), TITLE_ENTRY);
  EXPECT_EQ(Count(back, "play gov from 0"), 0) << "no results screen";
  EXPECT_EQ(Game.screenPhase, 0);
  EXPECT_EQ(RecordTable[MODE_3MIN], CLEARED_FLAG | 160);
}

}  // namespace
