// Soak: the whole game, headless, for a given number of seconds of wall time (frames are
// not paced: the clock is faked), painting every frame and recording every game into
// replays/ of a folder of its own. Two players take turns game by game: random keys, and a
// player that closes rings on purpose, trying every rotation on a copy of the field with the
// rules' own functions; some games are handed a state near their mode's goal. At the end the
// records are saved, reloaded and compared, the last replay is read back, and how often each
// path of the game was reached is printed ("reach NAME COUNT"). Meant for ASan and UBSan.
#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>

#include "draw/paint.h"
#include "field/cursor.h"
#include "field/field.h"
#include "field/rings.h"
#include "flow/frame_loop.h"
#include "game/game_state.h"
#include "modes/progression.h"
#include "modes/records.h"
#include "modes/save_file.h"
#include "modes/vanish.h"
#include "platform/files.h"
#include "ports/pixels.h"
#include "ports/ports.h"
#include "replay/replay_file.h"
#include "replay/replays.h"
#include "support/random_keys.h"

namespace {

// Every command the game sends, counted as it is sent.
const char* const COMMANDS[] = {"play cm from 0",
                                "play pm from 0",
                                "play ups from 0",
                                "play bmb1 from 0",
                                "play bmb2 from 0",
                                "play bmb3 from 0",
                                "play chainbmb from 0",
                                "play vanish from 0",
                                "play wrn from 0",
                                "play gov from 0",
                                "play ppp from 0",
                                "play clear from 0",
                                "play bgm1 from 0 repeat",
                                "play bgm2 from 0 repeat",
                                "stop bgm1",
                                "stop bgm2"};
constexpr int32_t COMMAND_COUNT = sizeof COMMANDS / sizeof COMMANDS[0];

// How often each path was reached.
struct Reach {
  long sounds[COMMAND_COUNT + 1] = {};  // by COMMANDS index; the last: any other text
  long games[MODE_COUNT] = {};          // games begun, by mode
  long clears[MODE_COUNT] = {};         // goals reached, by mode
  long nearGoal = 0;                    // games handed a state near their goal
  long bigRings = 0;                    // games handed the big open ring
  long closerGames = 0;                 // games of the ring-closing player
  long closedOnPurpose = 0;             // rotations it made that closed a ring
  long unlocks = 0;                     // title entries that opened more modes
  long records = 0;                     // record words that changed at a title entry
};
Reach reach;
bool searching = false;  // the closing player is trying rotations: what they send is not sent

void CountSound(const char* command) {
  if (searching) return;
  for (int32_t i = 0; i < COMMAND_COUNT; ++i) {
    if (std::strcmp(command, COMMANDS[i]) == 0) {
      ++reach.sounds[i];
      return;
    }
  }
  ++reach.sounds[COMMAND_COUNT];
}

// Each frame every game key flips with a small chance; Escape is rarer so games last.
void ShuffleKeys(fakes::KeyDice& dice) {
  fakes::FlipGameKeys(dice, 200);
  if (dice.Roll() % 1000 < 2) fakes::RandomHeld()[VK_ESCAPE_CODE] ^= 1;
}

void ReleaseKeys() {
  for (int32_t key : fakes::GAME_KEYS) fakes::RandomHeld()[key] = 0;
  fakes::RandomHeld()[VK_ESCAPE_CODE] = 0;
}

// Where the closing player means to rotate next.
struct Target {
  int32_t x = 0;       // cursor column, 0..5
  int32_t y = 0;       // cursor row, 0..10
  bool found = false;  // a rotation there closes a ring
};

// The rotation that closes the ring worth most, found by making each one on a copy of the
// game with the rules' own rotation and detection, then putting everything back.
Target BestRotation() {
  const Field field = TheField;
  const GameState game = Game;
  int32_t pressed[KEY_CODES] = {};
  pressed[VK_Z_CODE] = 1;
  Target best;
  int32_t bestValue = -1;
  searching = true;
  for (int32_t y = 0; y < ACTIVE_ROWS - 1; ++y) {
    for (int32_t x = 0; x < FIELD_COLUMNS - 1; ++x) {
      TheField = field;
      TheField.cursorX = x;
      TheField.cursorY = y;
      MoveAndRotate(pressed);
      int32_t chainCount = game.chainCount;
      if (DetectRings(chainCount) <= 0) continue;
      CountPendingChain();
      int32_t value = ChainValue(TheField.ringCount, TheField.cornerCount, TheField.enclosedCount);
      if (value > bestValue) {
        bestValue = value;
        best = Target{x, y, true};
      }
    }
  }
  searching = false;
  TheField = field;
  Game = game;
  return best;
}

// One frame of the closing player: a key goes down on one frame and up on the next, so
// every move is a fresh press. It walks the cursor to the best rotation and turns there;
// with nothing to close it raises the field for new panels, and now and then it lets the
// waiting rings vanish at once.
void CloserKeys(fakes::KeyDice& dice, Target& target, long frame) {
  ReleaseKeys();
  if (frame % 2 == 1) return;
  if (!target.found || dice.OneIn(16)) target = BestRotation();
  int32_t* held = fakes::RandomHeld();
  if (!target.found) {
    held[dice.OneIn(6) ? VK_C_CODE : VK_X_CODE] = 1;
    return;
  }
  const Field& f = TheField;
  if (target.x < f.cursorX) held[VK_LEFT_CODE] = 1;
  if (target.x > f.cursorX) held[VK_RIGHT_CODE] = 1;
  if (target.y < f.cursorY) held[VK_UP_CODE] = 1;
  if (target.y > f.cursorY) held[VK_DOWN_CODE] = 1;
  if (target.x == f.cursorX && target.y == f.cursorY) {
    held[VK_Z_CODE] = 1;
    ++reach.closedOnPurpose;
    target.found = false;
  }
}

// A field one half turn short of a ring worth 15080 points (30 ring panels, 4 corners, 18
// enclosed panels): the rotation at column 1, row 1 (or at any other place on the ring)
// closes it, and the first detection plays the big explosion.
const char* const BIG_OPEN_RING[ACTIVE_ROWS] = {
    ".......",  // 0
    "#######",  // 1
    "#.....#",  // 2
    "#.###.#",  // 3
    "#.###.#",  // 4
    "#.###.#",  // 5
    "#.###.#",  // 6
    "#.###.#",  // 7
    "#.###.#",  // 8
    "#.....#",  // 9
    "#######",  // 10
    ".......",  // 11
};
constexpr int32_t BIG_RING_OPEN_AT[2] = {1, 1};  // the half turn that opened it

// Rows 0..11 become the big ring, opened by one half turn; the rising row stays.
void LoadBigOpenRing() {
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c) {
    for (int32_t r = 0; r < ACTIVE_ROWS; ++r) {
      int32_t i = CellIndex(c, r);
      TheField.panels[i] = BIG_OPEN_RING[r][c] == '#' ? 1 : 0;
      TheField.marks[i] = TheField.holes[i] = TheField.links[i] = 0;
    }
  }
  const int32_t x = BIG_RING_OPEN_AT[0], y = BIG_RING_OPEN_AT[1];
  std::swap(TheField.panels[CellIndex(x, y)], TheField.panels[CellIndex(x + 1, y + 1)]);
  std::swap(TheField.panels[CellIndex(x + 1, y)], TheField.panels[CellIndex(x, y + 1)]);
}

