// The frame a game ends on, with the real files: its replay numbered from the twenty last
// replays, written, compared with the mode's best and its record updated, in a replays
// folder that also holds 100,000 other files, every slot and the best file a replay of a
// typical game, or of the largest size (the worst a folder can be). The longest of those
// frames is reported as longest_ms; the start's one sweep of stale temporaries and its one
// reading of the game's own files over the same folder are measured apart.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "flow/frame_loop.h"
#include "game/game_state.h"
#include "modes/records.h"
#include "platform/files.h"
#include "ports/ports.h"
#include "program/program.h"
#include "replay/recorder.h"
#include "replay/replay_file.h"
#include "replay/replays.h"
#include "support/random_keys.h"

namespace {

constexpr int32_t OTHER_FILES = 100000;  // files in replays/ besides the game's own

// A replay numbered for its slot: of the largest size, or of a typical 3-minute game
// (about 1.5 KB of key runs).
std::vector<uint8_t> SlotReplay(uint32_t sequence, bool largest) {
  const int32_t keyBytes = largest ? REPLAY_KEY_BYTES_MAX : 1500;
  ReplayInfo info{};
  info.format = REPLAY_FORMAT;
  info.mode = MODE_ENDLESS;
  info.sequence = sequence;
  info.spriteVariants = 1;
  info.playFrames = keyBytes / 2;
  info.keyBytes = keyBytes;
  info.result = -1;
  info.score = 999999;  // the best stays the best: the best file is compared, not written
  std::vector<uint8_t> image(REPLAY_BYTES_MAX);
  for (int32_t i = 0; i < keyBytes; i += 2) image[REPLAY_HEADER_BYTES + i + 1] = 1;
  image.resize(static_cast<size_t>(WriteReplayImage(info, image.data(), REPLAY_BYTES_MAX)));
  return image;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// A game folder of its own in /tmp, the 100,000 files made once and the process working
// in it; the slots and the best file made again for each run.
void MakeFolder(bool largest) {
  static bool made = false;
  if (!made) {
    made = true;
    char pattern[] = "/tmp/tirvan-bench-end-XXXXXX";
    if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0 || mkdir(REPLAY_FOLDER, 0755) != 0)
      std::abort();
    for (int32_t n = 0; n < OTHER_FILES; ++n)
      WriteFile(std::string(REPLAY_FOLDER) + "/other-" + std::to_string(n) + ".txt", {});
  }
  for (int32_t slot = 0; slot < LAST_REPLAYS; ++slot) {
    char path[REPLAY_PATH_BYTES];
    LastReplayPath(slot, path);
    WriteFile(path, SlotReplay(static_cast<uint32_t>(slot), largest));
  }
  char best[REPLAY_PATH_BYTES];
  BestReplayPath(MODE_ENDLESS, best);
  WriteFile(best, SlotReplay(0, largest));
}

// range(0): 1 when every slot holds a replay of the largest size, 0 for typical ones.
void BM_GameEndFrame(benchmark::State& state) {
  MakeFolder(state.range(0) != 0);
  ResetProgram();
  UsePosixFiles();
  InstallReplays();
  RecorderLearnFolder();  // what the start reads of the folder, once
  PosixStartWriter();     // as while the game's frames run
  fakes::UseRandomKeys();
  SetSoundSink(nullptr);
  double longest = 0;
  double longestFlush = 0;  // the writer's longest flush after a game's end
  for (auto _ : state) {
    state.PauseTiming();
    int32_t* held = fakes::RandomHeld();
    for (int32_t k = 0; k < 256; ++k) held[k] = 0;
    held[VK_Z_CODE] = 1;
    RunToPacePoint();  // the title starts ENDLESS
    held[VK_Z_CODE] = 0;
    for (int32_t f = 0; f < 50; ++f) RunToPacePoint();
    held[VK_ESCAPE_CODE] = 1;
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    RunToPacePoint();  // Escape: the play phase ends, the replay and the record are done
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (ms > longest) longest = ms;
    state.PauseTiming();
    held[VK_ESCAPE_CODE] = 0;
    RunToPacePoint();
    // The writer flushes the replay meanwhile, as in the second at least that a game lasts
    // (these frames are not paced); how long that takes is the flush's, not a frame's.
    const auto flushing = std::chrono::steady_clock::now();
    PosixFinishWrites();
    const double flush =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - flushing)
            .count();
    if (flush > longestFlush) longestFlush = flush;
    PosixStartWriter();
    state.ResumeTiming();
  }
  PosixFinishWrites();
  state.counters["longest_ms"] = longest;
  state.counters["flush_longest_ms"] = longestFlush;
}
BENCHMARK(BM_GameEndFrame)->Unit(benchmark::kMillisecond)->Iterations(60)->Arg(0)->Arg(1);

// What the start does once over the same folder: the sweep of stale temporaries.
void BM_StartSweep(benchmark::State& state) {
  MakeFolder(false);
  for (auto _ : state) PosixSweepTemporaries(REPLAY_FOLDER, nullptr);
}
BENCHMARK(BM_StartSweep)->Unit(benchmark::kMillisecond)->Iterations(5);

// What the start reads once so that a game's end reads only what changed: the twenty slots
// and the best files, every one a replay of the largest size.
void BM_StartLearn(benchmark::State& state) {
  MakeFolder(true);
  ResetProgram();
  UsePosixFiles();
  for (auto _ : state) {
    ResetRecorder();  // nothing known: every file read again
    RecorderLearnFolder();
  }
}
BENCHMARK(BM_StartLearn)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
