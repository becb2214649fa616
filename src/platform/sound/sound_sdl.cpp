// The sound layer's front door and its SDL2_mixer side: opens the audio device, keeps one
// mixer channel per effect alias and streams the music through a music hook. Effects are
// decoded on a thread of their own from the open on, so whatever data/ holds the game starts
// at once; the first play of an effect waits for its decode if that is still running.
#include <SDL.h>
#include <SDL_mixer.h>

#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/sound/sound.h"
#include "platform/sound/sound_commands.h"
#include "platform/sound/sound_decode.h"

namespace {

constexpr int32_t AUDIO_RATE = 44100;  // frames per second asked of the device
// 1024 frames, 23 ms: an effect follows its event in a frame or two.
constexpr int32_t AUDIO_BUFFER_FRAMES = 1024;
constexpr int64_t EFFECT_MAX_SECONDS = 30;  // a longer effect is cut there (5 MiB)

// One alias's loaded sound: a whole decoded effect or an open music stream.
struct SoundSlot {
  std::thread decoding;           // effect: fills samples; joined before samples are used
  bool effect = false;            // effect: opened, decoded or being decoded
  Mix_Chunk* chunk = nullptr;     // effect: plays on the mixer channel of the slot number
  std::vector<uint8_t> samples;   // effect: the chunk's decoded frames (the chunk borrows them)
  AudioStream* stream = nullptr;  // music: decoded as the hook asks for it
  bool playing = false;           // music: the hook pulls from it (under streamLock)
  bool repeat = false;            // music: start over at the end (under streamLock)
  bool paused = false;            // music: held where it is until resumed (under streamLock)
};

SoundSlot slots[SOUND_SLOTS];
PcmFormat deviceFormat;  // what Mix_QuerySpec reported
SDL_AudioFormat deviceSdlFormat = AUDIO_S16SYS;
std::vector<uint8_t> hookScratch;  // one device buffer of music frames, made at start-up

// The commands come from the game's one thread; only the audio device's callback runs
// beside it. streamLock guards the music streams and their flags against that callback,
// which runs inside SDL_mixer's audio lock and takes streamLock, so streamLock is never
// held around a Mix_* call.
std::mutex streamLock;

// Mixes every playing music stream into the device buffer at the mixer's music volume
// (hooked music is not scaled by SDL_mixer itself); runs on the audio thread.
void MixMusic(void*, Uint8* out, int length) {
  std::lock_guard<std::mutex> guard(streamLock);
  int32_t frameBytes = PcmFrameBytes(deviceFormat);
  int32_t capacity = static_cast<int32_t>(hookScratch.size()) / frameBytes;
  for (SoundSlot& slot : slots) {
    if (slot.stream == nullptr || !slot.playing || slot.paused) continue;
    int32_t done = 0;
    int32_t wanted = length / frameBytes;
    while (done < wanted && slot.playing) {
      int32_t piece = wanted - done < capacity ? wanted - done : capacity;
      int32_t got = ReadAudioStream(slot.stream, hookScratch.data(), piece, slot.repeat);
      SDL_MixAudioFormat(out + done * frameBytes, hookScratch.data(), deviceSdlFormat,
                         static_cast<Uint32>(got * frameBytes), Mix_VolumeMusic(-1));
      done += got;
      if (got < piece) slot.playing = false;  // the end of a track played once
    }
  }
}

bool PcmKindOf(SDL_AudioFormat format, PcmKind& kind) {
  switch (format) {
    case AUDIO_U8:
      kind = PcmKind::U8;
      return true;
    case AUDIO_S16SYS:
      kind = PcmKind::S16;
      return true;
    case AUDIO_S32SYS:
      kind = PcmKind::S32;
      return true;
    case AUDIO_F32SYS:
      kind = PcmKind::F32;
      return true;
    default:
      return false;
  }
}

void DecodeEffect(AudioStream* stream, std::vector<uint8_t>* samples) {
  ReadWholeStream(stream, EFFECT_MAX_SECONDS * deviceFormat.rate, *samples);
  CloseAudioStream(stream);
  ReturnFreedDecoderMemory();  // the decoder's buffers were this thread's own
}

// The decode finished: the frames become the slot's chunk (or the slot stays silent).
void FinishEffect(SoundSlot& s) {
  if (s.decoding.joinable()) s.decoding.join();
  if (s.chunk != nullptr || s.samples.empty()) return;
  // Mix_QuickLoad_RAW converts nothing: the frames are already in the device format.
  s.chunk = Mix_QuickLoad_RAW(s.samples.data(), static_cast<Uint32>(s.samples.size()));
  if (s.chunk == nullptr) std::vector<uint8_t>().swap(s.samples);
}

// The mixer the command layer drives in the game.
class SdlMixer final : public SoundMixer {
 public:
  // The file must open as audio now; an effect's frames are decoded meanwhile.
  bool Load(int32_t slot, const char* path, bool effect) override {
    SoundSlot& s = slots[slot];
    AudioStream* stream = OpenAudioStream(path, deviceFormat);
    if (stream == nullptr) return false;
    if (effect) {
      s.effect = true;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
      DecodeEffect(stream, &s.samples);  // a page without threads decodes here and now
#else
      try {
        s.decoding = std::thread(DecodeEffect, stream, &s.samples);
      } catch (const std::system_error&) {
        DecodeEffect(stream, &s.samples);  // no thread to be had: here and now
      }
#endif
      return true;
    }
    std::lock_guard<std::mutex> guard(streamLock);
    s.stream = stream;
    s.playing = false;
    return true;
  }

