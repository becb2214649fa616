// Helpers of the replay tests: a session with the replays plugged in and files kept in
// memory, games played through the frame loop with what they sounded and showed frame by
// frame, and replays played back headless to their end.
#pragma once
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "draw/paint.h"
#include "draw/replay_label.h"
#include "draw/sheets.h"
#include "draw/text.h"
#include "field/field.h"
#include "field/popups.h"
#include "replay/replay_file.h"
#include "replay/replays.h"
#include "support/flow_support.h"
#include "support/random_keys.h"

namespace replaytest {

using flowtest::Sounds;

inline uint64_t Fold(uint64_t hash, uint64_t value) {
  hash ^= value;
  return hash * 1099511628211ull;
}
constexpr uint64_t HASH_START = 1469598103934665603ull;

// The strip a replay's mark takes (REPLAY x4 and the three key lines, and a pixel around):
// what a replay's picture adds to its game's, left out of the pictures compared.
constexpr int32_t MARK_LEFT = 0, MARK_TOP = REPLAY_LABEL_TOP - 1, MARK_RIGHT = FIELD_LEFT_X;
constexpr int32_t MARK_BOTTOM =
    REPLAY_LABEL_TOP + REPLAY_LABEL_HEIGHT + 4 + REPLAY_KEY_LINES * (REPLAY_KEYS_HEIGHT + 2) + 1;
inline bool InMark(int32_t x, int32_t y) {
  return x >= MARK_LEFT && x < MARK_RIGHT && y >= MARK_TOP && y < MARK_BOTTOM;
}

// Texts as the text layer is asked to draw them, folded into one value per paint; a run
// that lies wholly outside its clip box and the screen (an old popup hidden far off)
// draws nothing.
inline uint64_t& TextHash() {
  static uint64_t hash = HASH_START;
  return hash;
}
inline void HashRun(Surface&, const TextRun& r) {
  int32_t lines = 1, longest = 0, now = 0;
  for (const char* c = r.text; *c != '\0'; ++c) {
    if (*c == '\n') {
      ++lines;
      now = 0;
    } else if (++now > longest) {
      longest = now;
    }
  }
  const int32_t left = r.clipLeft > 0 ? r.clipLeft : 0;
  const int32_t top = r.clipTop > 0 ? r.clipTop : 0;
  const int32_t right = r.clipRight < SCREEN_WIDTH ? r.clipRight : SCREEN_WIDTH;
  const int32_t bottom = r.clipBottom < SCREEN_HEIGHT ? r.clipBottom : SCREEN_HEIGHT;
  if (r.x + longest * r.advance <= left || r.x >= right || r.y + lines * r.height <= top ||
      r.y >= bottom)
    return;
  if (r.x == REPLAY_LABEL_LEFT && InMark(r.x, r.y)) return;  // the replay's mark
  uint64_t& h = TextHash();
  for (const char* c = r.text; *c != '\0'; ++c) h = Fold(h, static_cast<uint8_t>(*c));
  for (int32_t v : {r.x, r.y, r.height, r.advance, r.bold, r.underline, r.opaque, r.colour.r,
                    r.colour.g, r.colour.b})
    h = Fold(h, static_cast<uint32_t>(v));
}

// A fresh program with recording fakes, files and folders in memory, the sheets, the text
// layer that hashes, and the replays.
inline void ResetSession(uint32_t seed = 1) {
  flowtest::ResetAll(seed);
  fakes::UseFakeFiles();
  fakes::RecordProblems();
  SetTextLayer(HashRun);
  LoadSheets();
  InstallReplays();
}

// One paint of the current state: its pixels and its texts, but for a replay's mark.
inline uint64_t PaintHash() {
  TextHash() = HASH_START;
  PaintScreen(BackBuffer);
  uint64_t hash = TextHash();
  for (int32_t y = 0; y < SCREEN_HEIGHT; ++y)
    for (int32_t x = 0; x < SCREEN_WIDTH; ++x)
      if (!InMark(x, y)) hash = Fold(hash, BackBuffer.pixels[y * SCREEN_WIDTH + x]);
  return hash;
}

// Everything of the game in play that its rules keep: the game values (not the title's),
// the field but its unused generator block, the rise timers, the popups of this game, the
// mode's record word, the play keys' requests and the random source.
inline uint64_t GameHash() {
  uint64_t h = HASH_START;
  const GameState& g = Game;
  for (int32_t v :
       {g.mode, g.speed, g.panel, g.level, g.score, g.upline, g.rotationsSinceRise, g.deletes,
        g.deleteTimes, g.maxScore, g.frameCount, g.clearCounter, g.vanishWait, g.pendingScore,
        g.glowLevel, g.scoreFlash, g.chainCount, g.screenPhase, g.resultsCounter})
    h = Fold(h, static_cast<uint32_t>(v));
  Field f = TheField;
  for (int32_t& cell : f.block) cell = 0;
  const int32_t* words = reinterpret_cast<const int32_t*>(&f);
  for (size_t i = 0; i < sizeof f / 4; ++i) h = Fold(h, static_cast<uint32_t>(words[i]));
  for (int32_t v : {RiseState.risePause, RiseState.riseWaited, RiseState.riseFrames,
                    RiseState.riseCounter, RecordTable[g.mode], lastProgressRise, nextPopup})
    h = Fold(h, static_cast<uint32_t>(v));
  for (const ScorePopup& p : ScorePopups)
    if (p.x != -65535)
      for (int32_t v :
           {p.age, p.ringCount, p.cornerCount, p.enclosedCount, p.size, p.x, p.y, p.shake, p.fade})
        h = Fold(h, static_cast<uint32_t>(v));
  for (int32_t code : REPLAY_KEY_CODES) h = Fold(h, static_cast<uint32_t>(PlayKeys.pressed[code]));
  return Fold(h, RandomState());
}

// What one game did from its start to the end of its play phase.
struct Watched {
  Sounds sounds;                   // from the game's music on, to the end of the play phase,
                                   // without the pauses' commands (a replay holds no pause)
  std::vector<uint64_t> pictures;  // the picture (pixels and texts) after each play frame;
                                   // 0 for one that ended paused (the pause screen)
  std::vector<uint64_t> states;    // GameHash() after each play frame
  int32_t frames = 0;              // play frames that ended in the game (not on the title)
  int32_t frameCount = 0;          // Game.frameCount at the end (a playback has put it back)
  int32_t result = 0;              // resultsCounter after the last play frame (> 0: results)
  int32_t score = 0, upline = 0;
  int32_t recordWord = 0;  // the mode's record word at the end of the play phase
  Field field{};           // at the end of the play phase
};

// The keys held in the next frame, told how many frames ran before it (play frames, as
// long as the game is not paused).
using KeyScript = std::function<std::vector<int32_t>(int32_t frame)>;

inline void HoldOnly(const std::vector<int32_t>& keys) {
  fakes::ReleaseAll();
  for (int32_t key : keys) fakes::Hold(key);
}

// Runs frames from the title until a game's play phase ends (or maxFrames pass), painting
// every frame unless told not to; the first frame is the one that starts the game (by 'Z'
// or by the watcher). A frame that ends on the title (an abandoned game) is not one of the
// game's: the title shows nothing of it.
inline Watched WatchGame(const KeyScript& keys, bool paint = true, int32_t maxFrames = 200000) {
  Watched w;
  bool started = false;
  fakes::SoundLog().clear();
  for (int32_t n = 0; n < maxFrames; ++n) {
    HoldOnly(keys(n));
    const size_t heard = fakes::SoundLog().size();
    const int32_t before = Game.frameCount;
    const bool wasPlaying = started;
    RunToPacePoint();
    const uint64_t picture = paint ? PaintHash() : 0;
    if (!started && Game.screenPhase == 1) {
      started = true;
      // Only the game's own sounds: the music that StartGame sent, and what followed.
      Sounds& log = fakes::SoundLog();
      size_t from = heard;
      while (from < log.size() && log[from].rfind("play bgm", 0) != 0) ++from;
      log.erase(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(from));
    }
    if (!started) {
      fakes::SoundLog().clear();
      continue;
    }
    if (Game.screenPhase == 0) break;
    if (!wasPlaying || Game.frameCount != before) {
      ++w.frames;
      w.pictures.push_back(GamePaused() ? 0 : picture);
      w.states.push_back(GameHash());
    }
    if (Game.resultsCounter != 0) break;
  }
  for (const std::string& s : fakes::SoundLog())
    if (s.rfind("pause ", 0) != 0 && s.rfind("resume ", 0) != 0) w.sounds.push_back(s);
  w.frameCount = Game.frameCount;
  w.result = Game.resultsCounter;
  w.score = Game.score;
  w.upline = Game.upline;
  w.recordWord = RecordTable[Game.mode];
  w.field = TheField;
  return w;
}

// Frames until the loop is back on the title (or maxFrames pass); true when it is.
inline bool RunToTitle(const KeyScript& keys, int32_t maxFrames = 100000) {
  for (int32_t n = 0; n < maxFrames; ++n) {
    HoldOnly(keys(n));
    RunToPacePoint();
    if (Game.screenPhase == 0) return true;
  }
  return false;
}

// Random presses of the game keys from dice seeded by seed; Escape only when told.
inline KeyScript RandomKeys(uint32_t seed, int32_t escapeAt = -1) {
  auto dice = std::make_shared<fakes::KeyDice>(fakes::KeyDice{seed});
  auto held = std::make_shared<std::vector<int32_t>>(256, 0);
  return [dice, held, escapeAt](int32_t frame) {
    for (int32_t key : fakes::GAME_KEYS)
      if (dice->Roll() % 1000 < 300) (*held)[key] ^= 1;
    std::vector<int32_t> keys;
    for (int32_t key : fakes::GAME_KEYS)
      if ((*held)[key]) keys.push_back(key);
    if (frame == escapeAt) keys.push_back(VK_ESCAPE_CODE);
    return keys;
  };
}

// The script with 'Z' added to its first frame: the press that starts the game.
inline KeyScript StartedBy(KeyScript script) {
  return [script](int32_t frame) {
    std::vector<int32_t> keys = script(frame);
    if (frame == 0) keys.push_back(VK_Z_CODE);
    return keys;
  };
}

inline KeyScript NoKeys() {
  return [](int32_t) { return std::vector<int32_t>{}; };
}

// The bytes of the last replay the recorder finished.
inline std::vector<uint8_t> LastReplay() {
  const uint8_t* bytes = nullptr;
  const int32_t n = LastRecordedReplay(&bytes);
  return std::vector<uint8_t>(bytes, bytes + n);
}

// A file of the committed corpus (tests/replays/corpus), by name.
inline std::vector<uint8_t> CorpusFile(const std::string& name) {
  std::ifstream in(std::string(TIRVAN_REPLAY_CORPUS) + "/" + name, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

inline ReplayInfo InfoOf(const std::vector<uint8_t>& file) {
  ReplayInfo info;
  EXPECT_EQ(ReadReplay(file.data(), static_cast<int32_t>(file.size()), info), ReplayProblem::None);
  return info;
}

// The file with one header word (at byte offset at) changed and its CRC made right again:
// a file that reads, but holds another game.
inline std::vector<uint8_t> WithWord(std::vector<uint8_t> file, size_t at, uint32_t word) {
  for (int32_t i = 0; i < 4; ++i)
    file[at + static_cast<size_t>(i)] = static_cast<uint8_t>(word >> (8 * i));
  const uint32_t crc = Crc32(file.data(), static_cast<int32_t>(file.size()) - 4);
  for (int32_t i = 0; i < 4; ++i)
    file[file.size() - 4 + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (8 * i));
  return file;
}

}  // namespace replaytest
