// Decoding by content: the generated sound set decodes to its exact lengths and the music
// loops without a gap; files that are empty, broken, misnamed or missing stay silent.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sound/sound_decode.h"
#include "soundgen.h"

namespace fs = std::filesystem;

namespace {

const PcmFormat DEVICE{44100, 2, PcmKind::S16};

std::vector<int16_t> AsSamples(const std::vector<uint8_t>& bytes) {
  std::vector<int16_t> out(bytes.size() / 2);
  std::memcpy(out.data(), bytes.data(), out.size() * 2);
  return out;
}

// Signal-to-error ratio in dB of decoded against the rendered loop, frames [from, from+count).
double MatchDb(const std::vector<int16_t>& decoded, const std::vector<float>& rendered, int64_t from, int64_t count) {
  double signal = 0.0, error = 0.0;
  for (int64_t i = 2 * from; i < 2 * (from + count); ++i) {
    double want = rendered[static_cast<size_t>(i)] * 32767.0;
    double diff = decoded[static_cast<size_t>(i)] - want;
    signal += want * want;
    error += diff * diff;
  }
  return 10.0 * std::log10(signal / (error + 1e-9));
}

int32_t Peak(const std::vector<int16_t>& samples) {
  int32_t top = 0;
  for (int16_t v : samples) top = std::max(top, std::abs(static_cast<int32_t>(v)));
  return top;
}

// The sound set and the odd files, made once into a folder of this test run's own.
class DecodeTest : public ::testing::Test {
 protected:
  static fs::path dir;
  static void SetUpTestSuite() {
    dir = fs::temp_directory_path() / ("tirvan-decode-" + std::to_string(getpid()));
    fs::create_directories(dir);
    ASSERT_TRUE(WriteSoundSet(dir.c_str()));
    fs::copy_file(dir / "bgm1.wma", dir / "renamed.wav");
    std::ofstream(dir / "empty.wav").close();
    std::ofstream noise(dir / "noise.wav", std::ios::binary);
    uint32_t state = 12345;
    for (int32_t i = 0; i < 65536; ++i) {
      state = state * 1103515245u + 12345u;
      noise.put(static_cast<char>(state >> 24));
    }
    noise.close();
    // A WAV header with a format chunk and an empty data chunk, and no samples.
    const unsigned char header[44] = {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                      16, 0, 0, 0, 1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0,
                                      2, 0, 16, 0, 'd', 'a', 't', 'a', 0, 0, 0, 0};
    std::ofstream(dir / "header.wav", std::ios::binary).write(reinterpret_cast<const char*>(header), 44);
    fs::create_directories(dir / "folder.wav");
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  static std::string PathOf(const char* name) { return (dir / name).string(); }
};
fs::path DecodeTest::dir;

TEST_F(DecodeTest, EachEffectDecodesToItsRenderedLength) {
  for (int32_t i = 0; i < EFFECT_COUNT; ++i) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(DecodeWholeFile(PathOf(EFFECT_FILES[i]).c_str(), DEVICE, 1 << 30, bytes)) << EFFECT_FILES[i];
    std::vector<float> rendered = RenderEffect(i);
    EXPECT_EQ(bytes.size() / 4, rendered.size()) << EFFECT_FILES[i];
    EXPECT_GT(Peak(AsSamples(bytes)), 3000) << EFFECT_FILES[i] << " is nearly silent";
  }
  // The menu tick must end inside one 20 ms frame so a restart every frame ticks cleanly.
  EXPECT_LT(RenderEffect(10).size(), static_cast<size_t>(SOUNDGEN_RATE / 50));
}

TEST_F(DecodeTest, EffectsAreConvertedToTheDeviceRate) {
  std::vector<uint8_t> bytes;
  const PcmFormat device48k{48000, 2, PcmKind::F32};
  ASSERT_TRUE(DecodeWholeFile(PathOf("07.wav").c_str(), device48k, 1 << 30, bytes));
  double expected = RenderEffect(9).size() * 48000.0 / 44100.0;
  EXPECT_NEAR(static_cast<double>(bytes.size() / 8), expected, 64.0);
}

TEST_F(DecodeTest, MusicDecodesToExactlyOneLoopLinedUpWithTheScore) {
  for (int32_t t = 0; t < MUSIC_COUNT; ++t) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(DecodeWholeFile(PathOf(MUSIC_FILES[t]).c_str(), DEVICE, 1 << 30, bytes));
    std::vector<int16_t> decoded = AsSamples(bytes);
    int64_t frames = MusicLoopFrames(t);
    ASSERT_EQ(static_cast<int64_t>(decoded.size() / 2), frames) << MUSIC_FILES[t];
    EXPECT_GE(frames, 60 * SOUNDGEN_RATE) << "at least a minute";
    // A shift of even a frame's worth at either end would ruin these matches.
    std::vector<float> rendered = RenderMusic(t);
    EXPECT_GT(MatchDb(decoded, rendered, 0, 8192), 12.0) << MUSIC_FILES[t] << " start";
    EXPECT_GT(MatchDb(decoded, rendered, frames - 8192, 8192), 12.0) << MUSIC_FILES[t] << " end";
    EXPECT_GT(MatchDb(decoded, rendered, 0, frames), 12.0) << MUSIC_FILES[t] << " overall";
  }
}

