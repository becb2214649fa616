// Decoding of sound files with FFmpeg, the decoder chosen by the file's content: a file is
// read either whole (effects) or as a stream pulled a block at a time (music), always
// converted to the sample format of the audio device, frame by frame from each frame's own
// channels, rate and sample format. Files of 1000 Hz to 384 kHz and 1 to 8 channels play;
// anything else is silent.
#pragma once
#include <cstdint>
#include <vector>

enum class PcmKind : int32_t { U8, S16, S32, F32 };  // interleaved, native byte order

// The sample format everything is converted to.
struct PcmFormat {
  int32_t rate = 44100;         // frames per second
  int32_t channels = 2;         // interleaved channels per frame
  PcmKind kind = PcmKind::S16;  // sample type
};

int32_t PcmFrameBytes(const PcmFormat& format);

// A file being decoded a block at a time. Opaque; one per music alias. The file is held open
// from OpenAudioStream to CloseAudioStream, so deleting or replacing it on disk meanwhile
// changes nothing.
struct AudioStream;

AudioStream* OpenAudioStream(const char* path, const PcmFormat& format);  // nullptr: unreadable
void CloseAudioStream(AudioStream* stream);

// Back to the first sample with nothing pending (a new play from the beginning).
void RestartAudioStream(AudioStream* stream);

// Writes up to frames frames into out and returns how many; fewer only at the end of the
// file. A pass through the file ends where the decoder, drained, has nothing more, or after
// the frames its LOOPLENGTH tag names. With repeat the file starts over at its end with no
// gap (the resampler runs on across the seam); a file that yields nothing ends instead of
// looping for ever.
int32_t ReadAudioStream(AudioStream* stream, uint8_t* out, int32_t frames, bool repeat);

// Reads a stream from where it stands to the end of its pass into out (replaced), at most
// maxFrames. False when it yields no samples.
bool ReadWholeStream(AudioStream* stream, int64_t maxFrames, std::vector<uint8_t>& out);

// Decodes a whole file into out (replaced). At most maxFrames are kept. False when the
// file cannot be read as audio or yields no samples.
bool DecodeWholeFile(const char* path, const PcmFormat& format, int64_t maxFrames,
                     std::vector<uint8_t>& out);

// Gives the memory a decoder freed back to the system, rather than leaving it with the
// arena of the thread that decoded (for the rest of the session). Safe from any number of
// threads at once; does nothing in the browser.
void ReturnFreedDecoderMemory();
