// One frame of the game's logic: a play frame (the play step with random keys, games
// restarted as they end) and one paced frame of the whole loop, both without painting;
// the same play frame with the game recorded, the recording of one frame alone, and the
// size of the replay of a whole 3-minute game.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "field/field.h"
#include "flow/frame_loop.h"
#include "flow/play.h"
#include "flow/watch.h"
#include "game/game_state.h"
#include "modes/mode_table.h"
#include "modes/progression.h"
#include "modes/records.h"
#include "ports/ports.h"
#include "replay/replays.h"
#include "support/random_keys.h"
#include "support/ring_player.h"

namespace {
fakes::KeyDice dice{99};

void Setup() {
  fakes::UseRandomKeys();
  SetSoundSink(nullptr);
  fakes::UseFreeRunningClock();
  RandomSeed(1);
  for (int32_t& word : RecordTable) word = CLEARED_FLAG;
}

// The play step alone, in the given mode.
void BM_PlayFrame(benchmark::State& state) {
  Setup();
  Game.titleSelection = static_cast<int32_t>(state.range(0));
  StartGame();
  for (auto _ : state) {
    fakes::FlipGameKeys(dice, 300);
    if (PlayStep() != 0) StartGame();
    benchmark::DoNotOptimize(Game.score);
  }
}
BENCHMARK(BM_PlayFrame)->DenseRange(0, MODE_COUNT - 1);

// One paced frame of the loop (title, play and results alike), the pacing included.
void BM_LoopFrame(benchmark::State& state) {
  Setup();
  ResetFrameLoop();
  for (auto _ : state) {
    fakes::FlipGameKeys(dice, 300);
    fakes::RandomHeld()[VK_ESCAPE_CODE] = dice.OneIn(4000) ? 1 : 0;
    RunToPacePoint();
    PaceFrame();
    benchmark::DoNotOptimize(Game.frameCount);
  }
}
BENCHMARK(BM_LoopFrame);

// The play step with the game recorded, as the game plays it: the recording begins just
// before StartGame and each frame's presses go into its buffer; a game's end writes its
// file through the file door (here one that has no files).
void BM_PlayFrameRecorded(benchmark::State& state) {
  Setup();
  InstallReplays();
  Game.titleSelection = static_cast<int32_t>(state.range(0));
  WatchGameStarting();
  StartGame();
  for (auto _ : state) {
    fakes::FlipGameKeys(dice, 300);
    const int32_t result = PlayStep();
    if (result != 0) {
      WatchPlayEnded(result);
      WatchGameStarting();
      StartGame();
    }
    benchmark::DoNotOptimize(Game.score);
  }
  SetGameWatcher(nullptr);
}
BENCHMARK(BM_PlayFrameRecorded)->DenseRange(0, MODE_COUNT - 1);

// The recording of one frame alone: the presses of the eight keys into the key runs. A
// new recording begins every 9000 frames, a 3-minute game.
void BM_RecordFrame(benchmark::State& state) {
  Setup();
  InstallReplays();
  KeyState keys{};
  int32_t frame = 0;
  WatchGameStarting();
  for (auto _ : state) {
    for (int32_t code : fakes::GAME_KEYS) keys.pressed[code] = dice.OneIn(8) ? 1 : 0;
    WatchPlaySampled(keys);
    if (++frame == 9000) {
      frame = 0;
      WatchGameStarting();
    }
    benchmark::ClobberMemory();
  }
  SetGameWatcher(nullptr);
}
BENCHMARK(BM_RecordFrame);

// A whole 3MIN ATTACK game, played to its time limit by the corpus's scripted player at up
// to 12.5 presses a second through the loop and recorded (the first of its seeds that
// lasts the 3 minutes): the counters give its replay's size in bytes, its play frames, its
// presses and the seed.
int32_t PlayThreeMinutes(uint32_t seed, int32_t& presses) {
  Setup();
  ResetFrameLoop();
  InstallReplays();
  players::PlayerStyle style;
  style.lookahead = 1;
  style.lowRows = ACTIVE_ROWS + 1;  // the field rises by itself only
  style.restFrames = 3;
  players::RingPlayer player(seed, style);
  int32_t* held = fakes::RandomHeld();
  presses = 0;
  Game.titleSelection = MODE_3MIN;
  for (int32_t k = 0; k < 256; ++k) held[k] = 0;
  RunToPacePoint();  // the title
  held[VK_Z_CODE] = 1;
  RunToPacePoint();  // the game starts
  while (Game.screenPhase == 1 && Game.resultsCounter == 0) {
    for (int32_t k = 0; k < 256; ++k) held[k] = 0;
    for (int32_t key : player.Keys()) {
      held[key] = 1;
      ++presses;
    }
    RunToPacePoint();
  }
  SetGameWatcher(nullptr);
  return Game.frameCount;
}

void BM_ThreeMinuteReplay(benchmark::State& state) {
  for (auto _ : state) {
    int32_t presses = 0;
    uint32_t seed = 1;
    while (PlayThreeMinutes(seed, presses) < TIME_LIMIT_3MIN && seed < 50) ++seed;
    const uint8_t* bytes = nullptr;
    state.counters["bytes"] = static_cast<double>(LastRecordedReplay(&bytes));
    state.counters["frames"] = static_cast<double>(Game.frameCount);
    state.counters["presses"] = static_cast<double>(presses);
    state.counters["seed"] = static_cast<double>(seed);
  }
}
BENCHMARK(BM_ThreeMinuteReplay)->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
