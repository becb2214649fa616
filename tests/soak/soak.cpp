// Soak: the whole game, headless, under random keys for a given number of seconds of
// wall time (frames are not paced: the clock is faked), painting every frame and recording
// every game into replays/ of a folder of its own. At the end the records are saved,
// reloaded and compared, and the last replay read back. Meant to run under ASan and UBSan.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "draw/paint.h"
#include "field/field.h"
#include "flow/frame_loop.h"
#include "game/game_state.h"
#include "modes/records.h"
#include "modes/save_file.h"
#include "platform/files.h"
#include "ports/ports.h"
#include "ports/surface.h"
#include "replay/replay_file.h"
#include "replay/replays.h"
#include "support/random_keys.h"

namespace {
// Each frame every game key flips with a small chance; Escape is rarer so games last.
void ShuffleKeys(fakes::KeyDice& dice) {
  fakes::FlipGameKeys(dice, 200);
  if (dice.Roll() % 1000 < 2) fakes::RandomHeld()[VK_ESCAPE_CODE] ^= 1;
}

bool Check(bool ok, const char* what, long frame) {
  if (!ok) std::fprintf(stderr, "soak: %s broken at frame %ld\n", what, frame);
  return ok;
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
  bool ok = true;
  while (ok && std::time(nullptr) < end) {
    for (int i = 0; i < 1000 && ok; ++i, ++frame) {
      ShuffleKeys(dice);
      RunToPacePoint();
      PaintScreen(BackBuffer);
      PaceFrame();
      if (Game.screenPhase == 1 && lastPhase == 0) ++games;
      lastPhase = Game.screenPhase;
      ok = Check(Game.score >= 0 && Game.score <= 999999, "score range", frame) &&
           Check(Game.clearCounter == 0 || (Game.clearCounter >= 2 && Game.clearCounter <= 50),
                 "clearCounter", frame) &&
           Check(Game.titleSelection >= 0 && Game.titleSelection <= 8, "titleSelection", frame) &&
           Check(TheField.cursorX >= 0 && TheField.cursorX <= 5 && TheField.cursorY >= 0 &&
                     TheField.cursorY <= 10,
                 "cursor", frame);
    }
  }

  // Records survive a save and a load unchanged (cleared flag and value, upper bits zero).
  std::string path = dir + "/save.dat";
  int32_t before[9];
  for (int i = 0; i < 9; ++i) before[i] = RecordTable[i];
  ok = Check(SaveRecordsFile(path.c_str()), "save", frame) && ok;
  ResetRecords();
  LoadRecordsFile(path.c_str());
  for (int i = 0; i < 9; ++i) ok = Check(RecordTable[i] == before[i], "records round trip", frame) && ok;
  ok = Check(std::filesystem::file_size(path) == 40, "save.dat size", frame) && ok;
  // The games were recorded, and the first replay file reads as one.
  static uint8_t replay[REPLAY_BYTES_MAX];
  const int32_t n = ReadFileBytes("replays/last-00.tvr", replay, REPLAY_BYTES_MAX);
  ReplayInfo info;
  const ReplayProblem problem = ReadReplay(replay, n, info);
  ok = Check(games < 2 || problem == ReplayProblem::None || problem == ReplayProblem::Truncated,
             "the replay of the first game", frame) && ok;
  std::filesystem::current_path(home);
  std::filesystem::remove_all(dir);
  std::printf("soak: %ld frames, %ld games, seed %u: %s\n", frame, games, seed, ok ? "ok" : "FAILED");
  return ok ? 0 : 1;
}
