// The recorder and its files: twenty last games in turn, the best game of each mode
// replaced only by a better one (by the mode's own record rule), nothing read, written or
// allocated while a game is played, and a replay that cannot be written changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/watch.h"
#include "modes/progression.h"
#include "modes/save_file.h"
#include "replay_support.h"
#include "support/alloc_count.h"
#include "support/core_snapshot.h"
#include "support/ring_player.h"

namespace {

using namespace replaytest;
using flowtest::Frame;

std::string LastPath(int32_t slot) {
  char path[REPLAY_PATH_BYTES];
  LastReplayPath(slot, path);
  return path;
}

std::string BestPath(int32_t mode) {
  char path[REPLAY_PATH_BYTES];
  BestReplayPath(mode, path);
  return path;
}

bool Has(const std::string& path) { return fakes::Files().count(path) != 0; }
const std::vector<uint8_t>& FileBytes(const std::string& path) {
  return fakes::Files()[path].bytes;
}

// A short game of `mode` from the title: started, played `frames` frames, its SCORE and
// rise count set by hand (the recorder takes what the game ends with), then abandoned.
void QuickGame(int32_t mode, int32_t score, int32_t upline = 0, int32_t frames = 3) {
  Game.titleSelection = mode;
  Frame({VK_Z_CODE});
  for (int32_t f = 0; f < frames; ++f) Frame();
  Game.score = score;
  Game.upline = upline;
  lastProgressRise = upline;
  Frame({VK_ESCAPE_CODE});
  Frame();
  ASSERT_EQ(Game.screenPhase, 0);
}

TEST(Recorder, EveryGameGoesToTheOldestOfTwentyLastFiles) {
  ResetSession();
  flowtest::OpenAllModes();
  Frame();
  for (int32_t game = 0; game < LAST_REPLAYS + 3; ++game) {
    SCOPED_TRACE(game);
    QuickGame(game % 2 == 0 ? MODE_ENDLESS : MODE_3MIN, 0, 0, game);
    const std::vector<uint8_t> last = LastReplay();
    const std::string path = LastPath(game % LAST_REPLAYS);
    ASSERT_TRUE(Has(path));
    EXPECT_EQ(FileBytes(path), last) << "the newest game is in its slot";
    const ReplayInfo info = InfoOf(last);
    EXPECT_EQ(info.sequence, static_cast<uint32_t>(game));
    EXPECT_EQ(info.playFrames, game + 2) << "the start frame, the frames played, the Escape";
    EXPECT_EQ(info.result, -1);
  }
  EXPECT_TRUE(fakes::Folders().count("replays") == 1);
  int32_t lastFiles = 0, bestFiles = 0;
  for (const auto& file : fakes::Files()) {
    lastFiles += file.first.rfind("replays/last-", 0) == 0 ? 1 : 0;
    bestFiles += file.first.rfind("replays/best-", 0) == 0 ? 1 : 0;
  }
  EXPECT_EQ(lastFiles, LAST_REPLAYS);
  EXPECT_EQ(bestFiles, 0) << "a game of SCORE 0 sets no record, so it is nobody's best";
  // A folder thinned out by hand: the newest number left decides the next slot.
  fakes::Files().erase(LastPath(5));
  QuickGame(MODE_ENDLESS, 0);
  EXPECT_EQ(InfoOf(LastReplay()).sequence, static_cast<uint32_t>(LAST_REPLAYS + 3));
  EXPECT_EQ(FileBytes(LastPath(3)), LastReplay());
  EXPECT_FALSE(Has(LastPath(5)));
}

TEST(Recorder, TheBestGameOfAModeIsReplacedOnlyByABetterOne) {
  ResetSession();
  flowtest::OpenAllModes();
  Frame();
  struct Step {
    int32_t mode, score, upline;
    bool becomesBest;
  };
  const Step steps[] = {
      {MODE_ENDLESS, 500, 3, true},   // the first with a score
      {MODE_ENDLESS, 500, 1, false},  // equal is not better
      {MODE_ENDLESS, 499, 9, false},
      {MODE_ENDLESS, 501, 0, true},
      {MODE_3MIN, 10, 0, true},          // each mode has its own
      {MODE_FULL, 99999, 5, false},      // FULL below its goal sets nothing
      {MODE_FULL, FULL_GOAL, 80, true},  // FULL keeps its fewest rises
      {MODE_FULL, FULL_GOAL + 5000, 80, false},
      {MODE_FULL, FULL_GOAL, 79, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message()
                 << "mode " << s.mode << " score " << s.score << " rises " << s.upline);
    const std::string best = BestPath(s.mode);
    const std::vector<uint8_t> before = Has(best) ? FileBytes(best) : std::vector<uint8_t>{};
    QuickGame(s.mode, s.score, s.upline);
    if (s.becomesBest) {
      ASSERT_TRUE(Has(best));
      EXPECT_EQ(FileBytes(best), LastReplay());
    } else {
      EXPECT_EQ(Has(best) ? FileBytes(best) : std::vector<uint8_t>{}, before);
    }
  }
  // A best file that cannot be read, or holds another mode's game, is anybody's to take.
  fakes::Files()[BestPath(MODE_ENDLESS)].bytes.assign({1, 2, 3});
  QuickGame(MODE_ENDLESS, 1);
  EXPECT_EQ(FileBytes(BestPath(MODE_ENDLESS)), LastReplay());
  fakes::Files()[BestPath(MODE_BIGRING)].bytes = FileBytes(BestPath(MODE_3MIN));
  QuickGame(MODE_BIGRING, 2);
  EXPECT_EQ(FileBytes(BestPath(MODE_BIGRING)), LastReplay());
}

// The same scripted game in a session with and one without the replays.
struct SessionEnd {
  coretest::CoreSnapshot core;
  Sounds sounds;
  uint8_t save[SAVE_BYTES];
};

SessionEnd PlayWithReplays(bool replays, bool writable) {
  ResetSession(5);
  if (!replays) SetGameWatcher(nullptr);
  if (!writable) fakes::Files()["replays"] = fakes::FakeFile{};  // a plain file in the way
  flowtest::OpenAllModes();
  Frame();
  Game.titleSelection = MODE_ENDLESS;
  players::RingPlayer player(3);
  fakes::SoundLog().clear();
  Sounds heard;
  for (int32_t f = 0; f < 6000 && (f == 0 || Game.screenPhase == 1); ++f) {
    std::vector<int32_t> keys = player.Keys();
    if (f == 0) keys = {VK_Z_CODE};
    if (Game.resultsCounter > 0)
      keys = f % 2 == 0 ? std::vector<int32_t>{VK_Z_CODE} : std::vector<int32_t>{};
    if (f == 5000) keys.push_back(VK_ESCAPE_CODE);
    HoldOnly(keys);
    RunToPacePoint();
  }
  SessionEnd end;
  end.core = coretest::TakeSnapshot();
  end.sounds = fakes::SoundLog();
  SaveRecords(end.save);
  InstallReplays();
  return end;
}

TEST(Recorder, AReplayThatCannotBeWrittenChangesNothingInTheGame) {
  const SessionEnd without = PlayWithReplays(false, true);
  ASSERT_GT(without.core.records[MODE_ENDLESS] & RECORD_MASK, 0) << "the game scored";
  for (bool writable : {true, false}) {
    SCOPED_TRACE(writable ? "written" : "not written");
    const SessionEnd with = PlayWithReplays(true, writable);
    EXPECT_EQ(coretest::Differences(without.core, with.core), "");
    EXPECT_EQ(with.sounds, without.sounds);
    EXPECT_EQ(std::memcmp(with.save, without.save, SAVE_BYTES), 0);
    EXPECT_EQ(Has(LastPath(0)), writable);
    EXPECT_EQ(Has(BestPath(MODE_ENDLESS)), writable);
    EXPECT_TRUE(fakes::Problems().empty()) << "a failed write says nothing and changes nothing";
  }
}

TEST(Recorder, NothingIsReadWrittenOrAllocatedWhileAGameIsPlayed) {
  ResetSession(8);
  flowtest::OpenAllModes();
  Frame();
  Game.titleSelection = MODE_3MIN;
  players::RingPlayer player(4);
  // Files are looked at only in the frame that ends the play phase.
  for (int32_t f = 0; f < 12000 && (f == 0 || Game.screenPhase == 1) && Game.resultsCounter == 0;
       ++f) {
    HoldOnly(f == 0 ? std::vector<int32_t>{VK_Z_CODE} : player.Keys());
    const int32_t reads = fakes::FileReads(), replaces = fakes::FileReplaces();
    const size_t folders = fakes::Folders().size();
    RunToPacePoint();
    if (Game.resultsCounter != 0) break;
    ASSERT_EQ(fakes::FileReads(), reads) << "a file read in play frame " << f;
    ASSERT_EQ(fakes::FileReplaces(), replaces) << "a file written in play frame " << f;
    ASSERT_EQ(fakes::Folders().size(), folders);
  }
  EXPECT_GT(fakes::FileReplaces(), 0) << "the end of the game wrote its replay";

  // With the real doors' silence (no files, no allocating fakes), whole games, their ends
  // included, allocate nothing.
  ResetSession(9);
  SetFileDoor(nullptr, nullptr);
  SetFolderMaker(nullptr);
  SetSoundSink(nullptr);
  flowtest::OpenAllModes();
  fakes::UseRandomKeys();
  Frame();
  fakes::KeyDice dice{77};
  const int64_t before = flowtest::NewCalls();
  int32_t games = 0;
  for (int32_t f = 0; f < 200000 && !(games >= 3 && Game.screenPhase == 0); ++f) {
    const bool title = Game.screenPhase == 0;
    if (title) {
      for (int32_t k = 0; k < 256; ++k) fakes::RandomHeld()[k] = 0;
      fakes::RandomHeld()[VK_Z_CODE] = static_cast<int32_t>(dice.Roll() & 1);
    } else {
      fakes::FlipGameKeys(dice, 300);
    }
    RunToPacePoint();
    games += title && Game.screenPhase == 1 ? 1 : 0;
  }
  EXPECT_EQ(flowtest::NewCalls() - before, 0) << "operator new called while recording";
  EXPECT_GE(games, 3);
  const uint8_t* bytes = nullptr;
  EXPECT_GT(LastRecordedReplay(&bytes), 0) << "the games were recorded";
}

}  // namespace