TEST_F(DecodeTest, ARepeatingStreamRunsOnIntoItsStartWithNoGap) {
  AudioStream* stream = OpenAudioStream(PathOf("bgm2.wma").c_str(), DEVICE);
  ASSERT_NE(stream, nullptr);
  int64_t frames = MusicLoopFrames(1);
  int64_t total = frames + 20000;
  std::vector<int16_t> out(static_cast<size_t>(total) * 2);
  int64_t got = 0;
  while (got < total) {  // in device-buffer sized pieces, as the music hook asks
    int32_t piece = static_cast<int32_t>(std::min<int64_t>(1024, total - got));
    int32_t n = ReadAudioStream(stream, reinterpret_cast<uint8_t*>(out.data() + 2 * got), piece, true);
    ASSERT_EQ(n, piece) << "the loop ran dry at frame " << got;
    got += n;
  }
  for (int64_t i = 0; i < 2 * 20000; ++i)
    ASSERT_EQ(out[static_cast<size_t>(2 * frames + i)], out[static_cast<size_t>(i)]) << "sample " << i;
  // Across the seam the wave moves no more than it does inside the track.
  int32_t steepest = 0;
  for (int64_t i = 2; i < 2 * frames; ++i)
    steepest = std::max(steepest, std::abs(out[static_cast<size_t>(i)] - out[static_cast<size_t>(i - 2)]));
  for (int64_t i = 2 * frames - 64; i < 2 * frames + 64; ++i)
    EXPECT_LE(std::abs(out[static_cast<size_t>(i)] - out[static_cast<size_t>(i - 2)]), steepest);
  // A restart goes back to the very first frame.
  RestartAudioStream(stream);
  std::vector<int16_t> again(2048 * 2);
  ASSERT_EQ(ReadAudioStream(stream, reinterpret_cast<uint8_t*>(again.data()), 2048, true), 2048);
  EXPECT_TRUE(std::equal(again.begin(), again.end(), out.begin()));
  CloseAudioStream(stream);
}

TEST_F(DecodeTest, AFileIsDecodedByItsContentNotItsName) {
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(DecodeWholeFile(PathOf("renamed.wav").c_str(), DEVICE, 50000, bytes));
  EXPECT_EQ(bytes.size() / 4, 50000u);
  EXPECT_GT(Peak(AsSamples(bytes)), 1000);
}

TEST_F(DecodeTest, EmptyBrokenMissingAndFolderFilesAreSilent) {
  const char* silent[] = {"empty.wav", "noise.wav", "header.wav", "folder.wav", "missing.wav"};
  for (const char* name : silent) {
    std::string path = PathOf(name);
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(DecodeWholeFile(path.c_str(), DEVICE, 1 << 30, bytes)) << name;
    EXPECT_TRUE(bytes.empty()) << name;
    // As music on repeat: nothing comes out, and the read returns instead of looping for ever.
    AudioStream* stream = OpenAudioStream(path.c_str(), DEVICE);
    std::vector<int16_t> out(2048);
    if (stream != nullptr) {
      EXPECT_EQ(ReadAudioStream(stream, reinterpret_cast<uint8_t*>(out.data()), 1024, true), 0) << name;
      RestartAudioStream(stream);
      EXPECT_EQ(ReadAudioStream(stream, reinterpret_cast<uint8_t*>(out.data()), 1024, true), 0) << name;
    }
    CloseAudioStream(stream);
  }
}

}  // namespace
