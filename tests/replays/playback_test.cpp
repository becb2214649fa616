// Whole games recorded through the frame loop and played back headless from a fresh
// program: the same score, field, record word, sounds and pictures, also for games that
// follow others; and what a playback leaves alone (the records, save.dat, the session).
#include <gtest/gtest.h>

#include <cstring>

#include "draw/field_draw.h"
#include "flow/practice_screen.h"
#include "modes/mode_table.h"
#include "modes/save_file.h"
#include "replay_support.h"
#include "support/core_snapshot.h"
#include "support/ring_player.h"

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
  uint32_t seed;     // the session's random source and the player's dice
  int32_t before;    // games played before the recorded one (-1: a leftover game)
  int32_t escapeAt;  // play frame of an Escape, or -1 for a game played to its end
  bool ringPlayer;   // the scripted player that makes rings, rather than random keys
  bool pauses;       // paused and resumed, then paused and abandoned from the pause
};

const Scenario SCENARIOS[] = {
    {"the program's first game", MODE_ENDLESS, 11, 0, -1, false, false},
    {"after a game with leftovers", MODE_3MIN, 12, -1, -1, false, false},
    {"the third game, BRAIN ATTACK", MODE_BRAIN, 13, 2, -1, false, false},
    {"FULL abandoned after leftovers", MODE_FULL, 14, -1, 200, false, false},
    {"FULL lost after leftovers", MODE_FULL, 17, -1, -1, false, false},
    {"BIGRING after two games", MODE_BIGRING, 15, 2, -1, false, false},
    {"ULTIMATE after leftovers", MODE_ULTIMATE, 16, -1, -1, false, false},
    {"rings after leftovers", MODE_ENDLESS, 18, -1, -1, true, false},
    {"paused, then abandoned from the pause", MODE_SPEED_ATTACK, 19, -1, -1, false, true},
    {"paused, then lost", MODE_PANEL_ATTACK, 20, 1, -1, false, true},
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
      ASSERT_GT(
          WatchGame(StartedBy(RandomKeys(s.seed * 7 + static_cast<uint32_t>(g))), false).frames, 0);
      ASSERT_TRUE(RunToTitle([](int32_t n) {
        return n % 2 == 0 ? std::vector<int32_t>{VK_Z_CODE} : std::vector<int32_t>{};
      }));
      flowtest::Frame();
    }
    Game.titleSelection = s.mode;
    SetSpriteVariantState(0x9E3779B9u ^ s.seed);  // the painter has drawn other games before
    players::PlayerStyle style;
    style.lookahead = 1;
    auto player = std::make_shared<players::RingPlayer>(s.seed, style);
    const KeyScript rings = [player, &s](int32_t f) {
      std::vector<int32_t> keys = player->Keys();
      if (f == s.escapeAt) keys.push_back(VK_ESCAPE_CODE);
      return keys;
    };
    const KeyScript random = RandomKeys(s.seed * 31, s.escapeAt);
    // Paused at frame 60 by P and resumed by the Pause key; paused again at 150 (the
    // window went away), and then abandoned in the pause, or resumed to be lost.
    const bool abandon = s.before < 0;
    const KeyScript pausing = [random, abandon](int32_t n) {
      std::vector<int32_t> keys = random(n);
      if (n == 60) keys.push_back(VK_P_CODE);
      if (n == 100) keys.push_back(VK_PAUSE_CODE);
      if (n == 150) RequestPause();
      if (n == 200) keys.push_back(abandon ? VK_ESCAPE_CODE : VK_P_CODE);
      return keys;
    };
    const Watched original =
        WatchGame(StartedBy(s.ringPlayer ? rings : (s.pauses ? pausing : random)));
    if (s.pauses && abandon) {
      EXPECT_EQ(original.frameCount, 60 + 1 + 150 - 100 - 1) << "no play frame while paused";
    }
    if (s.ringPlayer) {
      EXPECT_GE(Game.deleteTimes, 2) << "rings vanished in the recorded game";
    }
    ASSERT_GT(original.frames, 100);
    ASSERT_NE(original.result, 0) << "the play phase ended";
    const std::vector<uint8_t> file = LastReplay();
    ASSERT_GT(file.size(), 0u);
    const ReplayInfo info = InfoOf(file);
    EXPECT_EQ(info.playFrames, original.frameCount);
    const bool abandoned = s.escapeAt >= 0 || (s.pauses && s.before < 0);
    EXPECT_EQ(info.result, abandoned ? -1 : 1);
    EXPECT_EQ(info.endsInPause, s.pauses && abandoned ? 1 : 0);
    EXPECT_EQ(info.score, original.score);

    // Another program, another random source, other records: the replay brings its own.
    ResetSession(s.seed + 1000);
    RecordTable[s.mode] = 777;
    Game.titleSelection = (s.mode + 4) % MODE_COUNT;
    ASSERT_TRUE(PlayReplayBytes(file.data(), static_cast<int32_t>(file.size()), "the recording"));
    const Watched replayed = WatchGame(NoKeys());
    EXPECT_EQ(replayed.frames, original.frames);
    EXPECT_EQ(replayed.sounds, original.sounds);
    ASSERT_EQ(replayed.pictures.size(), original.pictures.size());
    for (size_t f = 0; f < original.pictures.size(); ++f) {
      ASSERT_EQ(replayed.states[f], original.states[f]) << "the game after play frame " << f;
      if (original.pictures[f] != 0 && replayed.pictures[f] != 0) {  // both showed the game
        ASSERT_EQ(replayed.pictures[f], original.pictures[f]) << "the picture of play frame " << f;
      }
    }
    if (!abandoned) {  // still on the results screen: the game's own values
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

// ---- the viewer ---------------------------------------------------------------------

// Presses of keys the game reads, now and then, for a viewer who touches everything.
KeyScript Fidgeting() {
  return [](int32_t frame) {
    const int32_t pool[] = {VK_LEFT_CODE, VK_UP_CODE, VK_RIGHT_CODE, VK_DOWN_CODE,
                            VK_Z_CODE,    VK_X_CODE,  VK_C_CODE,     VK_F_CODE};
    std::vector<int32_t> keys;
    if (frame % 3 == 0) keys.push_back(pool[(frame / 3) % 8]);
    if (frame % 7 == 0) keys.push_back(pool[(frame / 7 + 3) % 8]);
    return keys;
  };
}

Watched PlayCorpusFile(const std::string& name, const KeyScript& viewer, bool paint = true) {
  ResetSession(21);
  const std::vector<uint8_t> file = CorpusFile(name);
  EXPECT_TRUE(PlayReplayBytes(file.data(), static_cast<int32_t>(file.size()), name.c_str()));
  return WatchGame(viewer, paint);
}

TEST(Playback, TheViewersKeysNeverReachTheGame) {
  const Watched plain = PlayCorpusFile("panel-attack-game-over.tvr", NoKeys());
  const Watched touched = PlayCorpusFile("panel-attack-game-over.tvr", Fidgeting());
  EXPECT_FALSE(ReplayFailed());
  EXPECT_TRUE(fakes::Problems().empty());
  ASSERT_EQ(touched.frames, plain.frames);
  EXPECT_EQ(touched.states, plain.states);
  EXPECT_EQ(touched.pictures, plain.pictures);
  EXPECT_EQ(touched.sounds, plain.sounds);
  EXPECT_EQ(touched.score, plain.score);
}

TEST(Playback, FOrRightPlayFourFramesAPaceAndPressedAgainOne) {
  ResetSession();
  const std::vector<uint8_t> file = CorpusFile("speed-attack-game-over.tvr");
  ASSERT_TRUE(PlayReplayBytes(file.data(), static_cast<int32_t>(file.size()), "speed"));
  EXPECT_EQ(LogicFramesPerPace(), 1) << "not playing yet";
  flowtest::Frame();
  ASSERT_TRUE(ReplayRunning());
  EXPECT_EQ(LogicFramesPerPace(), 1);
  const int32_t keys[] = {VK_F_CODE, VK_RIGHT_CODE, VK_RIGHT_CODE, VK_F_CODE};
  int32_t fast = 1;
  for (int32_t key : keys) {
    flowtest::Frame({key});
    fast = fast == 1 ? 4 : 1;
    EXPECT_EQ(LogicFramesPerPace(), fast) << "after " << key;
    flowtest::Frame({key});  // held: no new press
    EXPECT_EQ(LogicFramesPerPace(), fast);
    flowtest::Frame();
  }
  flowtest::Frame({VK_F_CODE});
  ASSERT_TRUE(RunToTitle(NoKeys()));
  EXPECT_FALSE(ReplayRunning());
  EXPECT_EQ(LogicFramesPerPace(), 1) << "the title runs at its own pace";
  EXPECT_FALSE(ReplayFailed());
}

TEST(Playback, PThePauseKeyAndLosingTheFocusPauseItAndEscapeStopsIt) {
  const Watched plain = PlayCorpusFile("full-game-over.tvr", NoKeys(), false);
  // Paused three ways and resumed: the game still ends as recorded.
  ResetSession();
  const std::vector<uint8_t> file = CorpusFile("full-game-over.tvr");
  ASSERT_TRUE(PlayReplayBytes(file.data(), static_cast<int32_t>(file.size()), "full"));
  const Watched paused = WatchGame(
      [](int32_t frame) {
        if (frame == 100 || frame == 300) RequestPause();  // the window lost its focus
        if (frame == 150 || frame == 200) return std::vector<int32_t>{VK_P_CODE};
        if (frame == 250 || frame == 350) return std::vector<int32_t>{VK_PAUSE_CODE};
        return std::vector<int32_t>{};
      },
      false);
  EXPECT_EQ(paused.states, plain.states);
  EXPECT_FALSE(ReplayFailed());
  EXPECT_TRUE(fakes::Problems().empty());

  // Escape stops it, from play and from the pause: no results, no failure.
  for (bool fromPause : {false, true}) {
    SCOPED_TRACE(fromPause ? "from the pause" : "from play");
    ResetSession();
    ASSERT_TRUE(PlayReplayBytes(file.data(), static_cast<int32_t>(file.size()), "full"));
    const Watched stopped = WatchGame(
        [fromPause](int32_t frame) {
          if (frame == 500 && fromPause) return std::vector<int32_t>{VK_P_CODE};
          if (frame == 520) return std::vector<int32_t>{VK_ESCAPE_CODE};
          return std::vector<int32_t>{};
        },
        false);
    EXPECT_LT(stopped.frames, plain.frames);
    EXPECT_EQ(Game.screenPhase, 0);
    EXPECT_TRUE(ReplayOver());
    EXPECT_FALSE(ReplayFailed());
    EXPECT_TRUE(fakes::Problems().empty());
  }
}

TEST(Playback, TheResultsStepOnByThemselvesTwoSecondsAStop) {
  for (bool holdZ : {false, true}) {
    SCOPED_TRACE(holdZ ? "Z pressed all along" : "no key");
    const Watched game = PlayCorpusFile("bigring-game-over.tvr", NoKeys(), false);
    ASSERT_EQ(Game.resultsCounter, 2) << "the results began in the frame that ended the game";
    int32_t at[RESULTS_LAST + 1] = {};
    int32_t frame = 0;
    for (; frame < 2000 && Game.screenPhase == 1; ++frame) {
      flowtest::Frame(holdZ && frame % 2 == 0 ? std::initializer_list<int32_t>{VK_Z_CODE}
                                              : std::initializer_list<int32_t>{});
      if (Game.resultsCounter > 0 && at[Game.resultsCounter] == 0) at[Game.resultsCounter] = frame;
    }
    ASSERT_EQ(Game.screenPhase, 0);
    EXPECT_EQ(at[RESULTS_COUNTED], 119) << "counted up one a frame";
    EXPECT_EQ(at[123] - at[RESULTS_COUNTED], 100);
    EXPECT_EQ(at[RESULTS_LAST] - at[123], 100);
    EXPECT_EQ(frame - 1 - at[RESULTS_LAST], 100) << "and the last stop too, then the end";
    EXPECT_TRUE(ReplayOver());
    EXPECT_FALSE(ReplayFailed());
  }
}

// ---- what a playback leaves alone ---------------------------------------------------

// Everything of the session but the key pairs, which follow the keyboard.
std::string SessionChanges(const coretest::CoreSnapshot& before) {
  coretest::CoreSnapshot now = coretest::TakeSnapshot();
  now.playKeys = before.playKeys;
  now.titleKeys = before.titleKeys;
  now.resultsKeys = before.resultsKeys;
  return coretest::Differences(before, now);
}

TEST(Playback, RPlaysTheModesBestGameAndLeavesTheSessionAsItFoundIt) {
  ResetSession(3);
  flowtest::OpenAllModes();
  RecordTable[MODE_ENDLESS] = CLEARED_FLAG | 99999;
  RecordTable[MODE_BIGRING] = 5;
  const std::vector<uint8_t> best = CorpusFile("endless-long-chain.tvr");
  fakes::Files()["replays/best-endless.tvr"].bytes = best;
  flowtest::Frame();
  // A session that has played a game: leftovers everywhere.
  PlayALeftoverGame(MODE_3MIN);
  Game.titleSelection = MODE_ENDLESS;
  flowtest::Frame();
  const coretest::CoreSnapshot before = coretest::TakeSnapshot();
  const uint32_t sprites = SpriteVariantState();
  uint8_t saveBefore[SAVE_BYTES];
  SaveRecords(saveBefore);
  const int32_t replaces = fakes::FileReplaces();

  flowtest::Frame({VK_R_CODE});
  ASSERT_TRUE(ReplayRunning());
  EXPECT_EQ(RecordTable[MODE_ENDLESS], InfoOf(best).recordWord)
      << "the panel shows the replay's record";
  int32_t frames = 0;
  while (ReplayRunning() && frames < 100000) {
    flowtest::Frame();
    ++frames;
  }
  EXPECT_GT(frames, InfoOf(best).playFrames);
  EXPECT_EQ(Game.screenPhase, 0) << "back on the title";
  EXPECT_FALSE(ReplayOver()) << "a playback from the title does not end the program";
  EXPECT_FALSE(ReplayFailed());
  EXPECT_TRUE(fakes::Problems().empty());
  // Three title frames ran since: the one R was pressed in, the one the playback ended
  // in, and one more; the title's own counter moved on by them, as title frames do.
  flowtest::Frame();
  coretest::CoreSnapshot expected = before;
  expected.game.titleSinceChange += 3;
  EXPECT_EQ(SessionChanges(expected), "");
  EXPECT_EQ(SpriteVariantState(), sprites);
  uint8_t saveAfter[SAVE_BYTES];
  SaveRecords(saveAfter);
  EXPECT_EQ(std::memcmp(saveBefore, saveAfter, SAVE_BYTES), 0)
      << "save.dat would hold the same records";
  EXPECT_EQ(fakes::FileReplaces(), replaces) << "a playback writes no file";

  // Without a best game R does nothing; with one that cannot be played it says why.
  Game.titleSelection = MODE_SPEED_ATTACK;
  flowtest::Frame();
  EXPECT_TRUE(flowtest::Frame({VK_R_CODE}).empty());
  EXPECT_EQ(Game.screenPhase, 0);
  EXPECT_TRUE(fakes::Problems().empty());
  fakes::Files()["replays/best-bigring.tvr"].bytes.assign(best.begin(), best.begin() + 200);
  Game.titleSelection = MODE_BIGRING;
  flowtest::Frame();
  flowtest::Frame({VK_R_CODE});
  EXPECT_EQ(Game.screenPhase, 0);
  ASSERT_EQ(fakes::Problems().size(), 1u);
  EXPECT_EQ(fakes::Problems()[0], "replays/best-bigring.tvr is damaged");

  // The window closing in the middle of a playback gives the session back at once.
  Game.titleSelection = MODE_ENDLESS;
  flowtest::Frame();
  coretest::CoreSnapshot title = coretest::TakeSnapshot();
  flowtest::Frame({VK_R_CODE});
  for (int32_t f = 0; f < 700; ++f) flowtest::Frame();
  ASSERT_TRUE(ReplayRunning());
  StopReplay();
  EXPECT_FALSE(ReplayRunning());
  title.game.titleSinceChange += 1;  // the title frame that saw R
  EXPECT_EQ(SessionChanges(title), "");

  // And the next real game is recorded as any other.
  const int32_t before2 = fakes::FileReplaces();
  ResetFrameLoop();
  flowtest::Frame();
  flowtest::Frame({VK_Z_CODE});
  flowtest::Frame({VK_ESCAPE_CODE});
  EXPECT_GT(fakes::FileReplaces(), before2);
}

// ---- replays that cannot be played ---------------------------------------------------

TEST(Playback, AReplayThatIsNotItsGameSaysSoInOneLine) {
  const std::vector<uint8_t> good = CorpusFile("ultimate-game-over.tvr");
  const ReplayInfo info = InfoOf(good);
  const size_t trailer = REPLAY_HEADER_BYTES + static_cast<size_t>(info.keyBytes);
  struct Refused {
    const char* what;
    std::vector<uint8_t> file;
    const char* says;
  };
  const Refused refused[] = {
      {"not a replay", std::vector<uint8_t>(good.begin() + 8, good.end()),
       "x.tvr is not a replay file"},
      {"damaged", std::vector<uint8_t>(good.begin(), good.end() - 1), "x.tvr is damaged"},
      {"another format", WithWord(good, 8, 7),
       "x.tvr is a replay of format 7; this game plays format 2"},
      {"cut short", WithWord(good, 32, REPLAY_FLAG_TRUNCATED),
       "x.tvr was cut short when it was recorded"},
      {"other rules", WithWord(good, 44, 81),
       "x.tvr was recorded with other rules: ULTIMATE started at SPEED 81, PANEL 80 (now 80, 80)"},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.what);
    ResetSession();
    EXPECT_FALSE(PlayReplayBytes(r.file.data(), static_cast<int32_t>(r.file.size()), "x.tvr"));
    ASSERT_EQ(fakes::Problems().size(), 1u);
    EXPECT_EQ(fakes::Problems()[0].rfind(r.says, 0), 0u) << fakes::Problems()[0];
    flowtest::Frame();
    EXPECT_EQ(Game.screenPhase, 0) << "nothing starts";
  }

  // Files that read but hold another game: it plays until it parts from the file, then
  // stops with one line; its results are not shown.
  const std::vector<uint8_t> other[] = {
      WithWord(good, trailer + 4, static_cast<uint32_t>(info.score + 10)),  // another SCORE
      WithWord(good, 84, static_cast<uint32_t>(info.playFrames - 1)),       // an earlier end
      WithWord(good, 40, info.randomState ^ 1),                             // other rows
  };
  for (const std::vector<uint8_t>& file : other) {
    ResetSession();
    ASSERT_TRUE(PlayReplayBytes(file.data(), static_cast<int32_t>(file.size()), "x.tvr"));
    int32_t results = 0;
    for (int32_t f = 0; f < 100000 && !ReplayOver(); ++f) {
      flowtest::Frame();
      results += Game.screenPhase == 1 && Game.resultsCounter > 0 ? 1 : 0;
    }
    EXPECT_TRUE(ReplayOver());
    EXPECT_TRUE(ReplayFailed());
    EXPECT_EQ(results, 0) << "the results of another game are not shown";
    ASSERT_EQ(fakes::Problems().size(), 1u);
    EXPECT_EQ(fakes::Problems()[0].rfind("x.tvr does not reproduce its game: frame ", 0), 0u)
        << fakes::Problems()[0];
  }
}

