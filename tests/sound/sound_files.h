// Sound files the sound tests make for themselves: anything ffmpeg can write (run as a
// program, no shell), chained files (two encodes joined end to end, as cat joins them), and
// WAV files with whatever header a hostile file may claim.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace soundfiles {

// Runs ffmpeg quietly with these arguments; true when it made its output.
inline bool Ffmpeg(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"ffmpeg", "-nostdin", "-v", "error", "-y"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::fflush(nullptr);
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    execvp("ffmpeg", argv.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A tone of hz for seconds at rate with channels channels, encoded with the codec and
// container ffmpeg picks for these arguments (for example {"-c:a", "libvorbis"}).
inline bool Tone(const std::string& path, int32_t hz, int32_t rate, int32_t channels,
                 double seconds, const std::vector<std::string>& encode) {
  std::vector<std::string> args = {"-f",
                                   "lavfi",
                                   "-i",
                                   "sine=frequency=" + std::to_string(hz) +
                                       ":sample_rate=" + std::to_string(rate) +
                                       ":duration=" + std::to_string(seconds),
                                   "-ac",
                                   std::to_string(channels)};
  args.insert(args.end(), encode.begin(), encode.end());
  args.push_back(path);
  return Ffmpeg(args);
}

inline std::vector<char> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bytes of first and then second in one file.
inline bool Join(const std::string& first, const std::string& second, const std::string& out) {
  std::vector<char> a = Bytes(first), b = Bytes(second);
  if (a.empty() || b.empty()) return false;
  std::ofstream file(out, std::ios::binary | std::ios::trunc);
  file.write(a.data(), static_cast<std::streamsize>(a.size()));
  file.write(b.data(), static_cast<std::streamsize>(b.size()));
  return static_cast<bool>(file);
}

inline void PutLe(std::ofstream& out, uint32_t value, int32_t bytes) {
  for (int32_t i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A PCM WAV whose header says rate, channels and bits (8, 16, 24 or 32) as given, followed
// by frames frames of a loud square wave; claimedBytes, when not 0, is the data size the
// header claims instead of the true one.
inline void Wav(const std::string& path, uint32_t rate, uint16_t channels, uint16_t bits,
                uint32_t frames, uint32_t claimedBytes = 0) {
  uint32_t blockAlign = static_cast<uint32_t>(channels) * bits / 8;
  uint32_t dataBytes = frames * blockAlign;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write("RIFF", 4);
  PutLe(out, claimedBytes != 0 ? claimedBytes : 36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // PCM
  PutLe(out, channels, 2);
  PutLe(out, rate, 4);
  PutLe(out, rate * blockAlign, 4);
  PutLe(out, blockAlign, 2);
  PutLe(out, bits, 2);
  out.write("data", 4);
  PutLe(out, claimedBytes != 0 ? claimedBytes : dataBytes, 4);
  for (uint32_t f = 0; f < frames; ++f) {
    bool high = (f / 20) % 2 == 0;
    for (uint32_t c = 0; c < channels; ++c) {
      if (bits == 8) {
        out.put(static_cast<char>(high ? 0xC0 : 0x40));
      } else {
        for (int32_t low = 2; low < bits / 8; ++low) out.put(0);  // the top bytes carry it
        PutLe(out, high ? 0x3000u : 0xD000u, 2);
      }
    }
  }
}

}  // namespace soundfiles
