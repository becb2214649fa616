// The recorder and its files: twenty last games in turn, the best game of each mode
// replaced only by a better one (by the mode's own record rule), nothing read, written or
// allocated while a game is played, and a replay that cannot be written changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/frame_loop.h"
#include "flow/watch.h"
#include "modes/progression.h"
#include "modes/save_file.h"
#include "replay/recorder.h"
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

// The last games' files read at an end, in the order read.
std::vector<std::string> LastFilesRead() {
  std::vector<std::string> read;
  for (const std::string& path : fakes::ReadPaths())
    if (path.rfind("replays/last-", 0) == 0) read.push_back(path);
  return read;
}

// What the start learned of the folder's files holds until a file changes: a game's end
// reads again only the slot it wrote and the files another copy of the game (or the
// player) changed since, and what it numbers and compares by is what those files hold now.
TEST(Recorder, AGameEndReadsOnlyTheFilesChangedSinceTheyWereRead) {
  ResetSession();
  flowtest::OpenAllModes();
  Frame();
  for (int32_t game = 0; game < LAST_REPLAYS; ++game) QuickGame(MODE_ENDLESS, 0);
  const std::vector<uint8_t> good = LastReplay();  // number 19, in slot 19
  fakes::LogReads() = true;
  fakes::ReadPaths().clear();
  ResetRecorder();  // a new start of the game, on the same folder
  RecorderLearnFolder();
  EXPECT_EQ(LastFilesRead().size(), static_cast<size_t>(LAST_REPLAYS)) << "each slot once";

  fakes::ReadPaths().clear();
  QuickGame(MODE_ENDLESS, 0);
  EXPECT_EQ(InfoOf(LastReplay()).sequence, 20u);
  EXPECT_EQ(LastFilesRead(), std::vector<std::string>{}) << "no slot changed since the start";

  // Another game writes number 47 into slot 7 and the player empties slot 12.
  fakes::Files()[LastPath(7)].bytes = WithWord(good, 36, 47);
  fakes::Files().erase(LastPath(12));
  fakes::ReadPaths().clear();
  QuickGame(MODE_ENDLESS, 0);
  EXPECT_EQ(InfoOf(LastReplay()).sequence, 48u) << "numbered after the other game's file";
  EXPECT_EQ(LastFilesRead(), (std::vector<std::string>{LastPath(0), LastPath(7), LastPath(12)}))
      << "the slot written last, the one changed, and the missing one (nothing to know of it)";
  EXPECT_EQ(FileBytes(LastPath(8)), LastReplay());

  // The best file, as read at the last end, is read again once another game changed it.
  QuickGame(MODE_ENDLESS, 500);
  const std::vector<uint8_t> worse = LastReplay();
  QuickGame(MODE_ENDLESS, 800);
  QuickGame(MODE_ENDLESS, 700);  // reads the 800 best, which stays
  ASSERT_EQ(InfoOf(FileBytes(BestPath(MODE_ENDLESS))).score, 800);
  fakes::Files()[BestPath(MODE_ENDLESS)].bytes = worse;  // another game put back its 500
  QuickGame(MODE_ENDLESS, 600);
  EXPECT_EQ(FileBytes(BestPath(MODE_ENDLESS)), LastReplay()) << "600 beats the 500 on disk";
  QuickGame(MODE_ENDLESS, 550);  // reads the 600 best, which stays
  ASSERT_EQ(InfoOf(FileBytes(BestPath(MODE_ENDLESS))).score, 600);
  fakes::Files()[BestPath(MODE_ENDLESS)].bytes.assign({1, 2, 3});  // damaged by hand
  QuickGame(MODE_ENDLESS, 1);
  EXPECT_EQ(FileBytes(BestPath(MODE_ENDLESS)), LastReplay()) << "no best left to beat";
}

