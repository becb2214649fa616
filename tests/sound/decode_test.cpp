// Decoding by content: the generated sound set decodes to its exact lengths and the music
// loops without a gap; files that are empty, broken, misnamed or missing stay silent; files
// from elsewhere that change shape mid-stream, claim absurd rates or lengths, state their
// loop length, or are deleted while open play as they should.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/sound_decode.h"
#include "sound_files.h"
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
double MatchDb(const std::vector<int16_t>& decoded, const std::vector<float>& rendered,
               int64_t from, int64_t count) {
  double signal = 0.0, error = 0.0;
  for (int64_t i = 2 * from; i < 2 * (from + count); ++i) {
    double want = rendered[static_cast<size_t>(i)] * 32767.0;
    double diff = decoded[static_cast<size_t>(i)] - want;
    signal += want * want;
    error += diff * diff;
  }
  return 10.0 * std::log10(signal / (error + 1e-9));
}

// The loudness of samples as their RMS in dB below full scale.
double LevelDb(const std::vector<int16_t>& samples) {
  double sum = 0.0;
  for (int16_t v : samples) sum += static_cast<double>(v) * v;
  return 10.0 * std::log10(sum / static_cast<double>(samples.size()) / (32767.0 * 32767.0));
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
    fs::create_directories(dir / "page");
    ASSERT_TRUE(WriteSoundSet((dir / "page").c_str(), PAGE_MUSIC_BIT_RATE));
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
    const unsigned char header[44] = {'R', 'I', 'F',  'F',  36,  0,   0,    0,    'W', 'A', 'V',
                                      'E', 'f', 'm',  't',  ' ', 16,  0,    0,    0,   1,   0,
                                      1,   0,   0x44, 0xAC, 0,   0,   0x88, 0x58, 1,   0,   2,
                                      0,   16,  0,    'd',  'a', 't', 'a',  0,    0,   0,   0};
    std::ofstream(dir / "header.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(header), 44);
    fs::create_directories(dir / "folder.wav");
    ASSERT_EQ(mkfifo((dir / "fifo.wav").c_str(), 0644), 0);  // no writer: a blocking open hangs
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
    ASSERT_TRUE(DecodeWholeFile(PathOf(EFFECT_FILES[i]).c_str(), DEVICE, 1 << 30, bytes))
        << EFFECT_FILES[i];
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

// The browser page's set: the same effects, and the same music loops in fewer bytes, of the
// same length frame for frame, as loud and as close to the score as the desktop's.
TEST_F(DecodeTest, ThePagesMusicIsTheDesktopsLoopInFewerBytes) {
  for (int32_t i = 0; i < EFFECT_COUNT; ++i) {
    std::ifstream a(dir / EFFECT_FILES[i], std::ios::binary),
        b(dir / "page" / EFFECT_FILES[i], std::ios::binary);
    EXPECT_TRUE(std::equal(std::istreambuf_iterator<char>(a), std::istreambuf_iterator<char>(),
                           std::istreambuf_iterator<char>(b), std::istreambuf_iterator<char>()))
        << EFFECT_FILES[i];
  }
  for (int32_t t = 0; t < MUSIC_COUNT; ++t) {
    const fs::path desktopFile = dir / MUSIC_FILES[t], pageFile = dir / "page" / MUSIC_FILES[t];
    std::vector<uint8_t> desktopBytes, pageBytes;
    ASSERT_TRUE(DecodeWholeFile(desktopFile.c_str(), DEVICE, 1 << 30, desktopBytes));
    ASSERT_TRUE(DecodeWholeFile(pageFile.c_str(), DEVICE, 1 << 30, pageBytes));
    std::vector<int16_t> desktop = AsSamples(desktopBytes), page = AsSamples(pageBytes);
    const int64_t frames = MusicLoopFrames(t);
    ASSERT_EQ(static_cast<int64_t>(page.size() / 2), frames) << MUSIC_FILES[t];
    EXPECT_NEAR(LevelDb(page), LevelDb(desktop), 0.5) << MUSIC_FILES[t];
    std::vector<float> rendered = RenderMusic(t);
    EXPECT_GT(MatchDb(page, rendered, 0, 8192), 12.0) << MUSIC_FILES[t] << " start";
    EXPECT_GT(MatchDb(page, rendered, frames - 8192, 8192), 12.0) << MUSIC_FILES[t] << " end";
    EXPECT_GT(MatchDb(page, rendered, 0, frames), 12.0) << MUSIC_FILES[t] << " overall";
    EXPECT_LT(fs::file_size(pageFile) * 10, fs::file_size(desktopFile) * 6) << MUSIC_FILES[t];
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
    int32_t n =
        ReadAudioStream(stream, reinterpret_cast<uint8_t*>(out.data() + 2 * got), piece, true);
    ASSERT_EQ(n, piece) << "the loop ran dry at frame " << got;
    got += n;
  }
  for (int64_t i = 0; i < 2 * 20000; ++i)
    ASSERT_EQ(out[static_cast<size_t>(2 * frames + i)], out[static_cast<size_t>(i)])
        << "sample " << i;
  // Across the seam the wave moves no more than it does inside the track.
  int32_t steepest = 0;
  for (int64_t i = 2; i < 2 * frames; ++i)
    steepest =
        std::max(steepest, std::abs(out[static_cast<size_t>(i)] - out[static_cast<size_t>(i - 2)]));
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
  const char* silent[] = {"empty.wav",  "noise.wav", "header.wav",
                          "folder.wav", "fifo.wav",  "missing.wav"};
  for (const char* name : silent) {
    std::string path = PathOf(name);
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(DecodeWholeFile(path.c_str(), DEVICE, 1 << 30, bytes)) << name;
    EXPECT_TRUE(bytes.empty()) << name;
    // As music on repeat: nothing comes out, and the read returns instead of looping for ever.
    AudioStream* stream = OpenAudioStream(path.c_str(), DEVICE);
    std::vector<int16_t> out(2048);
    if (stream != nullptr) {
      EXPECT_EQ(ReadAudioStream(stream, reinterpret_cast<uint8_t*>(out.data()), 1024, true), 0)
          << name;
      RestartAudioStream(stream);
      EXPECT_EQ(ReadAudioStream(stream, reinterpret_cast<uint8_t*>(out.data()), 1024, true), 0)
          << name;
    }
    CloseAudioStream(stream);
  }
}

// --- files from elsewhere, made by ffmpeg for this run -------------------------------

// Decoded frames as 16-bit samples, channels per frame.
std::vector<int16_t> DecodeS16(const std::string& path, int32_t rate, int32_t channels,
                               int64_t maxFrames = 1 << 30) {
  std::vector<uint8_t> bytes;
  if (!DecodeWholeFile(path.c_str(), PcmFormat{rate, channels, PcmKind::S16}, maxFrames, bytes))
    return {};
  return AsSamples(bytes);
}

// The pitch of the first channel over [from, to) seconds, from its zero crossings.
double PitchHz(const std::vector<int16_t>& s, int32_t rate, int32_t channels, double from,
               double to) {
  int64_t first = static_cast<int64_t>(from * rate), last = static_cast<int64_t>(to * rate);
  int32_t crossings = 0;
  for (int64_t f = first + 1; f < last && f * channels < static_cast<int64_t>(s.size()); ++f)
    if ((s[static_cast<size_t>((f - 1) * channels)] < 0) !=
        (s[static_cast<size_t>(f * channels)] < 0))
      ++crossings;
  return crossings / (2.0 * (to - from));
}

int64_t LoudFrames(const std::vector<int16_t>& s, int32_t channels, int64_t from, int64_t to) {
  int64_t count = 0;
  for (int64_t f = std::max<int64_t>(from, 0);
       f < to && f * channels < static_cast<int64_t>(s.size()); ++f)
    if (std::abs(s[static_cast<size_t>(f * channels)]) > 1000) ++count;
  return count;
}

class OutsideFilesTest : public ::testing::Test {
 protected:
  static fs::path dir;
  static void SetUpTestSuite() {
    dir = fs::temp_directory_path() / ("tirvan-outside-" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  static std::string PathOf(const std::string& name) { return (dir / name).string(); }
};
fs::path OutsideFilesTest::dir;

// Two encodes joined as cat joins them: one second of 440 Hz at 44.1 kHz stereo, then one of
// 660 Hz at another rate and channel count. Named .wav, as a sound of the game would be.
struct ChainedCase {
  const char* name;                 // also the file name
  std::vector<std::string> encode;  // ffmpeg's codec and container arguments
  int32_t secondRate;               // frames per second of the second half
  int32_t secondChannels;           // channels of the second half
};
const ChainedCase CHAINED[] = {
    {"vorbis-stereo-mono", {"-c:a", "libvorbis", "-f", "ogg"}, 22050, 1},
    {"mp3-stereo-mono", {"-c:a", "libmp3lame", "-f", "mp3"}, 22050, 1},
    {"mp3-rate-change", {"-c:a", "libmp3lame", "-f", "mp3"}, 32000, 2},
    {"aac-stereo-mono", {"-c:a", "aac", "-f", "adts"}, 22050, 1},
};

bool MakeChained(const std::string& dir, const ChainedCase& c, std::string& path) {
  std::string first = dir + "/" + c.name + ".1", second = dir + "/" + c.name + ".2";
  path = dir + "/" + c.name + ".wav";
  return soundfiles::Tone(first, 440, 44100, 2, 1.0, c.encode) &&
         soundfiles::Tone(second, 660, c.secondRate, c.secondChannels, 1.0, c.encode) &&
         soundfiles::Join(first, second, path);
}

TEST_F(OutsideFilesTest, AFileThatChangesShapeMidStreamPlaysBothHalvesAtTheirOwnPitch) {
  const PcmFormat devices[] = {{44100, 2, PcmKind::S16}, {48000, 1, PcmKind::S16}};
  for (const ChainedCase& c : CHAINED) {
    std::string path;
    ASSERT_TRUE(MakeChained(dir.string(), c, path))
        << c.name << ": ffmpeg (tools/deps-test.txt) made nothing";
    for (const PcmFormat& device : devices) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(device.rate) + " Hz");
      std::vector<int16_t> out = DecodeS16(path, device.rate, device.channels);
      double seconds = static_cast<double>(out.size() / device.channels) / device.rate;
      // Each half keeps its length: a half converted at the other's rate would be 0.5 or 2 s.
      EXPECT_GT(seconds, 1.9);
      EXPECT_LT(seconds, 2.25);
      EXPECT_NEAR(PitchHz(out, device.rate, device.channels, 0.2, 0.8), 440.0, 8.0);
      EXPECT_NEAR(PitchHz(out, device.rate, device.channels, 1.35, 1.85), 660.0, 8.0);
    }
    // As music: the loop goes from the second half's shape back to the first's at each seam.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(DecodeWholeFile(path.c_str(), DEVICE, 1 << 30, bytes));
    int64_t pass = static_cast<int64_t>(bytes.size() / 4);
    AudioStream* stream = OpenAudioStream(path.c_str(), DEVICE);
    ASSERT_NE(stream, nullptr) << c.name;
    std::vector<int16_t> looped(static_cast<size_t>(3 * pass) * 2);
    for (int64_t got = 0; got < 3 * pass;) {
      int32_t piece = static_cast<int32_t>(std::min<int64_t>(1024, 3 * pass - got));
      ASSERT_EQ(
          ReadAudioStream(stream, reinterpret_cast<uint8_t*>(looped.data() + 2 * got), piece, true),
          piece)
          << c.name << " ran dry at frame " << got;
      got += piece;
    }
    CloseAudioStream(stream);
    double passSeconds = static_cast<double>(pass) / 44100;
    EXPECT_NEAR(PitchHz(looped, 44100, 2, passSeconds + 0.2, passSeconds + 0.8), 440.0, 8.0)
        << c.name;
    EXPECT_NEAR(PitchHz(looped, 44100, 2, 2 * passSeconds + 1.35, 2 * passSeconds + 1.85), 660.0,
                8.0)
        << c.name;
  }
}

// WAV headers claiming what a file may claim; outside 1000 Hz..384 kHz and 1..8 channels
// the file is silent, inside it plays for as long as its frames last.
struct ShapeCase {
  const char* name;
  uint32_t rate;      // frames per second the header claims
  uint16_t channels;  // channels the header claims
  uint16_t bits;      // bits per sample
  uint32_t frames;    // frames actually in the file
  double seconds;     // what it plays for; 0: silent
};
const ShapeCase SHAPES[] = {
    {"1 Hz", 1, 1, 16, 16000, 0.0},           {"999 Hz", 999, 1, 8, 2000, 0.0},
    {"1000 Hz", 1000, 1, 8, 500, 0.5},        {"384 kHz", 384000, 2, 16, 38400, 0.1},
    {"384001 Hz", 384001, 2, 16, 38400, 0.0}, {"8 channels", 8000, 8, 16, 800, 0.1},
    {"9 channels", 8000, 9, 16, 800, 0.0},    {"no channels", 8000, 0, 16, 800, 0.0},
    {"32-bit", 44100, 1, 32, 4410, 0.1},
};

TEST_F(OutsideFilesTest, AbsurdRatesAndChannelCountsAreSilentAndSaneOnesPlayTheirLength) {
  for (const ShapeCase& c : SHAPES) {
    std::string path = PathOf(std::string("shape-") + c.name + ".wav");
    soundfiles::Wav(path, c.rate, c.channels, c.bits, c.frames);
    std::vector<int16_t> out = DecodeS16(path, 44100, 2);
    EXPECT_NEAR(static_cast<double>(out.size() / 2), c.seconds * 44100, 64.0) << c.name;
    if (c.seconds > 0) {
      EXPECT_GT(LoudFrames(out, 2, 0, static_cast<int64_t>(out.size() / 2)), 0) << c.name;
    }
    AudioStream* stream = OpenAudioStream(path.c_str(), DEVICE);
    std::vector<int16_t> looped(2048 * 2);
    int32_t got =
        stream ? ReadAudioStream(stream, reinterpret_cast<uint8_t*>(looped.data()), 2048, true) : 0;
    EXPECT_EQ(got, c.seconds > 0 ? 2048 : 0) << c.name << " as music";
    CloseAudioStream(stream);
  }
}

TEST_F(OutsideFilesTest, ALengthIsWhatTheFileHoldsNotWhatItsHeaderClaimsAndIsCutAtTheLimit) {
  std::string claims = PathOf("claims-4gb.wav");
  soundfiles::Wav(claims, 8000, 1, 8, 8000, 0xFFFFFFF0u);  // one second, "4 GB" in the header
  EXPECT_NEAR(static_cast<double>(DecodeS16(claims, 44100, 2).size() / 2), 44100.0, 64.0);
  std::string minute = PathOf("forty-seconds.wav");
  soundfiles::Wav(minute, 8000, 1, 8, 40 * 8000);
  EXPECT_EQ(DecodeS16(minute, 44100, 2, 30 * 44100).size() / 2, static_cast<size_t>(30 * 44100));
}

// LOOPLENGTH, in a lossless file so every frame counts: a pass ends after that many frames
// unless the tag is absent, unreadable, longer than the file, or a LOOPSTART moves the loop.
struct LoopTagCase {
  const char* name;
  std::vector<std::string> tags;  // ffmpeg -metadata arguments
  int64_t frames;                 // frames in one pass of the 44100-frame file
};
const LoopTagCase LOOP_TAGS[] = {
    {"untagged", {}, 44100},
    {"length", {"LOOPLENGTH=30000"}, 30000},
    {"length with start 0", {"LOOPLENGTH=30000", "LOOPSTART=0"}, 30000},
    {"length with start", {"LOOPLENGTH=30000", "LOOPSTART=100"}, 44100},
    {"longer than the file", {"LOOPLENGTH=99999"}, 44100},
    {"not a number", {"LOOPLENGTH=soon"}, 44100},
};

TEST_F(OutsideFilesTest, ALoopLengthTagEndsEachPassThere) {
  for (const LoopTagCase& c : LOOP_TAGS) {
    std::string path = PathOf(std::string("loop-") + c.name + ".flac");
    std::vector<std::string> encode = {"-c:a", "flac"};
    for (const std::string& tag : c.tags) {
      encode.push_back("-metadata");
      encode.push_back(tag);
    }
    ASSERT_TRUE(soundfiles::Tone(path, 440, 44100, 1, 1.0, encode)) << c.name;
    EXPECT_EQ(static_cast<int64_t>(DecodeS16(path, 44100, 2).size() / 2), c.frames) << c.name;
    AudioStream* stream = OpenAudioStream(path.c_str(), DEVICE);
    ASSERT_NE(stream, nullptr) << c.name;
    std::vector<int16_t> looped(static_cast<size_t>(c.frames + 4096) * 2);
    ASSERT_EQ(ReadAudioStream(stream, reinterpret_cast<uint8_t*>(looped.data()),
                              static_cast<int32_t>(c.frames + 4096), true),
              c.frames + 4096);
    CloseAudioStream(stream);
    for (int64_t i = 0; i < 2 * 4096; ++i)
      ASSERT_EQ(looped[static_cast<size_t>(2 * c.frames + i)], looped[static_cast<size_t>(i)])
          << c.name << " sample " << i;
  }
}

// A WMA from another encoder keeps its last frame only in the decoder until it is drained:
// a tone in the file's last 40 ms must come out, once played whole and at every seam.
TEST_F(OutsideFilesTest, TheLastFramesOfATrackFromElsewhereArePlayedAtEveryPass) {
  std::string path = PathOf("tail.wma");
  ASSERT_TRUE(soundfiles::Ffmpeg(
      {"-f", "lavfi", "-i", "aevalsrc=if(gte(n\\,42336)\\,0.5*sin(2*PI*440*t)\\,0):s=44100:d=1",
       "-ac", "2", "-c:a", "wmav2", "-b:a", "128k", path}));
  std::vector<int16_t> out = DecodeS16(path, 44100, 2);
  int64_t frames = static_cast<int64_t>(out.size() / 2);
  EXPECT_GE(LoudFrames(out, 2, frames - 4096, frames), 1700) << "the tone at the end is cut short";
  AudioStream* stream = OpenAudioStream(path.c_str(), DEVICE);
  ASSERT_NE(stream, nullptr);
  std::vector<int16_t> looped(static_cast<size_t>(2 * frames) * 2);
  ASSERT_EQ(ReadAudioStream(stream, reinterpret_cast<uint8_t*>(looped.data()),
                            static_cast<int32_t>(2 * frames), true),
            2 * frames);
  CloseAudioStream(stream);
  EXPECT_GE(LoudFrames(looped, 2, frames - 4096, frames + 64), 1700)
      << "the tone before the seam is cut short";
}

// A track of ten frames would have every read open it again a hundred times: a read takes
// a few passes and is silence after them, and the track plays on at the next read.
TEST_F(OutsideFilesTest, ATrackFarShorterThanAReadPlaysAFewPassesAndThenSilence) {
  std::string path = PathOf("ten-frames.wav");
  soundfiles::Wav(path, 44100, 2, 16, 10);
  AudioStream* stream = OpenAudioStream(path.c_str(), DEVICE);
  ASSERT_NE(stream, nullptr);
  for (int32_t read = 0; read < 3; ++read) {
    std::vector<int16_t> out(2 * 1024, 1);
    ASSERT_EQ(ReadAudioStream(stream, reinterpret_cast<uint8_t*>(out.data()), 1024, true), 1024);
    int64_t loud = LoudFrames(out, 2, 0, 1024);
    EXPECT_GE(loud, 40) << "read " << read;
    EXPECT_LE(loud, 100) << "read " << read;
    EXPECT_EQ(LoudFrames(out, 2, 100, 1024), 0) << "read " << read;
    EXPECT_TRUE(std::all_of(out.begin() + 200, out.end(), [](int16_t v) { return v == 0; }));
  }
  CloseAudioStream(stream);
}

// The stream holds its file: deleting it, or renaming another file over it, changes nothing
// for a restart or for the loop running on through its seams.
TEST_F(OutsideFilesTest, AnOpenTrackPlaysOnWhenItsFileIsDeletedOrReplaced) {
  std::string path = PathOf("held.flac");
  std::string other = PathOf("other.flac");
  ASSERT_TRUE(soundfiles::Tone(path, 440, 44100, 2, 0.5, {"-c:a", "flac"}));
  ASSERT_TRUE(soundfiles::Tone(other, 880, 44100, 2, 0.5, {"-c:a", "flac"}));
  const int32_t frames = 22050;  // one pass
  auto ReadPasses = [](AudioStream* stream, int32_t count) {
    std::vector<int16_t> out(static_cast<size_t>(count) * 2);
    int32_t got = ReadAudioStream(stream, reinterpret_cast<uint8_t*>(out.data()), count, true);
    out.resize(static_cast<size_t>(got) * 2);
    return out;
  };
  for (bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "replaced" : "deleted");
    fs::copy_file(path, PathOf("music.flac"), fs::copy_options::overwrite_existing);
    AudioStream* stream = OpenAudioStream(PathOf("music.flac").c_str(), DEVICE);
    ASSERT_NE(stream, nullptr);
    std::vector<int16_t> before = ReadPasses(stream, 3 * frames);
    ASSERT_EQ(before.size(), static_cast<size_t>(6 * frames));
    if (replace) {
      fs::copy_file(other, PathOf("new.flac"), fs::copy_options::overwrite_existing);
      fs::rename(PathOf("new.flac"), PathOf("music.flac"));
    } else {
      fs::remove(PathOf("music.flac"));
    }
    RestartAudioStream(stream);
    EXPECT_EQ(ReadPasses(stream, 3 * frames), before);
    CloseAudioStream(stream);
  }
}

// Effects decode on threads of their own, and each gives its memory back as it ends. In a
// fresh process where the sanitizers' allocator serves malloc, glibc's own allocator is
// still unset at that moment, and eight threads giving memory back at once aborted about
// one process in twelve (a sanitized game at start, now and then). Each child here is such
// a fresh process; in a build without the sanitizers glibc is set up before any thread.
TEST(FreedDecoderMemory, ManyThreadsGiveItBackAtOnceInAFreshProcess) {
  constexpr int32_t PROCESSES = 100, THREADS = 8;
  int32_t failed = 0;
  for (int32_t p = 0; p < PROCESSES; ++p) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::atomic<bool> go{false};
      std::vector<std::thread> threads;
      for (int32_t t = 0; t < THREADS; ++t)
        threads.emplace_back([&go] {
          while (!go.load()) {
          }
          ReturnFreedDecoderMemory();
        });
      go = true;
      for (std::thread& t : threads) t.join();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
  }
  EXPECT_EQ(failed, 0) << "processes of " << PROCESSES << " ended abnormally";
}

}  // namespace
