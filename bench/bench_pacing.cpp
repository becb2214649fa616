// The frame pacing of the real loop with the real clock, headless: the game's loop
// (logic, a paint into the back buffer, the pacing sleep) runs for a number of seconds
// of wall time with random keys, and every frame's end is stamped. Reports the frames
// counted (500 in 10 s is the goal) and the longest interval between two frames.
// With the platform shell linked in, the clock and the sleep are SDL's, as in the game.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include <SDL.h>
#include "draw/paint.h"
#include "draw/sheets.h"
#include "draw/text.h"
#include "flow/frame_loop.h"
#include "game/game_state.h"
#include "modes/records.h"
#include "ports/pixels.h"
#include "ports/ports.h"
#include "support/random_keys.h"

#include "platform/text_layer.h"

namespace {
fakes::KeyDice dice{4242};

uint32_t SdlClock() { return SDL_GetTicks(); }
void SdlSleep(int32_t ms) {
  if (ms > 0) SDL_Delay(static_cast<Uint32>(ms));
}

void Setup() {
  SDL_Init(SDL_INIT_TIMER);
  TextLayerStartup();
  SetTextLayer(DrawTextRun);
  SetClock(SdlClock, SdlSleep);
  LoadSheets();
  fakes::UseRandomKeys();
  SetSoundSink(nullptr);
  RandomSeed(3);
  for (int32_t& word : RecordTable) word = CLEARED_FLAG;
  ResetFrameLoop();
}

// Argument: seconds of wall time. One iteration; the figures are counters.
void BM_Pacing(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Setup();
  const auto seconds = std::chrono::seconds(state.range(0));
  std::vector<Clock::time_point> ends;
  ends.reserve(static_cast<size_t>(state.range(0)) * 60 + 16);
  for (auto _ : state) {
    // Warm-up: the first paced frame does not sleep, so the count starts after it.
    RunToPacePoint();
    PaintScreen(BackBuffer);
    PaceFrame();
    const auto start = Clock::now();
    ends.push_back(start);
    while (Clock::now() - start < seconds) {
      fakes::FlipGameKeys(dice, 100);
      // Start games from the title now and then, and leave long ones with Escape.
      fakes::RandomHeld()[VK_ESCAPE_CODE] = dice.OneIn(3000) ? 1 : 0;
      RunToPacePoint();
      PaintScreen(BackBuffer);
      PaceFrame();
      ends.push_back(Clock::now());
    }
  }
  double longest = 0, shortest = 1e9;
  int64_t over25 = 0;
  for (size_t i = 1; i < ends.size(); ++i) {
    const double ms = std::chrono::duration<double, std::milli>(ends[i] - ends[i - 1]).count();
    longest = std::max(longest, ms);
    shortest = std::min(shortest, ms);
    if (ms > 25.0) ++over25;
  }
  const double total = std::chrono::duration<double>(ends.back() - ends.front()).count();
  state.counters["frames"] = static_cast<double>(ends.size() - 1);
  state.counters["frames_per_10s"] = static_cast<double>(ends.size() - 1) * 10.0 / total;
  state.counters["longest_ms"] = longest;
  state.counters["shortest_ms"] = shortest;
  state.counters["over_25ms"] = static_cast<double>(over25);
}
BENCHMARK(BM_Pacing)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