// Only whole replays number the next game: their CRC right, their values possible, their
// number that of their slot. A bare header, a forged number (its CRC made right) or a
// file in the wrong slot numbers nothing, so one odd file never stops the numbering.
TEST(Recorder, NumbersComeOnlyFromWholeReplaysOfTheirSlot) {
  ResetSession();
  flowtest::OpenAllModes();
  Frame();
  QuickGame(MODE_ENDLESS, 0);  // number 0, in slot 0
  const std::vector<uint8_t> good = LastReplay();
  const std::vector<uint8_t> header(good.begin(), good.begin() + REPLAY_HEADER_BYTES);
  struct Case {
    const char* what;
    int32_t slot;
    std::vector<uint8_t> file;
    uint32_t next;  // the number the next game takes
  } const cases[] = {
      {"a whole replay numbered 7 in slot 7", 7, WithWord(good, 36, 7), 8},
      {"a bare header numbered 0xFFFFFFFF", 15, WithWord(header, 36, 0xFFFFFFFFu), 1},
      {"a forged number 0xFFFFFFFF, its CRC right", 15, WithWord(good, 36, 0xFFFFFFFFu), 1},
      {"the largest number, in its slot", 7, WithWord(good, 36, REPLAY_SEQUENCE_MAX), 0},  // wraps
      {"a number of another slot", 3, WithWord(good, 36, 7), 1},
      {"a damaged replay", 7, std::vector<uint8_t>(good.begin(), good.end() - 1), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fakes::Files().clear();
    fakes::Files()[LastPath(0)] = fakes::FakeFile{true, good, true};
    fakes::Files()[LastPath(c.slot)] = fakes::FakeFile{true, c.file, true};
    QuickGame(MODE_ENDLESS, 0);
    EXPECT_EQ(InfoOf(LastReplay()).sequence, c.next);
    EXPECT_EQ(FileBytes(LastPath(static_cast<int32_t>(c.next % LAST_REPLAYS))), LastReplay());
  }
  EXPECT_EQ(fakes::Locks().held, 0) << "every lock was given back";
  EXPECT_GE(fakes::Locks().taken, 6) << "each game's end took the folder's lock";
}

// A slot the player keeps (read-only) or that is no file at all is passed over: the game
// goes to the next slot, numbered for it, and later games go on from there.
TEST(Recorder, ASlotThatCannotBeReplacedIsPassedOver) {
  ResetSession();
  flowtest::OpenAllModes();
  Frame();
  fakes::Folders()["replays"] = true;
  fakes::Files()[LastPath(0)] = fakes::FakeFile{true, {1, 2, 3}, false};  // read-only
  fakes::Files()[LastPath(1)] = fakes::FakeFile{false, {}, true};         // a folder, say
  for (uint32_t game = 0; game < 3; ++game) {
    SCOPED_TRACE(game);
    QuickGame(MODE_ENDLESS, 0);
    EXPECT_EQ(InfoOf(LastReplay()).sequence, game + 2);
    EXPECT_EQ(FileBytes(LastPath(static_cast<int32_t>(game + 2))), LastReplay());
  }
  EXPECT_EQ(FileBytes(LastPath(0)), (std::vector<uint8_t>{1, 2, 3})) << "the kept file stays";
  EXPECT_TRUE(fakes::Problems().empty()) << "a slot passed over is no failure";
  // Twenty slots that all refuse: the game's replay is lost, said once for the whole run.
  for (int32_t slot = 0; slot < LAST_REPLAYS; ++slot)
    fakes::Files()[LastPath(slot)].writable = false;
  QuickGame(MODE_ENDLESS, 0);
  QuickGame(MODE_ENDLESS, 0);
  ASSERT_EQ(fakes::Problems().size(), 1u);
  EXPECT_NE(fakes::Problems()[0].find("could not be written"), std::string::npos);
}

// The window closing with a game in play, paused or on its results: the game ends as
// Escape would end it, its record updated and its replay written, and that replay plays
// back to the same end.
TEST(Recorder, ClosingMidGameEndsItAsEscapeWouldForTheRecordAndTheReplay) {
  struct Case {
    const char* what;
    bool pause;  // paused before the close
  } const cases[] = {{"in play", false}, {"paused", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetSession(5);
    flowtest::OpenAllModes();
    Frame();
    Game.titleSelection = MODE_ENDLESS;
    Frame({VK_Z_CODE});
    for (int32_t f = 0; f < 40; ++f) {
      if (f % 7 == 0) {
        Frame({VK_LEFT_CODE});
      } else {
        Frame();
      }
    }
    Game.score = 777;
    if (c.pause) {
      Frame({VK_P_CODE});
      Frame();
      ASSERT_TRUE(GamePaused());
    }
    EndGameForClosing();
    EXPECT_EQ(RecordTable[MODE_ENDLESS] & RECORD_MASK, 777) << "the SCORE so far counts";
    const std::vector<uint8_t> file = LastReplay();
    ASSERT_FALSE(file.empty()) << "its replay is written";
    EXPECT_EQ(FileBytes(LastPath(0)), file);
    EXPECT_EQ(InfoOf(file).result, -1);
    EndGameForClosing();  // the title: nothing more happens
    EXPECT_EQ(fakes::Files().count(LastPath(1)), 0u);
  }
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
    // A failed write changes nothing, and says so in one line however many files failed.
    EXPECT_EQ(fakes::Problems().size(), writable ? 0u : 1u);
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
  SetFileIdentityDoor(nullptr);
  SetFolderMaker(nullptr);
  SetSoundSink(nullptr);
  SetProblemSink(nullptr);  // the fake's list of lines allocates; the game's stderr does not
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
