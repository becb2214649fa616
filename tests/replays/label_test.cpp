// The REPLAY mark: a recorded game played back shows REPLAY and the viewer's keys in the
// strip left of the field on every screen of it (play, pause, results), and nothing else
// of its pictures differs from the live game's, frame by frame; a live game never shows it.
// Texts are drawn by a layer that fills each character cell in the text's colour, so the
// pixels say where every text went.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "draw/replay_label.h"
#include "replay_support.h"

namespace {

using namespace replaytest;

std::vector<std::string>& Texts() {
  static std::vector<std::string> texts;
  return texts;
}

void FillCells(Surface& target, const TextRun& r) {
  Texts().emplace_back(r.text);
  const int32_t width = TextLength(r.text) * r.advance;
  FillRect(target, r.x, r.y, r.x + width, r.y + r.height, r.colour);
}

// One paint: the hash of every pixel outside the strip, and the pixels of the mark's colour
// (anywhere).
struct Picture {
  uint64_t outside = HASH_START;
  int32_t markPixels = 0;
  int32_t keyPixels = 0;
};
Picture Paint() {
  Texts().clear();
  PaintScreen(BackBuffer);
  Picture p;
  const uint32_t mark = PackColour(REPLAY_LABEL_COLOUR), keys = PackColour(REPLAY_KEYS_COLOUR);
  for (int32_t y = 0; y < SCREEN_HEIGHT; ++y)
    for (int32_t x = 0; x < SCREEN_WIDTH; ++x) {
      const uint32_t px = BackBuffer.pixels[y * SCREEN_WIDTH + x];
      if (!InMark(x, y)) p.outside = Fold(p.outside, px);
      p.markPixels += px == mark ? 1 : 0;
      p.keyPixels += InMark(x, y) && px == keys ? 1 : 0;
    }
  return p;
}

bool Drew(const std::string& text) {
  for (const std::string& t : Texts())
    if (t == text) return true;
  return false;
}

TEST(ReplayMark, AReplayIsMarkedBesideTheFieldOnEveryScreenAndALiveGameNever) {
  ResetSession(5);
  SetTextLayer(FillCells);
  // A live ENDLESS game of random keys, lost within its first 700 frames.
  const KeyScript live = StartedBy(RandomKeys(21, 700));
  std::map<int32_t, uint64_t> livePictures;  // by Game.frameCount
  bool started = false;
  for (int32_t n = 0; n < 5000; ++n) {
    HoldOnly(live(n));
    RunToPacePoint();
    if (Game.screenPhase == 0 && started) break;
    if (Game.screenPhase != 1) continue;
    started = true;
    if (Game.resultsCounter != 0) break;  // a lost game: its results wait for a 'Z'
    const Picture p = Paint();
    ASSERT_EQ(p.markPixels, 0) << "a live game shows the mark at frame " << Game.frameCount;
    ASSERT_FALSE(Drew("REPLAY")) << Game.frameCount;
    livePictures[Game.frameCount] = p.outside;
  }
  ASSERT_GT(livePictures.size(), 300u);
  ASSERT_TRUE(RunToTitle([](int32_t) { return std::vector<int32_t>{VK_ESCAPE_CODE}; }));
  const std::vector<uint8_t> file = LastReplay();
  ASSERT_FALSE(file.empty());

  // Played back: P pauses at frame 100 and resumes, F plays fast from frame 200.
  ASSERT_TRUE(PlayReplayBytes(file.data(), static_cast<int32_t>(file.size()), "live.tvr"));
  int32_t compared = 0, pausedFrames = 0, fastFrames = 0, resultsFrames = 0;
  bool pausedOnce = false, fastOnce = false;
  for (int32_t n = 0; n < 5000 && !ReplayOver(); ++n) {
    std::vector<int32_t> keys;
    if (Game.frameCount == 100 && !pausedOnce) keys.push_back(VK_P_CODE);
    if (GamePaused() && pausedFrames == 5) keys.push_back(VK_P_CODE);
    if (Game.frameCount == 200 && !fastOnce) keys.push_back(VK_F_CODE);
    HoldOnly(keys);
    RunToPacePoint();
    if (!ReplayRunning()) continue;
    const Picture p = Paint();
    SCOPED_TRACE(testing::Message() << "frame " << Game.frameCount);
    ASSERT_GT(p.markPixels, 0) << "the replay is not marked";
    ASSERT_GT(p.keyPixels, 0) << "the viewer's keys are not shown";
    ASSERT_TRUE(Drew("Esc stop") && Drew("P pause"));
    if (GamePaused()) {
      pausedOnce = true;
      ++pausedFrames;
      ASSERT_TRUE(Drew("REPLAY"));
      continue;
    }
    if (LogicFramesPerPace() == 4) {
      fastOnce = true;
      ++fastFrames;
      ASSERT_TRUE(Drew("REPLAY x4") && Drew("F normal"));
    } else {
      ASSERT_TRUE(Drew("REPLAY") && Drew("F fast"));
    }
    if (Game.resultsCounter != 0) {
      ++resultsFrames;
      continue;
    }
    const auto found = livePictures.find(Game.frameCount);
    ASSERT_NE(found, livePictures.end());
    ASSERT_EQ(p.outside, found->second) << "the replay's picture differs from the game's";
    ++compared;
  }
  EXPECT_TRUE(ReplayOver());
  EXPECT_FALSE(ReplayFailed());
  EXPECT_GT(pausedFrames, 0);
  EXPECT_GT(fastFrames, 0);
  EXPECT_GT(resultsFrames, 0) << "the game is lost: its results are played back too";
  EXPECT_EQ(compared, static_cast<int32_t>(livePictures.size())) << "every play frame compared";
  SetTextLayer(nullptr);
}

}  // namespace
