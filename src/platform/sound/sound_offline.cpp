// The offline mixer: effects decoded whole when opened (at most 30 s, as in the game), the
// music pulled from its stream as it is rendered; a play restarts a sound, a pause cuts
// every effect and holds its track, as SdlMixer does on the device.
#include "platform/sound/sound_offline.h"

#include <cstddef>
#include <vector>

#include "platform/sound/sound_commands.h"
#include "platform/sound/sound_decode.h"

namespace {

constexpr int64_t EFFECT_MAX_SECONDS = 30;  // a longer effect is cut there, as in the game

struct OfflineSlot {
  bool effect = false;            // a decoded effect (else music, when stream is set)
  std::vector<int16_t> samples;   // effect: its interleaved frames
  int64_t at = 0;                 // effect: the next sample to play
  AudioStream* stream = nullptr;  // music: decoded as rendered
  bool playing = false;           // sounding now
  bool repeat = false;            // starts over at its end
  bool paused = false;            // music: held where it is until resumed
};

OfflineSlot slots[SOUND_SLOTS];
PcmFormat format{48000, OFFLINE_CHANNELS, PcmKind::S16};
std::vector<int16_t> scratch;  // one render's music frames

class OfflineMixer final : public SoundMixer {
 public:
  bool Load(int32_t slot, const char* path, bool effect) override {
    OfflineSlot& s = slots[slot];
    if (effect) {
      std::vector<uint8_t> bytes;
      if (!DecodeWholeFile(path, format, EFFECT_MAX_SECONDS * format.rate, bytes)) return false;
      s.samples.assign(reinterpret_cast<const int16_t*>(bytes.data()),
                       reinterpret_cast<const int16_t*>(bytes.data() + bytes.size()));
      s.effect = true;
      return true;
    }
    s.stream = OpenAudioStream(path, format);
    return s.stream != nullptr;
  }
  void Play(int32_t slot, bool repeat) override {
    OfflineSlot& s = slots[slot];
    if (!s.effect && s.stream == nullptr) return;
    if (s.stream != nullptr) RestartAudioStream(s.stream);
    s.at = 0;
    s.playing = true;
    s.repeat = repeat;
    s.paused = false;
  }
  void Stop(int32_t slot) override {
    slots[slot].playing = false;
    slots[slot].paused = false;
  }
  void Pause(int32_t slot) override {
    for (OfflineSlot& s : slots)
      if (s.effect) s.playing = false;
    slots[slot].paused = true;
  }
  void Resume(int32_t slot) override { slots[slot].paused = false; }
  void Release(int32_t slot) override {
    OfflineSlot& s = slots[slot];
    CloseAudioStream(s.stream);
    s = OfflineSlot{};
  }
};

OfflineMixer mixer;
SoundCommands commands;

void MixInto(int16_t* out, const int16_t* in, int32_t samples) {
  for (int32_t i = 0; i < samples; ++i) {
    const int32_t sum = out[i] + in[i];
    out[i] = static_cast<int16_t>(sum > 32767 ? 32767 : (sum < -32768 ? -32768 : sum));
  }
}

}  // namespace

void OfflineSoundStartup(int32_t rate) {
  format = PcmFormat{rate, OFFLINE_CHANNELS, PcmKind::S16};
  commands = SoundCommands{};
  commands.mixer = &mixer;
}

void OfflineSoundCommand(const char* command) { RunSoundCommand(commands, command); }

void OfflineSoundRender(int16_t* out, int32_t frames) {
  const int32_t samples = frames * OFFLINE_CHANNELS;
  for (int32_t i = 0; i < samples; ++i) out[i] = 0;
  scratch.resize(static_cast<size_t>(samples));
  for (OfflineSlot& s : slots) {  // the music, as the device's music hook mixes it first
    if (s.stream == nullptr || !s.playing || s.paused) continue;
    const int32_t got =
        ReadAudioStream(s.stream, reinterpret_cast<uint8_t*>(scratch.data()), frames, s.repeat);
    MixInto(out, scratch.data(), got * OFFLINE_CHANNELS);
    if (got < frames) s.playing = false;  // the end of a track played once
  }
  for (OfflineSlot& s : slots) {  // then the effect channels in slot order
    if (!s.effect || !s.playing || s.samples.empty()) continue;
    const int64_t length = static_cast<int64_t>(s.samples.size());
    int32_t done = 0;
    while (done < samples && s.playing) {
      const int64_t left = length - s.at;
      const int32_t piece = static_cast<int32_t>(left < samples - done ? left : samples - done);
      MixInto(out + done, s.samples.data() + s.at, piece);
      done += piece;
      s.at += piece;
      if (s.at >= length) {
        s.at = 0;
        if (!s.repeat) s.playing = false;
      }
    }
  }
}

void OfflineSoundShutdown() {
  ReleaseAllSounds(commands);
  commands.mixer = nullptr;
}
