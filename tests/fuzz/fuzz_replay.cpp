// Fuzz target for the replay reader and playback: any bytes are either refused with one
// line saying why, or read as a replay that then plays back headless through the frame
// loop to an end (reproduced, or parted from its game with one line), never a crash nor a
// playback that goes on for ever. Each input is tried as it is and with its CRC made right,
// so the fuzzer also reaches every check behind the CRC.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "flow/frame_loop.h"
#include "game/game_state.h"
#include "ports/ports.h"
#include "program/program.h"
#include "replay/replay_file.h"
#include "replay/replays.h"

namespace {
constexpr int32_t PLAY_LIMIT = 5000;  // play frames of a replay a fuzz run plays back
// After its play frames a playback may run one more (the one that finds it parted from its
// game), the 121 frames of the results' count and 100 at each of their three stops.
constexpr int32_t AFTER_PLAY = 1 + 121 + 300 + 8;

int32_t problems = 0;
void CountProblem(const char*) { ++problems; }

void PutWord(uint8_t* out, uint32_t word) {
  for (int32_t i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(word >> (8 * i));
}

void TryBytes(const uint8_t* data, int32_t count) {
  ReplayInfo info;
  const ReplayProblem problem = ReadReplay(data, count, info);
  ResetProgram();
  problems = 0;
  const bool started = PlayReplayBytes(data, count, "fuzz.tvr");
  if (started && problem != ReplayProblem::None) std::abort();  // a refused file plays
  if (started != (problems == 0)) std::abort();                 // one line, or none
  if (problems > 1) std::abort();
  if (!started || info.playFrames > PLAY_LIMIT) return;
  int32_t frames = 0;
  while (!ReplayOver() && frames <= info.playFrames + AFTER_PLAY) {
    RunToPacePoint();
    ++frames;
  }
  if (!ReplayOver()) std::abort();                      // a playback must end
  if (ReplayFailed() != (problems == 1)) std::abort();  // failing says so, once
  if (problems > 1) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = [] {
    SetProblemSink(CountProblem);
    SetSoundSink(nullptr);
    SetKeySource(nullptr);
    SetFileDoor(nullptr, nullptr);
    InstallReplays();
    return true;
  }();
  (void)installed;
  if (size > static_cast<size_t>(REPLAY_BYTES_MAX) + 64) return 0;
  const int32_t count = static_cast<int32_t>(size);
  std::vector<uint8_t> bytes(data, data + size);
  TryBytes(bytes.data(), count);
  if (count >= 4) {
    PutWord(bytes.data() + count - 4, Crc32(bytes.data(), count - 4));
    TryBytes(bytes.data(), count);
  }
  return 0;
}
