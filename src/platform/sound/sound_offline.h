// The sound layer without an audio device, for writing a replay's sound into a video: the
// same command texts and the same decoder as the game's mixer, mixed into memory a frame's
// worth at a time, in step with the frames that sent them.
#pragma once
#include <cstdint>

constexpr int32_t OFFLINE_CHANNELS = 2;  // interleaved signed 16-bit stereo

void OfflineSoundStartup(int32_t rate);         // frames per second of what Render gives
void OfflineSoundCommand(const char* command);  // as SoundCommand, into the offline mixer
// The next frames of everything playing, mixed as the device's mixer does: the music
// first, then each effect channel added with saturation.
void OfflineSoundRender(int16_t* out, int32_t frames);
void OfflineSoundShutdown();  // releases every sound