// A state a few steps short of the mode's goal, as the game would have reached it.
void NearGoal() {
  switch (Game.mode) {
    case MODE_ENDLESS:
      Game.score = 9900;
      break;
    case MODE_3MIN:
      Game.score = 4900;
      break;
    case MODE_100LINE:
      Game.upline = lastProgressRise = 97;
      break;
    case MODE_PANEL_ATTACK:
      Game.panel = 99;
      break;
    case MODE_SPEED_ATTACK:
      Game.speed = 79;
      break;
    case MODE_BRAIN:
      Game.panel = 99;
      break;
    case MODE_BIGRING:
      Game.score = 29000;
      break;
    case MODE_FULL:
      Game.score = 98000;
      break;
    case MODE_ULTIMATE:
      Game.upline = lastProgressRise = 147;
      break;
    default:
      break;
  }
}

bool Check(bool ok, const char* what, long frame) {
  if (!ok) std::fprintf(stderr, "soak: %s broken at frame %ld\n", what, frame);
  return ok;
}

void PrintReach() {
  for (int32_t i = 0; i < COMMAND_COUNT; ++i) {
    std::string name = COMMANDS[i];
    for (char& c : name) c = c == ' ' ? '_' : c;
    std::printf("reach %s %ld\n", name.c_str(), reach.sounds[i]);
  }
  for (int32_t m = 0; m < MODE_COUNT; ++m)
    std::printf("reach games_mode_%d %ld\nreach clears_mode_%d %ld\n", m, reach.games[m], m,
                reach.clears[m]);
  std::printf(
      "reach near_goal_starts %ld\nreach big_ring_starts %ld\nreach closer_games %ld\n"
      "reach rings_closed_on_purpose %ld\nreach unlocks %ld\nreach record_changes %ld\n",
      reach.nearGoal, reach.bigRings, reach.closerGames, reach.closedOnPurpose, reach.unlocks,
      reach.records);
}

}  // namespace

