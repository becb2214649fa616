// tirvan --export FILE.tvr OUT: a replay written as a video file, with the game's own
// picture at a whole-number scale and its own sound, without a window or an audio device.
#pragma once
#include <cstdint>

constexpr int32_t EXPORT_SCALE_DEFAULT = 2;   // each pixel as 2 x 2 unless --scale says
constexpr int32_t EXPORT_AUDIO_RATE = 48000;  // frames per second of the sound track

// OUT.mp4: H.264 and AAC; OUT.webm: VP9 and Opus. 0 when the video was written; 1, with one
// line on stderr and no file at OUT, when the extension is unknown, the replay cannot be
// played or does not reproduce, or OUT cannot be written.
// The texts are in the player's language (language: --language's code, or nullptr).
int RunExport(const char* replay, const char* out, int32_t scale, const char* language);
