// The picture side of tirvan --export: the whole 3-minute game of the corpus played back and
// painted with the real text layer, each frame's changed rows converted to YUV into a ring
// of eight frames (the game's thread) and widened into the encoder's picture at the scale
// (the encoder's thread), here one after the other. Timed: those two steps; the rules and
// the painting are reported beside them. The encoders' own cost is measured with the real
// binary: tools/export-speed.sh.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/text_layer.h"
#include "platform/video_picture.h"
#include "ports/pixels.h"
#include "ports/ports.h"
#include "ports/text.h"
#include "program/program.h"

namespace {

constexpr int32_t RING = 8;    // frames, as in the exporter
constexpr int32_t ALIGN = 64;  // bytes a picture's rows are padded to, as FFmpeg's are

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

void BM_ExportPictureThreeMinuteGame(benchmark::State& state) {
  const int32_t scale = static_cast<int32_t>(state.range(0));
  const std::string path = std::string(TIRVAN_REPLAY_CORPUS) + "/3min-attack-time-up.tvr";
  UsePosixFiles();
  TextLayerStartup();
  SetTextLayer(DrawTextRun);
  SetSoundSink(nullptr);
  const int32_t width = SCREEN_WIDTH * scale, height = SCREEN_HEIGHT * scale;
  const int32_t luma = (width + ALIGN - 1) / ALIGN * ALIGN;
  const int32_t chroma = (width / 2 + ALIGN - 1) / ALIGN * ALIGN;
  std::vector<uint8_t> bytes[3] = {std::vector<uint8_t>(static_cast<size_t>(luma) * height),
                                   std::vector<uint8_t>(static_cast<size_t>(chroma) * height / 2),
                                   std::vector<uint8_t>(static_cast<size_t>(chroma) * height / 2)};
  const PicturePlanes picture{{bytes[0].data(), bytes[1].data(), bytes[2].data()},
                              {luma, chroma, chroma}};
  std::unique_ptr<GameYuv[]> ring(new GameYuv[RING]);
  int64_t frames = 0, rows = 0;  // rows: game rows that changed from one frame to the next
  double playing = 0, converting = 0, writing = 0;  // seconds in each step
  for (auto _ : state) {
    ResetProgram();
    if (!CoreStart(path.c_str(), 1)) {
      state.SkipWithError("the corpus game cannot be played");
      break;
    }
    YuvConverter converter;
    YuvScaler scaler;
    StartYuvScaler(scaler, scale);
    double timed = 0;
    for (int64_t frame = 0;; ++frame, ++frames) {
      const Clock::time_point start = Clock::now();
      if (!CoreFrame()) break;
      CorePaint(BackBuffer);
      const Clock::time_point painted = Clock::now();
      GameYuv& slot = ring[frame % RING];
      ConvertFrame(converter, BackBuffer, slot);
      const Clock::time_point converted = Clock::now();
      WritePicture(scaler, slot, picture);
      benchmark::DoNotOptimize(picture.data[0][0]);
      const Clock::time_point written = Clock::now();
      for (bool changed : slot.changed) rows += changed;
      playing += Seconds(start, painted);
      converting += Seconds(painted, converted);
      writing += Seconds(converted, written);
      timed += Seconds(painted, written);
    }
    state.SetIterationTime(timed);
  }
  const double n = frames > 0 ? static_cast<double>(frames) : 1;
  state.counters["frames"] = benchmark::Counter(n, benchmark::Counter::kAvgIterations);
  state.counters["convert_us"] = converting * 1e6 / n;  // per frame
  state.counters["widen_us"] = writing * 1e6 / n;
  state.counters["play_paint_us"] = playing * 1e6 / n;
  state.counters["rows_changed"] = static_cast<double>(rows) / n;
  SetTextLayer(nullptr);
  TextLayerShutdown();
}
BENCHMARK(BM_ExportPictureThreeMinuteGame)
    ->Arg(2)
    ->Arg(3)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