// The start values at the edge of what the reader takes play to the recorded end with
// nothing counted on from them overflowing (the sanitizers' build runs this too); one
// step past it the file is refused before anything plays.
TEST(Playback, StartValuesAtTheirBoundsPlayAndPastThemAreRefused) {
  const std::vector<uint8_t> good = CorpusFile("ultimate-game-over.tvr");
  struct Case {
    const char* what;
    size_t at;
    uint32_t word;
    bool plays;
  } const cases[] = {
      {"the oldest last rotation", 76, static_cast<uint32_t>(REPLAY_FRAMES_MAX), true},
      {"a rotation older than any", 76, static_cast<uint32_t>(REPLAY_FRAMES_MAX) + 1, false},
      {"the largest rotation age a word holds", 76, 0x7FFFFFFFu, false},
      {"the largest last rise", 56, 0x7FFFFFFFu, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetSession();
    const std::vector<uint8_t> file = WithWord(good, c.at, c.word);
    ASSERT_EQ(PlayReplayBytes(file.data(), static_cast<int32_t>(file.size()), "x.tvr"), c.plays);
    if (!c.plays) {
      ASSERT_EQ(fakes::Problems().size(), 1u);
      EXPECT_EQ(fakes::Problems()[0], "x.tvr is damaged");
      continue;
    }
    for (int32_t f = 0; f < 100000 && !ReplayOver(); ++f) flowtest::Frame();
    EXPECT_TRUE(ReplayOver());
    EXPECT_FALSE(ReplayFailed()) << (fakes::Problems().empty() ? "" : fakes::Problems()[0]);
  }
}

}  // namespace

