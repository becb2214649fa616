// A pause leaves no trace: a game paused by P, by the window losing its focus or by
// minimising, at many frames, shows and sounds after each resume exactly what the same
// game unpaused shows and sounds, picture for picture and command for command; and the
// replay of a game paused every way shows, frame for frame, the pictures its player saw.
// The frames run as the real window runs them: each pass of the loop runs the logic to
// the next pace point and paints, except a paused game's picture once it is painted.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "draw/field_draw.h"
#include "flow/play.h"
#include "replays/replay_support.h"
#include "support/ring_player.h"

namespace {

using flowtest::Sounds;
using replaytest::HoldOnly;
using replaytest::PaintHash;

// ---- the scripted game -------------------------------------------------------------

constexpr int32_t RING_A_FRAME = 40;     // two open rings and a panel in row 1 are laid out
constexpr int32_t RING_B_FRAME = 70;     // the second ring closes while the first still waits
constexpr int32_t ESCAPE_FRAME = 270;    // the script gives up here (if the game still runs)
constexpr int32_t GIVE_UP_FRAME = 1500;  // and the ring player here

// The two open rings of the flow tests, and a panel in the top two rows all through their
// wait (the field does not rise while rings wait), so the warning shows and sounds.
const char* const DANGER_AND_RINGS[ACTIVE_ROWS] = {
    ".......",  // 0
    "......#",  // 1
    "...###.",  // 2
    "...#.#.",  // 3
    "...##..",  // 4
    "....##.",  // 5
    ".......",  // 6
    ".###...",  // 7
    ".#.#...",  // 8
    ".##....",  // 9
    "..##...",  // 10
    ".......",  // 11
};

// The keys held in play frame f (frame 0 is the one the title's 'Z' starts): a pure function
// of f, so every run plays the same game. Held two frames at a time; around the rings only
// the 'Z's that close them.
std::vector<int32_t> ScriptKeys(int32_t f) {
  if (f == 0) return {VK_Z_CODE};
  if (f == ESCAPE_FRAME) return {VK_ESCAPE_CODE};
  if (f >= RING_A_FRAME - 2 && f < RING_B_FRAME + 20) {
    if (f == RING_A_FRAME || f == RING_B_FRAME) return {VK_Z_CODE};
    return {};
  }
  const int32_t pool[] = {VK_LEFT_CODE, VK_UP_CODE, VK_RIGHT_CODE, VK_DOWN_CODE, VK_Z_CODE};
  const uint32_t h = static_cast<uint32_t>(f / 2 + 1) * 2654435761u;
  std::vector<int32_t> keys;
  for (int32_t i = 0; i < 5; ++i)
    if (((h >> (4 * i)) & 15) < 3u) keys.push_back(pool[i]);
  return keys;
}

// What the script lays out before play frame f runs, the same in every run.
void ScriptSetup(int32_t f) {
  if (f == RING_A_FRAME) {
    flowtest::LoadField(DANGER_AND_RINGS);
    flowtest::PutCursor(2, 9);
  }
  if (f == RING_B_FRAME) flowtest::PutCursor(4, 4);
}

// Keys pressed while paused; none of them may reach the game.
std::vector<int32_t> Noise(int32_t i) {
  const int32_t pool[] = {VK_Z_CODE, VK_X_CODE, VK_C_CODE, VK_LEFT_CODE, VK_DOWN_CODE};
  std::vector<int32_t> keys;
  for (int32_t k = 0; k < 5; ++k)
    if (((i + k) / (k + 1)) % 2 == 0) keys.push_back(pool[k]);
  return keys;
}

// ---- the frames, as the window runs them --------------------------------------------

// A game's player: asked once for each play frame, in order, for the keys to hold in it;
// and what it lays out on the field before the frame runs (nothing for a game a replay
// must reproduce).
struct Player {
  std::function<std::vector<int32_t>(int32_t f)> keys;
  std::function<void(int32_t f)> setup = [](int32_t) {};
};

Player Scripted() { return Player{ScriptKeys, ScriptSetup}; }

// The scripted ring player, raising rows until the stack reaches the top two rows, so its
// rings crackle and the warning sounds; it gives up at GIVE_UP_FRAME.
Player RingMaker(uint32_t seed) {
  players::PlayerStyle style;
  style.lowRows = 2;
  style.raiseOneIn = 1;
  auto player = std::make_shared<players::RingPlayer>(seed, style);
  return Player{[player](int32_t f) {
    std::vector<int32_t> keys = player->Keys();
    if (f == 0) keys.push_back(VK_Z_CODE);
    if (f == GIVE_UP_FRAME) keys.push_back(VK_ESCAPE_CODE);
    return keys;
  }};
}

enum class PauseBy { Key, FocusLoss, Minimising };
const char* Named(PauseBy by) {
  return by == PauseBy::Key ? "P" : by == PauseBy::FocusLoss ? "focus loss" : "minimising";
}

struct PausePlan {
  int32_t after = -1;             // the play frame the pause follows
  PauseBy by = PauseBy::Key;      // Key: P is held in that frame; else the window goes away
  int32_t frames = 1;             // paused passes before the one that resumes
  int32_t resumeKey = VK_P_CODE;  // P or the Pause key
};

// One pass of the loop: what it sent and, if it painted, what the picture was.
struct Pass {
  uint32_t playFrames = 0;  // play frames run by the end of the pass
  bool painted = false;
  bool paused = false;        // the game stood paused when the pass ended
  bool play = false;          // it painted the play screen
  bool ringsWaiting = false;  // rings wait to vanish: their outline is drawn
  uint64_t picture = 0;
  Sounds sounds;
};

struct Played {
  std::vector<Pass> passes;
  uint32_t firstPlayFrame = 0;  // PlayFramesRun() before the game's first play frame
  int32_t playFrames = 0;       // play frames of the game
  int32_t pauses = 0;           // pauses taken and resumed (or ended in)
};

class Loop {
 public:
  // One pass: the keys held, the logic to the pace point, and the paint the window does.
  void RunPass(const std::vector<int32_t>& keys, Played& run) {
    HoldOnly(keys);
    fakes::SoundLog().clear();
    RunToPacePoint();
    Pass pass;
    pass.playFrames = PlayFramesRun();
    pass.paused = GamePaused();
    pass.painted = !(GamePaused() && stillPainted_);
    if (pass.painted) pass.picture = PaintHash();
    pass.play = pass.painted && !pass.paused && Game.screenPhase == 1 && Game.resultsCounter == 0;
    pass.ringsWaiting = Game.vanishWait < VANISH_WAIT;
    stillPainted_ = GamePaused();
    pass.sounds = fakes::SoundLog();
    run.passes.push_back(pass);
  }

