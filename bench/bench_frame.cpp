// One frame of the game's logic: a play frame (the play step with random keys, games
// restarted as they end) and one paced frame of the whole loop, both without painting.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "field/field.h"
#include "flow/frame_loop.h"
#include "game/game_state.h"
#include "flow/play.h"
#include "modes/mode_table.h"
#include "modes/records.h"
#include "ports/ports.h"
#include "support/random_keys.h"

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
}  // namespace

BENCHMARK_MAIN();
