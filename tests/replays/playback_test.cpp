// Whole games recorded through the frame loop and played back headless from a fresh
// program: the same score, field, record word, sounds and pictures, also for games that
// follow others; and what a playback leaves alone (the records, save.dat, the session).
#include <gtest/gtest.h>

#include <cstring>

#include "modes/save_file.h"
#include "replay_support.h"
#include "support/core_snapshot.h"

namespace {

using namespace replaytest;

// Leftovers a game can leave for the next: a popup (nextPopup moves on), rows risen (the
// progression's last rise), and a rotation still under way when Escape ends it.
void PlayALeftoverGame(int32_t mode) {
  Game.titleSelection = mode;
  flowtest::Frame({VK_Z_CODE});
  for (int32_t i = 0; i < 6; ++i) {
    flowtest::Frame({VK_X_CODE});
    for (int32_t k = 0; k < 30; ++k) flowtest::Frame();
  }
  flowtest::CloseRingA({VK_C_CODE});
  flowtest::Frame();
  flowtest::Frame({VK_Z_CODE, VK_ESCAPE_CODE});  // turned and abandoned in the same frame
  ASSERT_EQ(Game.screenPhase, 0);
  ASSERT_LT(TheField.rotFrames, TheField.rotLength);
  ASSERT_NE(nextPopup, 0);
  ASSERT_NE(lastProgressRise, 0);
  flowtest::Frame();  // every key up on the title
}

// Every value of two fields alike, but the generator's block, which FULL never builds.
bool SameField(Field a, Field b) {
  std::memset(a.block, 0, sizeof a.block);
  std::memset(b.block, 0, sizeof b.block);
  return std::memcmp(&a, &b, sizeof(Field)) == 0;
}

struct Scenario {
  const char* name;
  int32_t mode;
  uint32_t seed;        // the session's random source and the player's dice
  int32_t before;       // games played before the recorded one (-1: a leftover game)
  int32_t escapeAt;     // play frame of an Escape, or -1 for a game played to its end
};

const Scenario SCENARIOS[] = {
    {"the program's first game", MODE_ENDLESS, 11, 0, -1},
    {"after a game with leftovers", MODE_3MIN, 12, -1, -1},
    {"the third game, BRAIN ATTACK", MODE_BRAIN, 13, 2, -1},
    {"FULL abandoned after leftovers", MODE_FULL, 14, -1, 200},
    {"FULL lost after leftovers", MODE_FULL, 17, -1, -1},
    {"BIGRING after two games", MODE_BIGRING, 15, 2, -1},
    {"ULTIMATE after leftovers", MODE_ULTIMATE, 16, -1, -1},
};

TEST(Playback, ARecordedGameEndsTheSameWhenPlayedBackInAFreshProgram) {
  for (const Scenario& s : SCENARIOS) {
    SCOPED_TRACE(s.name);
    ResetSession(s.seed);
    flowtest::OpenAllModes();
    RecordTable[s.mode] |= 4321;
    flowtest::Frame();
    if (s.before < 0) PlayALeftoverGame((s.mode + 1) % MODE_COUNT);
    for (int32_t g = 0; g < s.before; ++g) {
      Game.titleSelection = (s.mode + 3 + g) % MODE_COUNT;
      ASSERT_GT(WatchGame(StartedBy(RandomKeys(s.seed * 7 + static_cast<uint32_t>(g)))).frames, 0);
      ASSERT_TRUE(RunToTitle([](int32_t n) {
        return n % 2 == 0 ? std::vector<int32_t>{VK_Z_CODE} : std::vector<int32_t>{};
      }));
      flowtest::Frame();
    }
    Game.titleSelection = s.mode;
    const Watched original = WatchGame(StartedBy(RandomKeys(s.seed * 31, s.escapeAt)));
    ASSERT_GT(original.frames, 100);
    ASSERT_NE(original.result, 0) << "the play phase ended";
    const std::vector<uint8_t> file = LastReplay();
    ASSERT_GT(file.size(), 0u);
    const ReplayInfo info = InfoOf(file);
    EXPECT_EQ(info.playFrames, original.frames);
    EXPECT_EQ(info.result, s.escapeAt >= 0 ? -1 : 1);
    EXPECT_EQ(info.score, original.score);

    // Another program, another random source, other records: the replay brings its own.
    ResetSession(s.seed + 1000);
    RecordTable[s.mode] = 777;
    Game.titleSelection = (s.mode + 4) % MODE_COUNT;
    ASSERT_TRUE(PlayReplayBytes(file.data(), static_cast<int32_t>(file.size()), "the recording"));
    const Watched replayed = WatchGame(NoKeys());
    EXPECT_EQ(replayed.frames, original.frames);
    EXPECT_EQ(replayed.sounds, original.sounds);
    // An abandoned game goes straight back to the title, where the two sessions differ.
    const size_t shown = original.pictures.size() - (s.escapeAt >= 0 ? 1 : 0);
    ASSERT_GE(replayed.pictures.size(), shown);
    for (size_t f = 0; f < shown; ++f) {
      ASSERT_EQ(replayed.states[f], original.states[f]) << "the game after play frame " << f;
      ASSERT_EQ(replayed.pictures[f], original.pictures[f]) << "the picture of play frame " << f;
    }
    if (s.escapeAt < 0) {  // still on the results screen: the game's own values
      EXPECT_EQ(replayed.score, original.score);
      EXPECT_EQ(replayed.upline, original.upline);
      EXPECT_EQ(replayed.recordWord, original.recordWord);
      EXPECT_TRUE(SameField(replayed.field, original.field));
    }
    EXPECT_FALSE(ReplayFailed());
    EXPECT_TRUE(fakes::Problems().empty()) << fakes::Problems()[0];
    EXPECT_TRUE(RunToTitle(NoKeys()));
    EXPECT_TRUE(ReplayOver());
    EXPECT_FALSE(ReplayFailed());
    EXPECT_TRUE(fakes::Files().empty()) << "a playback records nothing";
  }
}

}  // namespace