 private:
  bool stillPainted_ = false;
};

const char* TrackOf(int32_t mode) { return PlaysFirstTrack(mode) ? "bgm1" : "bgm2"; }

// From the title: the player's game in `mode` to the end of its play phase (or frame
// `frames`), paused as the plans say (in the order of their frames). The caller has set
// up the session.
Played PlayGame(int32_t mode, int32_t frames, const Player& player,
                const std::vector<PausePlan>& plans) {
  Loop loop;
  Played run;
  Game.titleSelection = mode;
  run.firstPlayFrame = PlayFramesRun();
  const std::string pause = std::string("pause ") + TrackOf(mode);
  const std::string resume = std::string("resume ") + TrackOf(mode);
  size_t next = 0;
  for (int32_t f = 0; f < frames; ++f) {
    player.setup(f);
    const std::vector<int32_t> played = player.keys(f);
    std::vector<int32_t> keys = played;
    const bool planned = next < plans.size() && plans[next].after == f;
    const PausePlan plan = planned ? plans[next] : PausePlan{};
    if (planned && plan.by == PauseBy::Key) keys.push_back(VK_P_CODE);
    loop.RunPass(keys, run);
    ++run.playFrames;
    if (Game.resultsCounter != 0) break;
    if (!planned) continue;
    ++next;
    ++run.pauses;
    const bool byKey = plan.by == PauseBy::Key;
    if (byKey) {  // the frame ran whole, then the pause held the track
      const Sounds& sent = run.passes.back().sounds;
      EXPECT_EQ(sent.empty() ? std::string() : sent.back(), pause) << "frame " << f;
    }
    // The window's events arrive between two passes: a minimised window reports that it
    // was minimised and that it lost the focus.
    if (!byKey) RequestPause();
    if (plan.by == PauseBy::Minimising) RequestPause();
    std::vector<int32_t> held = played;  // as in the frame paused after, without P
    for (int32_t i = 0; i < plan.frames; ++i) {
      const std::vector<int32_t> noise = Noise(i);
      loop.RunPass(i % 3 == 1 ? noise : held, run);
      EXPECT_TRUE(run.passes.back().paused) << "paused pass " << i << " after frame " << f;
      // The window's pause is taken by the pass after its request; nothing else sounds.
      EXPECT_EQ(run.passes.back().sounds, i == 0 && !byKey ? Sounds{pause} : Sounds{})
          << "paused pass " << i << " after frame " << f;
    }
    held.push_back(plan.resumeKey);
    loop.RunPass(held, run);
    if (run.passes.back().paused) {
      ADD_FAILURE() << "the game did not resume after frame " << f;
      break;
    }
    const Sounds& resumed = run.passes.back().sounds;
    EXPECT_EQ(resumed.empty() ? std::string() : resumed[0], resume) << "after frame " << f;
  }
  return run;
}

void FreshSession() {
  replaytest::ResetSession(4242);
  flowtest::OpenAllModes();
  flowtest::Frame();  // the title entry makes every mode startable
}

// The pictures of each play frame the game showed (one for most, more when a frame is
// painted again), by play frame. The last play frame shows none: it ends on the results or
// the title.
std::vector<std::vector<uint64_t>> PicturesByFrame(const Played& run) {
  std::vector<std::vector<uint64_t>> shown(static_cast<size_t>(run.playFrames));
  for (const Pass& p : run.passes) {
    if (!p.play) continue;
    const size_t frame = p.playFrames - run.firstPlayFrame - 1;
    if (frame < shown.size()) shown[frame].push_back(p.picture);
  }
  return shown;
}

// "" when the two lists of commands agree, else where they part.
std::string Parting(const Sounds& a, const Sounds& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  if (i == a.size() && i == b.size()) return "";
  return "command " + std::to_string(i) + ": \"" + (i < a.size() ? a[i] : "(none)") +
         "\" against \"" + (i < b.size() ? b[i] : "(none)") + "\"";
}

// Every command of the run in order, the pause's own commands left out.
Sounds GameSounds(const Played& run) {
  Sounds all;
  for (const Pass& p : run.passes)
    for (const std::string& s : p.sounds)
      if (s.rfind("pause bgm", 0) != 0 && s.rfind("resume bgm", 0) != 0) all.push_back(s);
  return all;
}

// ---- paused against unpaused --------------------------------------------------------

bool Warns(const Pass& p) {
  for (const std::string& s : p.sounds)
    if (s == "play wrn from 0") return true;
  return false;
}

// Play frames of an unpaused run, one pass each, that sound the warning; and those that
// draw the rings' outline.
std::vector<int32_t> WarningFrames(const Played& run) {
  std::vector<int32_t> frames;
  for (int32_t f = 0; f + 1 < run.playFrames; ++f)
    if (Warns(run.passes[static_cast<size_t>(f)])) frames.push_back(f);
  return frames;
}
std::vector<int32_t> RingFrames(const Played& run) {
  std::vector<int32_t> frames;
  for (int32_t f = 0; f + 1 < run.playFrames; ++f)
    if (run.passes[static_cast<size_t>(f)].ringsWaiting) frames.push_back(f);
  return frames;
}

TEST(PauseTraces, AfterEveryResumeThePicturesAndSoundsAreThoseOfTheGameUnpaused) {
  constexpr int32_t FRAMES = 400;
  for (int32_t mode : {MODE_ENDLESS, MODE_BRAIN}) {
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    FreshSession();
    const Played plain = PlayGame(mode, FRAMES, Scripted(), {});
    ASSERT_GT(plain.playFrames, RING_B_FRAME + VANISH_WAIT) << "the rings vanished in the game";
    const std::vector<std::vector<uint64_t>> seen = PicturesByFrame(plain);
    const Sounds heard = GameSounds(plain);
    for (size_t f = 0; f + 1 < seen.size(); ++f) ASSERT_EQ(seen[f].size(), 1u) << "frame " << f;
    ASSERT_TRUE(seen.back().empty());

    // Where to pause: the first frames (frame 0 shares its sample with the title, so P
    // cannot pause it), each frame that sounds the warning while the rings' outline
    // crackles, each side of the rings' closing and vanishing, and the last frame that
    // goes on.
    std::vector<int32_t> points = {1, 2, RING_A_FRAME, RING_A_FRAME + 1, RING_B_FRAME};
    const std::vector<int32_t> warnings = WarningFrames(plain);
    int32_t crackling = 0;
    for (int32_t f : warnings)
      if (plain.passes[static_cast<size_t>(f)].ringsWaiting) {
        points.push_back(f);
        ++crackling;
      }
    ASSERT_GE(crackling, 6) << "the warning sounded while the rings waited";
    const int32_t vanish = RING_B_FRAME + VANISH_WAIT;
    for (int32_t f : {vanish - 1, vanish, vanish + 1, plain.playFrames - 2}) points.push_back(f);

    int32_t i = 0;
    for (int32_t at : points) {
      for (PauseBy by : {PauseBy::Key, PauseBy::FocusLoss, PauseBy::Minimising}) {
        SCOPED_TRACE(testing::Message() << "paused after play frame " << at << " by " << Named(by));
        PausePlan plan;
        plan.after = at;
        plan.by = by;
        plan.frames = 1 + (i * 37) % 60;
        plan.resumeKey = i % 2 == 0 ? VK_P_CODE : VK_PAUSE_CODE;
        ++i;
        FreshSession();
        const Played paused = PlayGame(mode, FRAMES, Scripted(), {plan});
        ASSERT_EQ(paused.playFrames, plain.playFrames) << "the game ended at another frame";
        ASSERT_EQ(paused.pauses, 1);
        // Every picture of every play frame, the one the resume shows again included.
        const std::vector<std::vector<uint64_t>> shown = PicturesByFrame(paused);
        ASSERT_TRUE(shown.back().empty());
        for (size_t f = 0; f + 1 < shown.size(); ++f) {
          ASSERT_FALSE(shown[f].empty()) << "play frame " << f << " was never shown";
          for (uint64_t picture : shown[f])
            ASSERT_EQ(picture, seen[f][0]) << "a picture of play frame " << f;
        }
        const size_t expected = by == PauseBy::Key ? 1u : 2u;  // the window's pause shows it again
        EXPECT_EQ(shown[static_cast<size_t>(at)].size(), expected);
        EXPECT_EQ(Parting(GameSounds(paused), heard), "") << "the pause's own commands left out";
      }
    }
  }
}

// ---- a replay of a paused game ------------------------------------------------------

TEST(PauseTraces, AReplayOfAGamePausedEveryWayShowsThePicturesThePlayerSaw) {
  for (int32_t mode : {MODE_ENDLESS, MODE_BRAIN}) {
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    constexpr uint32_t SEED = 7;
    constexpr uint32_t SPRITES = 0x51ED270Bu;  // the painter has drawn other games before
    FreshSession();
    SetSpriteVariantState(SPRITES);
    const Played plain = PlayGame(mode, GIVE_UP_FRAME + 1, RingMaker(SEED), {});
    // Paused every way in turn at frames that sound the warning, that draw the rings'
    // outline, and at others.
    const std::vector<int32_t> warnings = WarningFrames(plain);
    const std::vector<int32_t> rings = RingFrames(plain);
    ASSERT_GE(warnings.size(), 4u) << "the warning sounded";
    ASSERT_GE(rings.size(), 40u) << "rings waited";
    std::vector<int32_t> points;
    for (size_t k = 0; k < 4; ++k) {
      points.push_back(warnings[k * (warnings.size() - 1) / 3]);
      points.push_back(rings[k * (rings.size() - 1) / 3]);
      points.push_back(1 + static_cast<int32_t>(k) * (plain.playFrames - 3) / 3);
    }
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    std::vector<PausePlan> plans;
    const PauseBy ways[] = {PauseBy::Key, PauseBy::FocusLoss, PauseBy::Minimising};
    for (size_t k = 0; k < points.size(); ++k) {
      PausePlan plan;
      plan.after = points[k];
      plan.by = ways[k % 3];
      plan.frames = 1 + static_cast<int32_t>(k * 13) % 40;
      plan.resumeKey = k % 2 == 0 ? VK_PAUSE_CODE : VK_P_CODE;
      plans.push_back(plan);
    }

    FreshSession();
    SetSpriteVariantState(SPRITES);
    const Played player = PlayGame(mode, GIVE_UP_FRAME + 1, RingMaker(SEED), plans);
    ASSERT_EQ(player.pauses, static_cast<int32_t>(plans.size()));
    ASSERT_EQ(player.playFrames, plain.playFrames);
    ASSERT_NE(Game.resultsCounter, 0) << "the play phase ended";
    const std::vector<uint8_t> file = replaytest::LastReplay();
    ASSERT_GT(file.size(), 0u);

    // Another program, another random source: the replay brings the game and its sprites.
    replaytest::ResetSession(99);
    flowtest::Frame();
    ASSERT_TRUE(PlayReplayBytes(file.data(), static_cast<int32_t>(file.size()), "the recording"));
    Loop loop;
    Played replay;
    replay.firstPlayFrame = PlayFramesRun();
    for (int32_t n = 0; n < 2 * GIVE_UP_FRAME && replay.playFrames < player.playFrames; ++n) {
      loop.RunPass({}, replay);
      replay.playFrames = static_cast<int32_t>(PlayFramesRun() - replay.firstPlayFrame);
    }
    ASSERT_EQ(replay.playFrames, player.playFrames);
    const std::vector<std::vector<uint64_t>> saw = PicturesByFrame(player);
    const std::vector<std::vector<uint64_t>> shown = PicturesByFrame(replay);
    ASSERT_TRUE(saw.back().empty() && shown.back().empty());
    for (size_t f = 0; f + 1 < saw.size(); ++f) {
      ASSERT_EQ(shown[f].size(), 1u) << "play frame " << f;
      ASSERT_FALSE(saw[f].empty()) << "play frame " << f << " was never shown to the player";
      for (uint64_t picture : saw[f])
        ASSERT_EQ(picture, shown[f][0]) << "a picture of play frame " << f;
    }
    EXPECT_EQ(Parting(GameSounds(replay), GameSounds(player)), "");
  }
}

}  // namespace
