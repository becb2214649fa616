// The game's own sound set, synthesised: twelve short effects written as 16-bit PCM WAV and
// two looping music tracks encoded as WMA (wmav2 in ASF). Everything is computed from the
// notes and formulas in this folder, so the same build always makes the same files.
#pragma once
#include <cstdint>
#include <vector>

constexpr int32_t SOUNDGEN_RATE = 44100;  // frames per second of every file
constexpr int32_t EFFECT_COUNT = 12;
constexpr int32_t MUSIC_COUNT = 2;          // 0: calm (modes 0-4), 1: driving (modes 5-8)
constexpr int32_t WMA_FRAME = 2048;         // samples per wmav2 frame
constexpr int32_t MUSIC_BIT_RATE = 128000;  // bits per second of the music files
// Bits per second of the browser page's music: the same loops, same files and decoder, at
// half the size, which a page loaded over the network counts more than the desktop does.
constexpr int32_t PAGE_MUSIC_BIT_RATE = 64000;

extern const char* const EFFECT_FILES[EFFECT_COUNT];  // "00.wav" .. "09.wav"
extern const char* const MUSIC_FILES[MUSIC_COUNT];    // "bgm1.wma", "bgm2.wma"

// One effect as mono samples in -1..1.
std::vector<float> RenderEffect(int32_t index);

// Frames in one loop of a music track (a whole number of wmav2 frames).
int64_t MusicLoopFrames(int32_t track);

// One loop of a music track as interleaved stereo samples in -1..1; the end runs straight
// into the beginning.
std::vector<float> RenderMusic(int32_t track);

// Writes samples (interleaved, channels per frame) as a 16-bit PCM WAV file.
bool WriteWav16(const char* path, const std::vector<float>& samples, int32_t channels);

// Encodes one loop of interleaved stereo as wmav2 in ASF so that it decodes to exactly that
// loop: the encoder's first and last frame are lost in the round trip, so the loop's own
// last frame goes in front and its first frame behind, and a LOOPLENGTH tag gives the loop's
// length in frames (a drained decoder returns part of the frame behind as well).
bool WriteLoopedWma(const char* path, const std::vector<float>& stereo, int32_t bitRate);

// Writes all fourteen files into dir (which must exist), the music at musicBitRate bits per
// second. False if any could not be written.
bool WriteSoundSet(const char* dir, int32_t musicBitRate = MUSIC_BIT_RATE);