// A practice game is recorded with its mark and its own start values, replaces no mode's
// best replay, and plays back to the same end in a fresh program whose practice choice
// is another; a game of the mode's own after it carries no mark.
TEST(Playback, APracticeGameIsMarkedAndPlaysBackFromItsOwnValues) {
  ResetSession(5);
  flowtest::OpenAllModes();
  flowtest::Frame();
  Game.titleSelection = MODE_SPEED_ATTACK;
  Practice.open = true;  // as T leaves it, then the choice made
  Practice.mode = MODE_SPEED_ATTACK;
  Practice.speed = 70;
  Practice.panel = 30;
  Practice.row = PRACTICE_START;
  const KeyScript random = RandomKeys(5);
  const KeyScript keys = [random](int32_t f) {  // 'Z' alone starts it, on the START row
    return f == 0 ? std::vector<int32_t>{VK_Z_CODE} : random(f);
  };
  const Watched original = WatchGame(keys, false);
  ASSERT_GT(original.frames, 10);
  ASSERT_NE(original.result, 0);
  const std::vector<uint8_t> file = LastReplay();
  const ReplayInfo info = InfoOf(file);
  EXPECT_EQ(info.format, 2);
  EXPECT_EQ(info.flags, REPLAY_FLAG_PRACTICE);
  EXPECT_EQ(info.startSpeed, 70);
  EXPECT_EQ(info.startPanel, 30);
  char best[REPLAY_PATH_BYTES];
  BestReplayPath(MODE_SPEED_ATTACK, best);
  EXPECT_EQ(fakes::Files().count(best), 0u) << "a practice game is no mode's best";

  ResetSession(77);
  Practice.speed = 1;
  Practice.panel = 1;
  ASSERT_TRUE(PlayReplayBytes(file.data(), static_cast<int32_t>(file.size()), "practice"));
  const Watched replayed = WatchGame(NoKeys(), false);
  EXPECT_EQ(replayed.frames, original.frames);
  EXPECT_EQ(replayed.states, original.states);
  EXPECT_TRUE(fakes::Problems().empty());

  // The practice mark in a format-1 file, or with values outside 1..100, is damage.
  const std::vector<uint8_t> formatOne = WithWord(file, 8, 1);
  const std::vector<uint8_t> speedZero = WithWord(file, 44, 0);
  ReplayInfo read;
  for (const std::vector<uint8_t>* bad : {&formatOne, &speedZero})
    EXPECT_EQ(ReadReplay(bad->data(), static_cast<int32_t>(bad->size()), read),
              ReplayProblem::Damaged);

  // Back on the title, 'Z' plays the mode's own game again, recorded without the mark.
  ResetSession(5);
  flowtest::OpenAllModes();
  flowtest::Frame();
  Practice.playing = true;  // left by a practice game before
  Game.titleSelection = MODE_SPEED_ATTACK;
  ASSERT_NE(WatchGame(StartedBy(RandomKeys(6)), false).result, 0);
  const ReplayInfo own = InfoOf(LastReplay());
  EXPECT_EQ(own.flags, 0);
  EXPECT_EQ(own.startSpeed, ModeTable[own.mode].startSpeed);
  EXPECT_EQ(own.startPanel, ModeTable[own.mode].startPanel);
}
