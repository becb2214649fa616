// The corpus of real games (tests/replays/corpus, made by make_corpus playing the game):
// each plays back headless from a fresh program to the end its file records, SCORE and
// field checksum included; and the corpus still holds what it is there for: every mode, a
// clear, a long chain, a game over, an abandoned game, a whole 3MIN ATTACK, games that
// follow others. A change to the rules that moves any of these games fails here; when the
// change is meant, the corpus is recorded again in the same commit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "replay_support.h"

namespace {

using namespace replaytest;
namespace fs = std::filesystem;

std::vector<fs::path> CorpusFiles() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(TIRVAN_REPLAY_CORPUS))
    if (entry.path().extension() == ".tvr") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<uint8_t> Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

// What a played-back game showed on its way.
struct Seen {
  int32_t maxChain = 0;      // detections in one wait
  int32_t clearCounter = 0;  // at the end of the play phase
  bool overflow = false;     // a panel pushed out of the top
  int32_t score = -1;        // SCORE at the end of the play phase (games with results)
  uint32_t field = 0;        // FieldChecksum() then
  bool results = false;      // the results sequence was shown
};

Seen PlayBack(const std::vector<uint8_t>& file, const std::string& name) {
  ResetSession(99);
  Seen seen;
  EXPECT_TRUE(PlayReplayBytes(file.data(), static_cast<int32_t>(file.size()), name.c_str()));
  bool inPlay = true;
  for (int32_t n = 0; n < 200000 && !ReplayOver(); ++n) {
    RunToPacePoint();
    if (!ReplayRunning()) continue;
    if (Game.chainCount > seen.maxChain) seen.maxChain = Game.chainCount;
    if (inPlay && Game.resultsCounter != 0) {  // the frame that ended the play phase
      inPlay = false;
      seen.results = Game.resultsCounter > 0;
      seen.clearCounter = Game.clearCounter;
      seen.score = Game.score;
      seen.field = FieldChecksum();
      for (int32_t c = 0; c < FIELD_COLUMNS; ++c)
        seen.overflow = seen.overflow || TheField.overflow[c] == 1;
    }
  }
  EXPECT_TRUE(ReplayOver()) << "the playback did not end";
  return seen;
}

TEST(Corpus, EveryRecordedGamePlaysBackToItsRecordedEnd) {
  const std::vector<fs::path> files = CorpusFiles();
  ASSERT_GE(files.size(), static_cast<size_t>(MODE_COUNT));
  bool modes[MODE_COUNT] = {};
  bool clear = false, longChain = false, lost = false, abandoned = false, threeMinutes = false;
  bool followsAnother = false;
  for (const fs::path& path : files) {
    SCOPED_TRACE(path.filename().string());
    const std::vector<uint8_t> file = Bytes(path);
    ReplayInfo info;
    ASSERT_EQ(ReadReplay(file.data(), static_cast<int32_t>(file.size()), info),
              ReplayProblem::None);
    const Seen seen = PlayBack(file, path.filename().string());
    EXPECT_FALSE(ReplayFailed());
    EXPECT_TRUE(fakes::Problems().empty()) << fakes::Problems()[0];
    if (info.result == 1) {
      ASSERT_TRUE(seen.results);
      EXPECT_EQ(seen.score, info.score);
      EXPECT_EQ(seen.field, info.fieldChecksum);
    }
    modes[info.mode] = true;
    clear = clear || seen.clearCounter != 0;
    longChain = longChain || seen.maxChain >= 4;
    lost = lost || (info.result == 1 && seen.overflow);
    abandoned = abandoned || info.result == -1;
    threeMinutes = threeMinutes || (info.mode == MODE_3MIN && info.playFrames >= 9000);
    followsAnother = followsAnother || info.lastProgressRise != 0;
  }
  for (int32_t m = 0; m < MODE_COUNT; ++m) EXPECT_TRUE(modes[m]) << "no game of mode " << m;
  EXPECT_TRUE(clear) << "no game clears its mode";
  EXPECT_TRUE(longChain) << "no chain of four rings";
  EXPECT_TRUE(lost) << "no game is lost";
  EXPECT_TRUE(abandoned) << "no game is abandoned";
  EXPECT_TRUE(threeMinutes) << "no whole 3MIN ATTACK";
  EXPECT_TRUE(followsAnother) << "no game carries anything over from the one before";
}

// The corpus as text, one game a line: where each game ends (mode, play frames, SCORE and
// field checksum, as its file records them, and only for a game that plays back to them).
std::string Dump() {
  std::string text;
  for (const fs::path& path : CorpusFiles()) {
    const std::vector<uint8_t> file = Bytes(path);
    ReplayInfo info;
    if (ReadReplay(file.data(), static_cast<int32_t>(file.size()), info) != ReplayProblem::None)
      return "unreadable " + path.filename().string();
    PlayBack(file, path.filename().string());
    if (ReplayFailed()) return "does not play back: " + path.filename().string();
    char line[160];
    std::snprintf(line, sizeof line, "%-28s %-15s frames %6d  score %06d  field %08x\n",
                  path.filename().string().c_str(), ModeTable[info.mode].name, info.playFrames,
                  info.score, info.fieldChecksum);
    text += line;
  }
  return text;
}

std::string Text(const fs::path& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// corpus.txt beside the games says how each ends (mode, play frames, SCORE, field
// checksum), so a change of a rule shows in review which games moved. When a change is
// meant, the games are recorded again and the text written here replaces corpus.txt.
TEST(Corpus, TheTextBesideItSaysWhereEveryGameEnds) {
  const fs::path kept = fs::path(TIRVAN_REPLAY_CORPUS) / "corpus.txt";
  const std::string now = Dump();
  if (now != Text(kept)) {
    const fs::path written = fs::current_path() / "corpus.txt";
    std::ofstream(written) << now;
    ADD_FAILURE() << kept << " does not say where the games end now; they end as in " << written
                  << ":\n"
                  << now;
  }
}

}  // namespace