  void Play(int32_t slot, bool repeat) override {
    SoundSlot& s = slots[slot];
    if (s.effect) {
      FinishEffect(s);
      if (s.chunk != nullptr) Mix_PlayChannel(slot, s.chunk, repeat ? -1 : 0);  // restarts
      return;
    }
    if (s.stream == nullptr) return;
    PauseStream(s);
    RestartAudioStream(s.stream);  // the hook leaves a stream alone while it is not playing
    std::lock_guard<std::mutex> guard(streamLock);
    s.repeat = repeat;
    s.playing = true;
  }

  void Stop(int32_t slot) override {
    SoundSlot& s = slots[slot];
    if (s.chunk != nullptr) Mix_HaltChannel(slot);
    if (s.stream != nullptr) PauseStream(s);
  }

  // The stream is simply no longer pulled, so it goes on from the same frame.
  void Pause(int32_t slot) override {
    Mix_HaltChannel(-1);
    std::lock_guard<std::mutex> guard(streamLock);
    slots[slot].paused = true;
  }

  void Resume(int32_t slot) override {
    std::lock_guard<std::mutex> guard(streamLock);
    slots[slot].paused = false;
  }

  void Release(int32_t slot) override {
    SoundSlot& s = slots[slot];
    if (s.decoding.joinable()) s.decoding.join();
    if (s.chunk != nullptr) {
      Mix_HaltChannel(slot);
      Mix_FreeChunk(s.chunk);
      s.chunk = nullptr;
    }
    std::vector<uint8_t>().swap(s.samples);
    s.effect = false;
    AudioStream* stream = nullptr;
    {
      std::lock_guard<std::mutex> guard(streamLock);
      stream = s.stream;
      s.stream = nullptr;
      s.playing = false;
      s.paused = false;
    }
    CloseAudioStream(stream);
  }

 private:
  static void PauseStream(SoundSlot& s) {
    std::lock_guard<std::mutex> guard(streamLock);
    s.playing = false;
    s.paused = false;
  }
};

SdlMixer theMixer;
SoundCommands commands;
bool deviceOpen = false;                    // SDL audio and the mixer are open
int32_t musicVolume = SOUND_VOLUME_FULL;    // what the player set, for the device
int32_t effectsVolume = SOUND_VOLUME_FULL;  // ...opened now or later

void PutVolumes() {
  Mix_Volume(-1, effectsVolume);  // every channel, so every effect
  Mix_VolumeMusic(musicVolume);
}

// ALSA's handler for its own errors: prints nothing. Without it a machine with no sound
// card gets a screenful of "ALSA lib ..." lines while SDL probes its drivers, though the
// game itself reports no failure of sound.
void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
void* alsaLibrary = nullptr;  // our own reference, so the handler outlives SDL's unloads

// SDL loads ALSA at run time under this same name, so the handler set here is the one its
// driver meets; when the library is not installed there is nothing to quieten.
void QuietenAlsa() {
  if (alsaLibrary == nullptr) alsaLibrary = SDL_LoadObject("libasound.so.2");
  if (alsaLibrary == nullptr) {
    SDL_ClearError();
    return;
  }
  auto setHandler = reinterpret_cast<int (*)(AlsaErrorHandler)>(
      SDL_LoadFunction(alsaLibrary, "snd_lib_error_set_handler"));
  if (setHandler != nullptr) setHandler(QuietAlsaError);
}

void ReleaseAlsa() {
  if (alsaLibrary != nullptr) SDL_UnloadObject(alsaLibrary);
  alsaLibrary = nullptr;
}

bool OpenDevice() {
  QuietenAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    ReleaseAlsa();
    return false;
  }
  int allowed = SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE;
  if (Mix_OpenAudioDevice(AUDIO_RATE, AUDIO_S16SYS, 2, AUDIO_BUFFER_FRAMES, nullptr, allowed) !=
      0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ReleaseAlsa();
    return false;
  }
  int rate = 0;
  Uint16 format = 0;
  int channels = 0;
  PcmKind kind = PcmKind::S16;
  if (Mix_QuerySpec(&rate, &format, &channels) == 0 || !PcmKindOf(format, kind) || channels <= 0) {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ReleaseAlsa();
    return false;
  }
  deviceFormat = PcmFormat{rate, channels, kind};
  deviceSdlFormat = format;
  hookScratch.assign(static_cast<size_t>(AUDIO_BUFFER_FRAMES) * PcmFrameBytes(deviceFormat), 0);
  Mix_AllocateChannels(SOUND_SLOTS);
  PutVolumes();
  Mix_HookMusic(MixMusic, nullptr);
  return true;
}

}  // namespace

bool SoundStartup() {
  if (!deviceOpen) deviceOpen = OpenDevice();
  commands.mixer = deviceOpen ? &theMixer : nullptr;
  return deviceOpen;
}

void SoundCommand(const char* command) { RunSoundCommand(commands, command); }

void SoundShutdown() {
  ReleaseAllSounds(commands);
  commands.mixer = nullptr;
  if (!deviceOpen) return;
  Mix_HookMusic(nullptr, nullptr);
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  ReleaseAlsa();
  deviceOpen = false;
}

void SoundSetVolumes(int32_t music, int32_t effects) {
  auto bound = [](int32_t v) { return v < 0 ? 0 : v > SOUND_VOLUME_FULL ? SOUND_VOLUME_FULL : v; };
  musicVolume = bound(music);
  effectsVolume = bound(effects);
  if (deviceOpen) PutVolumes();
}
