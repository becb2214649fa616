// Fuzz target for the sound decoder: any bytes as a sound file, decoded whole as an effect
// and read on repeat as music, for a device of one of four shapes the first byte picks.
// Nothing may crash or leak, a read never returns more than was asked, and an effect never
// holds more than its cut.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/sound/sound_decode.h"

namespace {
constexpr int64_t CUT_SECONDS = 2;     // the effect cut here: short, so each input runs fast
constexpr int32_t READ_FRAMES = 1024;  // one device buffer, as the music hook reads
constexpr int32_t READS = 24;          // device buffers of music per input

const PcmFormat DEVICES[4] = {{44100, 2, PcmKind::S16},
                              {48000, 1, PcmKind::F32},
                              {22050, 6, PcmKind::S32},
                              {8000, 2, PcmKind::U8}};

// The bytes as a file the decoder opens by name, like any file of data/.
const char* AsFile(const uint8_t* data, size_t size) {
  static int fd = memfd_create("tirvan-fuzz-sound", MFD_CLOEXEC);
  static char path[64];
  if (fd < 0 || ftruncate(fd, 0) != 0) std::abort();
  for (size_t done = 0; done < size;) {
    ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) std::abort();
    done += static_cast<size_t>(n);
  }
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  return path;
}

void ReadAsMusic(const char* path, const PcmFormat& device) {
  AudioStream* stream = OpenAudioStream(path, device);
  if (stream == nullptr) return;
  std::vector<uint8_t> buffer(static_cast<size_t>(READ_FRAMES) * PcmFrameBytes(device));
  for (int32_t read = 0; read < READS; ++read) {
    if (read == READS / 2) RestartAudioStream(stream);
    int32_t got = ReadAudioStream(stream, buffer.data(), READ_FRAMES, true);
    if (got < 0 || got > READ_FRAMES) std::abort();
    if (got < READ_FRAMES) break;  // the loop ran dry: the hook stops here
  }
  CloseAudioStream(stream);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const PcmFormat& device = DEVICES[size > 0 ? data[0] % 4 : 0];
  const char* path = AsFile(data, size);
  std::vector<uint8_t> effect;
  const int64_t cut = CUT_SECONDS * device.rate;
  if (DecodeWholeFile(path, device, cut, effect) == effect.empty()) std::abort();
  if (effect.size() > static_cast<size_t>(cut) * PcmFrameBytes(device)) std::abort();
  if (effect.size() % PcmFrameBytes(device) != 0) std::abort();
  ReadAsMusic(path, device);
  return 0;
}