int main(int argc, char** argv) {
  long seconds = argc > 1 ? std::atol(argv[1]) : 120;
  uint32_t seed = argc > 2 ? static_cast<uint32_t>(std::atol(argv[2])) : 1;
  RandomSeed(seed);
  fakes::KeyDice dice{seed * 7 + 1};
  fakes::UseRandomKeys();
  UsePosixFiles();
  fakes::UseFreeRunningClock();
  SetSoundSink(CountSound);
  InstallReplays();
  // The game's working folder, where its replays go.
  const std::filesystem::path home = std::filesystem::current_path();
  std::string dir = (std::filesystem::temp_directory_path() /
                     ("tirvan-soak-" + std::to_string(seed) + "-" + std::to_string(::getpid())))
                        .string();
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  // Half of the runs start with every mode open, so every screen and mode is reached.
  if (seed % 2 == 1)
    for (int32_t& word : RecordTable) word = CLEARED_FLAG;

  std::time_t end = std::time(nullptr) + seconds;
  long frame = 0;
  long games = 0;
  int32_t lastPhase = 0;
  int32_t lastStage = 0;
  bool closing = false;   // this game's player closes rings on purpose
  int32_t headStart = 0;  // due in this game: 1 near the goal, 2 that and the big open ring
  Target target;
  int32_t records[MODE_COUNT];
  for (int32_t m = 0; m < MODE_COUNT; ++m) records[m] = RecordTable[m];
  bool ok = true;
  while (ok && std::time(nullptr) < end) {
    for (int i = 0; i < 1000 && ok; ++i, ++frame) {
      bool playing = Game.screenPhase == 1 && Game.resultsCounter == 0;
      if (closing && playing)
        CloserKeys(dice, target, frame);
      else
        ShuffleKeys(dice);
      int32_t clearBefore = Game.clearCounter;
      RunToPacePoint();
      PaintScreen(BackBuffer);
      PaceFrame();
      if (Game.screenPhase == 1 && lastPhase == 0) {  // the first frame of a game has run
        ++games;
        ++reach.games[Game.mode];
        closing = dice.OneIn(2);
        reach.closerGames += closing ? 1 : 0;
        target = Target{};
        headStart = dice.OneIn(3) ? 1 + static_cast<int32_t>(dice.Roll() % 2) : 0;
      }
      // The game's second frame sets SPEED and PANEL afresh: head starts come after it.
      playing = Game.screenPhase == 1 && Game.resultsCounter == 0;
      if (headStart != 0 && playing && Game.frameCount >= 2) {
        NearGoal();
        ++reach.nearGoal;
        if (headStart == 2) {
          LoadBigOpenRing();
          ++reach.bigRings;
        }
        headStart = 0;
      }
      if (Game.screenPhase == 1 && clearBefore == 0 && Game.clearCounter != 0)
        ++reach.clears[Game.mode];
      if (Game.screenPhase == 0 && lastPhase == 1) {  // a title entry: records and unlocking
        reach.unlocks += unlockStage > lastStage ? 1 : 0;
        for (int32_t m = 0; m < MODE_COUNT; ++m) {
          reach.records += RecordTable[m] != records[m] ? 1 : 0;
          records[m] = RecordTable[m];
        }
      }
      lastStage = unlockStage;
      lastPhase = Game.screenPhase;
      ok = Check(Game.score >= 0 && Game.score <= 999999, "score range", frame) &&
           Check(Game.clearCounter == 0 || (Game.clearCounter >= 2 && Game.clearCounter <= 50),
                 "clearCounter", frame) &&
           Check(Game.titleSelection >= 0 && Game.titleSelection <= 8, "titleSelection", frame) &&
           Check(TheField.cursorX >= 0 && TheField.cursorX <= 5 && TheField.cursorY >= 0 &&
                     TheField.cursorY <= 10,
                 "cursor", frame) &&
           Check(reach.sounds[COMMAND_COUNT] == 0, "sound command texts", frame);
    }
  }

  // Records survive a save and a load unchanged (cleared flag and value, upper bits zero).
  std::string path = dir + "/save.dat";
  int32_t before[9];
  for (int i = 0; i < 9; ++i) before[i] = RecordTable[i];
  ok = Check(SaveRecordsFile(path.c_str()), "save", frame) && ok;
  ResetRecords();
  LoadRecordsFile(path.c_str());
  for (int i = 0; i < 9; ++i)
    ok = Check(RecordTable[i] == before[i], "records round trip", frame) && ok;
  ok = Check(std::filesystem::file_size(path) == 40, "save.dat size", frame) && ok;
  // The games were recorded, and the first replay file reads as one.
  static uint8_t replay[REPLAY_BYTES_MAX];
  const int32_t n = ReadFileBytes("replays/last-00.tvr", replay, REPLAY_BYTES_MAX);
  ReplayInfo info;
  const ReplayProblem problem = ReadReplay(replay, n, info);
  ok = Check(games < 2 || problem == ReplayProblem::None || problem == ReplayProblem::Truncated,
             "the replay of the first game", frame) &&
       ok;
  std::filesystem::current_path(home);
  std::filesystem::remove_all(dir);
  PrintReach();
  std::printf("soak: %ld frames, %ld games, seed %u: %s\n", frame, games, seed,
              ok ? "ok" : "FAILED");
  return ok ? 0 : 1;
}
