// Pausing a game: P, the Pause key and a window that goes away stop it between two frames;
// nothing of it moves while it is paused, whatever is pressed; the pause keys resume it
// exactly where it stood and it goes on as if it had never stopped; Escape still abandons
// it; the title and the results know no pause.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "flow/play.h"
#include "support/core_snapshot.h"
#include "support/flow_support.h"

namespace {

using coretest::CoreSnapshot;
using coretest::Differences;
using coretest::TakeSnapshot;
using flowtest::Frame;
using flowtest::Sounds;

std::vector<int32_t> Plus(std::vector<int32_t> keys, int32_t key) {
  keys.push_back(key);
  return keys;
}

// Frame() with the keys given as a vector.
Sounds FrameWith(const std::vector<int32_t>& keys) {
  fakes::ReleaseAll();
  for (int32_t key : keys) fakes::Hold(key);
  fakes::SoundLog().clear();
  RunToPacePoint();
  return fakes::SoundLog();
}

// ---- the scripted game ---------------------------------------------------------------

constexpr int32_t RING_A_FRAME = 40;  // two open rings are laid out; the first closes
constexpr int32_t RING_B_FRAME = 70;  // the second closes while the first still waits

// The keys held in play frame f of the scripted game (frame 0 is the game's first): a pure
// function of f, so that every run plays the same game. Keys are held two frames at a
// time; around the two rings only the 'Z's that close them.
std::vector<int32_t> ScriptKeys(int32_t f) {
  if (f == 0) return {VK_Z_CODE};  // the 'Z' that started the game is still down
  if (f >= RING_A_FRAME - 2 && f < RING_B_FRAME + 20) {
    if (f == RING_A_FRAME || f == RING_B_FRAME) return {VK_Z_CODE};
    return {};
  }
  const int32_t pool[] = {VK_LEFT_CODE, VK_UP_CODE, VK_RIGHT_CODE, VK_DOWN_CODE,
                          VK_Z_CODE,    VK_X_CODE,  VK_C_CODE};
  const uint32_t h = static_cast<uint32_t>(f / 2 + 1) * 2654435761u;
  std::vector<int32_t> keys;
  for (int32_t i = 0; i < 7; ++i) {
    const uint32_t roll = (h >> (4 * i)) & 15;
    const bool rare = pool[i] == VK_X_CODE || pool[i] == VK_C_CODE;
    if (roll < (rare ? 1u : 3u)) keys.push_back(pool[i]);
  }
  return keys;
}

// Set-up the script makes before play frame f runs, the same in every run.
void ScriptSetup(int32_t mode, int32_t f) {
  if (f == RING_A_FRAME) {
    flowtest::LoadField(flowtest::TWO_OPEN_RINGS);
    flowtest::PutCursor(2, 9);
  }
  if (f == RING_B_FRAME) flowtest::PutCursor(4, 4);
  // In 3MIN ATTACK the clock is moved on so the game reaches its limit within the script.
  if (mode == MODE_3MIN && f == 3) Game.frameCount += 8850;
}

// Keys pressed while paused; none of them may reach the game.
std::vector<int32_t> Noise(int32_t i) {
  const int32_t pool[] = {VK_Z_CODE, VK_X_CODE, VK_C_CODE, VK_LEFT_CODE, VK_DOWN_CODE};
  std::vector<int32_t> keys;
  for (int32_t k = 0; k < 5; ++k)
    if (((i + k) / (k + 1)) % 2 == 0) keys.push_back(pool[k]);
  return keys;
}

// A snapshot with one key's flags of the play pair cleared (the pause key, which the play
// step itself never reads).
CoreSnapshot WithoutKey(CoreSnapshot s, int32_t key) {
  s.playKeys.current[key] = 0;
  s.playKeys.pressed[key] = 0;
  return s;
}

struct ScriptRun {
  std::vector<CoreSnapshot> after;  // after each play frame
  std::vector<Sounds> sounds;       // what each play frame sent
  int32_t result = 0;               // resultsCounter after the last play frame
};

struct PausePlan {
  int32_t at = -1;          // play frame whose sample also sees the pause key; -1: none
  int32_t frames = 0;       // paused frames before the one that resumes
  int32_t key = VK_P_CODE;  // the pause key used
};

// Plays the script for up to `frames` play frames (or to the game's end). With a plan, the
// pause key is also held in play frame plan.at; then plan.frames frames pass paused with
// other keys pressed, each checked to change nothing; then the pause key and the keys of
// frame plan.at resume the game, and the script goes on.
ScriptRun PlayScript(int32_t mode, int32_t frames, const PausePlan& plan) {
  flowtest::ResetAll(4242);
  flowtest::OpenAllModes();
  Frame();  // the title entry makes the modes startable
  Game.titleSelection = mode;
  const char* pause = PlaysFirstTrack(mode) ? "pause bgm1" : "pause bgm2";
  const char* resume = PlaysFirstTrack(mode) ? "resume bgm1" : "resume bgm2";
  ScriptRun run;
  for (int32_t f = 0; f < frames && Game.resultsCounter == 0; ++f) {
    ScriptSetup(mode, f);
    const std::vector<int32_t> keys = ScriptKeys(f);
    Sounds sounds = FrameWith(f == plan.at ? Plus(keys, plan.key) : keys);
    run.result = Game.resultsCounter;
    if (f != plan.at) {
      run.after.push_back(TakeSnapshot());
      run.sounds.push_back(sounds);
      continue;
    }
    // The frame that saw the pause key ran whole; the pause follows it.
    EXPECT_TRUE(GamePaused()) << "frame " << f;
    EXPECT_FALSE(sounds.empty() || sounds.back() != pause) << "frame " << f;
    if (!sounds.empty() && sounds.back() == pause) sounds.pop_back();
    const CoreSnapshot paused = TakeSnapshot();
    run.after.push_back(WithoutKey(paused, plan.key));
    run.sounds.push_back(sounds);
    for (int32_t i = 0; i < plan.frames; ++i) {
      const Sounds quiet = FrameWith(Noise(i));
      EXPECT_TRUE(quiet.empty()) << "paused frame " << i;
      const std::string moved = Differences(paused, TakeSnapshot());
      EXPECT_EQ(moved, "") << "paused frame " << i << " after play frame " << f;
      if (!moved.empty()) break;
    }
    EXPECT_EQ(FrameWith(Plus(keys, plan.key)), Sounds{resume});
    EXPECT_FALSE(GamePaused());
    EXPECT_EQ(Differences(paused, TakeSnapshot()), "") << "the frame that resumes plays nothing";
  }
  return run;
}

// The conditions a pause is tried in, each at the first frame of the unpaused game where
// it holds.
struct Moment {
  const char* name;
  bool (*holds)(const CoreSnapshot& s);
};
const Moment MOMENTS[] = {
    {"mid-rotation", [](const CoreSnapshot& s) { return s.field.rotFrames < s.field.rotLength; }},
    {"mid-rise",
     [](const CoreSnapshot& s) {
       return s.rise.riseCounter > 0 && s.rise.riseCounter < s.rise.riseFrames;
     }},
    {"rings waiting", [](const CoreSnapshot& s) { return s.game.vanishWait < VANISH_WAIT; }},
    {"a chain of two waiting", [](const CoreSnapshot& s) { return s.game.chainCount >= 2; }},
    {"a popup floating",
     [](const CoreSnapshot& s) {
       for (const ScorePopup& p : s.popups)
         if (p.age > 0 && p.x > 0) return true;
       return false;
     }},
    {"a rise requested for the next frame",
     [](const CoreSnapshot& s) { return s.playKeys.pressed[VK_X_CODE] == 1; }},
    {"one second before the 3MIN limit",
     [](const CoreSnapshot& s) { return s.game.mode == MODE_3MIN && s.game.frameCount == 8950; }},
    {"rings waiting past the 3MIN limit",
     [](const CoreSnapshot& s) {
       return s.game.mode == MODE_3MIN && s.game.frameCount >= 9000 &&
              s.game.vanishWait < VANISH_WAIT;
     }},
};

TEST(Pause, PausedAtAnyMomentTheGameGoesOnAsIfItHadNeverStopped) {
  constexpr int32_t FRAMES = 600;
  for (int32_t mode : {MODE_ENDLESS, MODE_3MIN, MODE_BRAIN}) {
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    const ScriptRun plain = PlayScript(mode, FRAMES, PausePlan{});
    ASSERT_GT(plain.after.size(), 200u);
    // The first frames, and the last one that goes on (the game may end in the very last).
    const int32_t last = static_cast<int32_t>(plain.after.size()) - (plain.result != 0 ? 2 : 1);
    std::vector<int32_t> points = {1, 2, last};  // frame 0 shares its sample with the title
    int32_t met = 0;
    for (const Moment& m : MOMENTS) {
      for (size_t f = 3; f < plain.after.size(); ++f) {
        if (!m.holds(plain.after[f - 1])) continue;
        // Paused in the frame after the one that showed the moment: the pause then holds
        // the game in that moment's state... and in the frame itself, after it.
        points.push_back(static_cast<int32_t>(f) - 1);
        points.push_back(static_cast<int32_t>(f));
        std::printf("mode %d: %s at frame %zu\n", mode, m.name, f - 1);
        ++met;
        break;
      }
    }
    EXPECT_EQ(met, mode == MODE_3MIN ? 8 : 6) << "every moment the mode has was met";
    int32_t i = 0;
    for (int32_t at : points) {
      SCOPED_TRACE(testing::Message() << "paused after play frame " << at);
      PausePlan plan;
      plan.at = at;
      plan.frames = 1 + (i * 37) % 120;
      plan.key = i % 2 == 0 ? VK_P_CODE : VK_PAUSE_CODE;
      ++i;
      const ScriptRun paused = PlayScript(mode, FRAMES, plan);
      ASSERT_EQ(paused.after.size(), plain.after.size()) << "the game ended at another frame";
      EXPECT_EQ(paused.result, plain.result);
      for (size_t f = 0; f < plain.after.size(); ++f) {
        const std::string differ = Differences(plain.after[f], paused.after[f]);
        ASSERT_EQ(differ, "") << "after play frame " << f;
        ASSERT_EQ(plain.sounds[f], paused.sounds[f]) << "sounds of play frame " << f;
      }
    }
  }
}

// ---- when the pause is taken ----------------------------------------------------------

TEST(Pause, TheWindowGoingAwayPausesAGameInPlayAndOnlyAKeyResumesIt) {
  for (int32_t mode : {MODE_ENDLESS, MODE_BRAIN}) {
    SCOPED_TRACE(mode);
    flowtest::ResetAll();
    flowtest::OpenAllModes();
    Frame();
    RequestPause();  // on the title: nothing to pause
    Frame({VK_DOWN_CODE});
    EXPECT_FALSE(GamePaused());
    EXPECT_EQ(Game.titleSelection, 1) << "the title went on";
    flowtest::StartMode(mode);
    Frame();
    const CoreSnapshot before = TakeSnapshot();
    RequestPause();
    RequestPause();  // asked twice, taken once
    const char* track = mode == MODE_ENDLESS ? "bgm1" : "bgm2";
    EXPECT_EQ(Frame({VK_Z_CODE, VK_X_CODE}), Sounds{std::string("pause ") + track});
    EXPECT_TRUE(GamePaused());
    EXPECT_EQ(Differences(before, TakeSnapshot()), "") << "no play frame ran";
    for (int32_t i = 0; i < 50; ++i) EXPECT_TRUE(Frame().empty());
    RequestPause();  // already paused: nothing more
    EXPECT_TRUE(Frame().empty());
    EXPECT_TRUE(GamePaused()) << "coming back to the window does not resume";
    EXPECT_EQ(Frame({VK_PAUSE_CODE}), Sounds{std::string("resume ") + track});
    EXPECT_EQ(Differences(before, TakeSnapshot()), "");
    Frame();
    EXPECT_EQ(Game.frameCount, before.game.frameCount + 1);
    RequestPause();
    Frame();
    ASSERT_TRUE(GamePaused());
    ResetProgram();
    EXPECT_FALSE(GamePaused()) << "the program-start loop is not paused";
  }
}

// Taps 'X' every other frame until the game is over.
void PlayToGameOver() {
  for (int32_t frame = 0; frame < 50000 && Game.resultsCounter == 0; ++frame)
    frame % 2 == 0 ? Frame({VK_X_CODE}) : Frame();
  ASSERT_NE(Game.resultsCounter, 0) << "the game did not end";
}

TEST(Pause, TheTitleAndTheResultsKnowNoPause) {
  flowtest::ResetAll();
  Frame();
  for (int32_t key : {VK_P_CODE, VK_PAUSE_CODE}) {
    EXPECT_TRUE(Frame({key}).empty());
    Frame();
    EXPECT_FALSE(GamePaused());
    EXPECT_EQ(Game.screenPhase, 0);
  }
  flowtest::StartMode(MODE_ENDLESS);
  PlayToGameOver();
  for (int32_t key : {VK_P_CODE, VK_PAUSE_CODE}) {
    const int32_t counter = Game.resultsCounter;
    RequestPause();
    EXPECT_EQ(Frame({key}), Sounds{"play ppp from 0"});
    EXPECT_FALSE(GamePaused());
    EXPECT_EQ(Game.resultsCounter, counter + 1) << "the results count on";
  }
  // The frame whose play step ends the game goes to the results even with P pressed.
  flowtest::ResetAll();
  flowtest::StartMode(MODE_ENDLESS);
  for (int32_t frame = 0; frame < 50000 && Game.resultsCounter == 0; ++frame)
    frame % 2 == 0 ? Frame({VK_X_CODE, VK_P_CODE}) : Frame();
  EXPECT_GT(Game.resultsCounter, 0);
  EXPECT_FALSE(GamePaused());
}

TEST(Pause, EscapeAbandonsAPausedGameAndItsScoreStillCounts) {
  flowtest::ResetAll();
  RecordTable[MODE_3MIN] = CLEARED_FLAG | 100;
  flowtest::StartMode(MODE_3MIN);
  Frame();
  flowtest::CloseRingA({VK_C_CODE});
  Frame();
  ASSERT_EQ(Game.score, 160);
  Frame({VK_P_CODE});
  ASSERT_TRUE(GamePaused());
  const int32_t frames = Game.frameCount;
  Frame();
  const Sounds back = Frame({VK_ESCAPE_CODE});
  EXPECT_EQ(back, (Sounds{"stop bgm1", "stop bgm2"})) << "straight to the title, the track stopped";
  EXPECT_FALSE(GamePaused());
  EXPECT_EQ(Game.screenPhase, 0);
  EXPECT_EQ(Game.frameCount, frames) << "no play frame on the way out";
  EXPECT_EQ(RecordTable[MODE_3MIN], CLEARED_FLAG | 160);
}

}  // namespace
