// One frame of the game's logic: a play frame (the play step with random keys, games
// restarted as they end) and one paced frame of the whole loop, both without painting.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "field/field.h"
#include "flow/frame_loop.h"
#include "flow/game_state.h"
#include "flow/play.h"
#include "modes/mode_table.h"
#include "modes/records.h"
#include "platform/ports.h"

namespace {
int32_t held[256];
int32_t HeldKey(int32_t code) { return held[code & 0xFF]; }
uint32_t fakeNow = 1;
uint32_t Now() { return fakeNow; }
void Sleep(int32_t ms) { fakeNow += static_cast<uint32_t>(ms); }

uint32_t keyRandom = 99;
uint32_t NextKeyRandom() {
  keyRandom = keyRandom * 1103515245u + 12345u;
  return (keyRandom >> 16) & 0x7FFF;
}
const int32_t KEYS[] = {VK_LEFT_CODE, VK_UP_CODE, VK_RIGHT_CODE, VK_DOWN_CODE,
                        VK_Z_CODE,    VK_X_CODE,  VK_C_CODE};
void ShuffleKeys() {
  for (int32_t key : KEYS)
    if (NextKeyRandom() % 100 < 30) held[key] ^= 1;
}

void Setup() {
  SetKeySource(HeldKey);
  SetSoundSink(nullptr);
  SetClock(Now, Sleep);
  RandomSeed(1);
  for (int32_t& word : RecordTable) word = CLEARED_FLAG;
}

// The play step alone, in the given mode.
void BM_PlayFrame(benchmark::State& state) {
  Setup();
  Game.titleSelection = static_cast<int32_t>(state.range(0));
  StartGame();
  for (auto _ : state) {
    ShuffleKeys();
    held[VK_ESCAPE_CODE] = 0;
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
    ShuffleKeys();
    held[VK_ESCAPE_CODE] = NextKeyRandom() % 4000 == 0 ? 1 : 0;
    RunToPacePoint();
    PaceFrame();
    benchmark::DoNotOptimize(Game.frameCount);
  }
}
BENCHMARK(BM_LoopFrame);
}  // namespace

BENCHMARK_MAIN();
