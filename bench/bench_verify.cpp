// Verifying a replay headless, as tirvan --verify does it: the whole 3-minute game of the
// corpus played back from a fresh program to its recorded end (its results included), the
// file read through the file door from memory.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ports/ports.h"
#include "program/verify.h"
#include "support/fakes.h"

namespace {

void BM_VerifyThreeMinuteGame(benchmark::State& state) {
  const std::string path = std::string(TIRVAN_REPLAY_CORPUS) + "/3min-attack-time-up.tvr";
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  fakes::UseFakeFiles();
  fakes::RecordProblems();
  SetSoundSink(nullptr);
  SetKeySource(nullptr);
  fakes::Files()["game.tvr"].bytes = bytes;
  for (auto _ : state) {
    const VerifyResult r = VerifyReplayFile("game.tvr");
    if (!r.reproduced) state.SkipWithError("the 3-minute game did not reproduce");
    benchmark::DoNotOptimize(r.score);
  }
  state.counters["frames"] = 9000;
}
BENCHMARK(BM_VerifyThreeMinuteGame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
