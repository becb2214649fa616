// Whole runs of the sound layer through SDL's disk audio driver: the fourteen open commands
// from a working folder, then plays, stops, pauses and resumes, with the device output read
// back from the file the driver writes. Without a data folder everything stays silent and
// says nothing; a playing effect restarts, a long one is cut, music outlives its file, and
// files from elsewhere that change shape mid-stream play; a pause cuts the effects and
// holds the track on the very frame the output stopped it on, effect sounding or not.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/sound.h"
#include "platform/sound/sound_commands.h"
#include "platform/sound/sound_decode.h"
#include "sound_files.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t RATE = 44100;          // frames per second asked of the device
constexpr int64_t BYTES_PER_FRAME = 4;   // 16-bit stereo, as asked of the device
constexpr int64_t DEVICE_BUFFER = 1024;  // frames per device buffer

// Sends stdout and stderr to a file while it lives, so a test can see that nothing was said.
class Captured {
 public:
  explicit Captured(const fs::path& file) : path_(file) {
    std::fflush(stdout);
    std::fflush(stderr);
    savedOut_ = dup(1);
    savedErr_ = dup(2);
    int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    dup2(fd, 2);
    close(fd);
  }
  ~Captured() { Restore(); }
  std::string Restore() {
    if (savedOut_ >= 0) {
      std::fflush(stdout);
      std::fflush(stderr);
      dup2(savedOut_, 1);
      dup2(savedErr_, 2);
      close(savedOut_);
      close(savedErr_);
      savedOut_ = savedErr_ = -1;
    }
    std::ifstream in(path_);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  fs::path path_;
  int savedOut_ = -1;
  int savedErr_ = -1;
};

class DiskAudioTest : public ::testing::Test {
 protected:
  fs::path dir;
  fs::path output;
  fs::path home;

  void SetUp() override {
    const char* name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    dir = fs::temp_directory_path() / ("tirvan-sound-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    output = dir / "device.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    home = fs::current_path();
    fs::current_path(dir);  // the game opens its sounds relative to the working folder
  }
  void TearDown() override {
    SoundShutdown();
    unsetenv("SDL_DISKAUDIODELAY");
    fs::current_path(home);
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  void LinkData() { fs::create_directory_symlink(TIRVAN_SOUND_DATA, dir / "data"); }
  // A data folder of the test's own, starting as a copy of the game's sound set.
  void CopyData() { fs::copy(TIRVAN_SOUND_DATA, dir / "data"); }
  // The device runs through its buffers this many times faster than real time.
  static void Faster() { setenv("SDL_DISKAUDIODELAY", "1", 1); }
  static void Send(const char* const* commands, int32_t count) {
    for (int32_t i = 0; i < count; ++i) SoundCommand(commands[i]);
  }
  int64_t WrittenFrames() const {
    std::error_code error;
    uintmax_t size = fs::file_size(output, error);
    return error ? 0 : static_cast<int64_t>(size) / BYTES_PER_FRAME;
  }
  // Waits until the device has written at least frames frames (the driver runs in real time).
  int64_t WaitForFrames(int64_t frames) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (WrittenFrames() < frames && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return WrittenFrames();
  }
  std::vector<int16_t> Output() const {
    std::ifstream in(output, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
  }
  // Frames in [from, to) with any sample away from zero.
  static int64_t LoudFrames(const std::vector<int16_t>& s, int64_t from, int64_t to,
                            int32_t threshold = 64) {
    int64_t count = 0;
    to = std::min<int64_t>(to, static_cast<int64_t>(s.size() / 2));
    for (int64_t f = from; f < to; ++f)
      if (std::abs(s[2 * f]) > threshold || std::abs(s[2 * f + 1]) > threshold) ++count;
    return count;
  }
};

TEST_F(DiskAudioTest, TheMenuTickSoundsOnceAndShortly) {
  LinkData();
  Captured said(dir / "said.txt");
  ASSERT_TRUE(SoundStartup());
  Send(SOUND_OPEN_COMMANDS, SOUND_SLOTS);
  int64_t before = WaitForFrames(RATE / 10);
  SoundCommand("play ppp from 0");
  int64_t end = WaitForFrames(before + RATE / 2);
  Send(SOUND_CLOSE_COMMANDS, SOUND_SLOTS);
  SoundShutdown();
  std::string text = said.Restore();
  std::vector<int16_t> out = Output();
  EXPECT_EQ(LoudFrames(out, 0, before - DEVICE_BUFFER), 0) << "sound before the play";
  int64_t tick = LoudFrames(out, before - DEVICE_BUFFER, end);
  EXPECT_GT(tick, 100) << "the tick is missing";
  EXPECT_LT(tick, RATE / 50) << "the tick outlasts a frame";
  EXPECT_EQ(text.find("data/"), std::string::npos) << text;
}

TEST_F(DiskAudioTest, MusicPlaysOnUntilStoppedThenFallsSilent) {
  LinkData();
  ASSERT_TRUE(SoundStartup());
  Send(SOUND_OPEN_COMMANDS, SOUND_SLOTS);
  int64_t start = WrittenFrames();
  SoundCommand("play bgm1 from 0 repeat");
  int64_t playing = WaitForFrames(start + RATE);
  SoundCommand("play ppp from 0");  // an effect mixes in over the music
  SoundCommand("stop bgm1");
  SoundCommand("stop bgm2");  // stopping a silent track does nothing
  int64_t stopped = WrittenFrames();
  int64_t end = WaitForFrames(stopped + RATE / 2);
  Send(SOUND_CLOSE_COMMANDS, SOUND_SLOTS);
  SoundShutdown();
  std::vector<int16_t> out = Output();
  // Music for most of the second it played (a bar may start quietly), silence soon after the stop.
  EXPECT_GT(LoudFrames(out, start + 2 * DEVICE_BUFFER, playing), RATE / 2);
  EXPECT_EQ(LoudFrames(out, stopped + 3 * DEVICE_BUFFER, end), 0) << "music after the stop";
}

// True when the track's first frames come out at frame at or one device buffer later (a
// buffer may have been mixed but not yet written when the play was sent).
bool StartsNear(const std::vector<int16_t>& out, const std::vector<int16_t>& opening, int64_t at) {
  for (int64_t shift = 0; shift <= DEVICE_BUFFER; shift += DEVICE_BUFFER) {
    size_t from = static_cast<size_t>(2 * (at + shift));
    if (from + opening.size() <= out.size() &&
        std::equal(opening.begin(), opening.end(), out.begin() + from))
      return true;
  }
  return false;
}

TEST_F(DiskAudioTest, EveryPlayOfTheMusicStartsItFromTheBeginning) {
  LinkData();
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(DecodeWholeFile("data/bgm1.wma", PcmFormat{44100, 2, PcmKind::S16}, 4096, bytes));
  std::vector<int16_t> opening(bytes.size() / 2);
  std::memcpy(opening.data(), bytes.data(), bytes.size());
  ASSERT_TRUE(SoundStartup());
  Send(SOUND_OPEN_COMMANDS, SOUND_SLOTS);
  int64_t first = WaitForFrames(RATE / 10);
  SoundCommand("play bgm1 from 0 repeat");
  int64_t again = WaitForFrames(first + RATE / 2);
  SoundCommand("play bgm1 from 0 repeat");  // a new game of the same group
  int64_t end = WaitForFrames(again + RATE / 2);
  SoundShutdown();
  std::vector<int16_t> out = Output();
  ASSERT_GE(static_cast<int64_t>(out.size() / 2), end);
  EXPECT_TRUE(StartsNear(out, opening, first)) << "the first play did not start at the top";
  EXPECT_TRUE(StartsNear(out, opening, again)) << "the second play did not restart the track";
}

// Where opening (the first frames of a sound, alone) comes out in out, searched from a
// buffer before frame at to three after it; -1 when it does not.
int64_t FindOpening(const std::vector<int16_t>& out, const std::vector<int16_t>& opening,
                    int64_t at) {
  for (int64_t f = std::max<int64_t>(0, at - DEVICE_BUFFER); f <= at + 3 * DEVICE_BUFFER; ++f) {
    size_t from = static_cast<size_t>(2 * f);
    if (from + opening.size() <= out.size() &&
        std::equal(opening.begin(), opening.end(), out.begin() + from))
      return f;
  }
  return -1;
}

std::vector<int16_t> Opening(const char* path, int64_t frames) {
  std::vector<uint8_t> bytes;
  if (!DecodeWholeFile(path, PcmFormat{44100, 2, PcmKind::S16}, frames, bytes)) return {};
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), bytes.size());
  return samples;
}

TEST_F(DiskAudioTest, ASecondPlayOfAPlayingEffectRestartsIt) {
  LinkData();
  // 0.4 s of the game-over sound (2.2 s long), which nothing else plays over here.
  std::vector<int16_t> opening = Opening("data/07.wav", RATE * 4 / 10);
  ASSERT_EQ(opening.size(), static_cast<size_t>(2 * RATE * 4 / 10));
  ASSERT_TRUE(SoundStartup());
  Send(SOUND_OPEN_COMMANDS, SOUND_SLOTS);
  int64_t first = WaitForFrames(RATE / 10);
  SoundCommand("play gov from 0");
  int64_t second = WaitForFrames(first + RATE / 2);
  SoundCommand("play gov from 0");
  int64_t end = WaitForFrames(second + RATE);
  SoundShutdown();
  std::vector<int16_t> out = Output();
  ASSERT_GE(static_cast<int64_t>(out.size() / 2), end);
  int64_t started = FindOpening(out, opening, first);
  int64_t restarted = FindOpening(out, opening, second);
  ASSERT_GE(started, 0) << "the first play did not start the effect";
  // From the second play on, the effect alone from its first frame: the earlier playback
  // stopped there, it was not left to run on underneath or the play ignored.
  ASSERT_GE(restarted, 0) << "the second play did not restart the effect";
  EXPECT_GT(restarted - started, RATE / 3);
  EXPECT_GT(LoudFrames(out, restarted - DEVICE_BUFFER, restarted), DEVICE_BUFFER / 2)
      << "the effect was not playing any more when it was restarted";
}

TEST_F(DiskAudioTest, AnEffectLongerThanHalfAMinuteIsCutThere) {
  fs::create_directories(dir / "data");
  soundfiles::Wav((dir / "data" / "00.wav").string(), 8000, 1, 8, 40 * 8000);  // 40 s
  Faster();
  ASSERT_TRUE(SoundStartup());
  SoundCommand(SOUND_OPEN_COMMANDS[0]);
  // The play returns once the decode is done, however long a busy machine takes for it;
  // the effect starts with the next buffer, so the wait is counted from there.
  SoundCommand("play cm from 0");
  int64_t end = WaitForFrames(WrittenFrames() + 36 * RATE);
  SoundShutdown();
  std::vector<int16_t> out = Output();
  ASSERT_GE(static_cast<int64_t>(out.size() / 2), end);
  int64_t firstLoud = -1, lastLoud = -1;
  for (int64_t f = 0; f < static_cast<int64_t>(out.size() / 2); ++f) {
    if (std::abs(out[2 * f]) <= 64) continue;
    if (firstLoud < 0) firstLoud = f;
    lastLoud = f;
  }
  ASSERT_GE(firstLoud, 0);
  EXPECT_NEAR(static_cast<double>(lastLoud + 1 - firstLoud), 30.0 * RATE, 64.0);
}

// The tracks are opened at start-up and held: deleting one, or renaming another file over
// the other, does not change what plays.
TEST_F(DiskAudioTest, MusicPlaysOnWhenItsFileIsDeletedOrReplacedAfterTheOpen) {
  CopyData();
  std::vector<int16_t> calm = Opening("data/bgm1.wma", 8192);
  std::vector<int16_t> driving = Opening("data/bgm2.wma", 8192);
  ASSERT_FALSE(calm.empty());
  ASSERT_FALSE(driving.empty());
  ASSERT_TRUE(SoundStartup());
  Send(SOUND_OPEN_COMMANDS, SOUND_SLOTS);
  fs::remove(dir / "data" / "bgm1.wma");
  fs::copy_file(dir / "data" / "03.wav", dir / "data" / "new.wma");
  fs::rename(dir / "data" / "new.wma", dir / "data" / "bgm2.wma");
  int64_t first = WaitForFrames(RATE / 10);
  SoundCommand("play bgm1 from 0 repeat");
  int64_t second = WaitForFrames(first + RATE / 2);
  SoundCommand("stop bgm1");
  SoundCommand("play bgm2 from 0 repeat");
  int64_t end = WaitForFrames(second + RATE / 2);
  SoundShutdown();
  std::vector<int16_t> out = Output();
  ASSERT_GE(static_cast<int64_t>(out.size() / 2), end);
  EXPECT_GE(FindOpening(out, calm, first), 0) << "the deleted track did not play";
  EXPECT_GE(FindOpening(out, driving, second), 0) << "the replaced track did not play as it was";
}

// Files joined end to end, the second half with other channels and rate, as an effect and
// as music on repeat through several seams: all of them play, at the device's rate.
TEST_F(DiskAudioTest, FilesThatChangeShapeMidStreamPlayAsEffectAndAsMusic) {
  fs::create_directories(dir / "data");
  std::string half = (dir / "half").string();
  ASSERT_TRUE(soundfiles::Tone(half + "1.ogg", 440, 44100, 2, 1.0, {"-c:a", "libvorbis"}));
  ASSERT_TRUE(soundfiles::Tone(half + "2.ogg", 660, 22050, 1, 1.0, {"-c:a", "libvorbis"}));
  ASSERT_TRUE(soundfiles::Join(half + "1.ogg", half + "2.ogg", (dir / "data" / "00.wav").string()));
  ASSERT_TRUE(soundfiles::Tone(half + "1.mp3", 440, 44100, 2, 1.0, {"-c:a", "libmp3lame"}));
  ASSERT_TRUE(soundfiles::Tone(half + "2.mp3", 660, 22050, 1, 1.0, {"-c:a", "libmp3lame"}));
  ASSERT_TRUE(
      soundfiles::Join(half + "1.mp3", half + "2.mp3", (dir / "data" / "bgm1.wma").string()));
  Faster();
  ASSERT_TRUE(SoundStartup());
  Send(SOUND_OPEN_COMMANDS, SOUND_SLOTS);
  // Each wait is counted from when its play returned: an effect's play waits for its
  // decode, which a busy machine may take long over while the device runs on.
  SoundCommand("play cm from 0");
  int64_t effectEnd = WaitForFrames(WrittenFrames() + 3 * RATE);
  SoundCommand("play bgm1 from 0 repeat");
  int64_t musicStart = WrittenFrames();
  int64_t musicEnd = WaitForFrames(musicStart + 7 * RATE);
  SoundShutdown();
  std::vector<int16_t> out = Output();
  ASSERT_GE(static_cast<int64_t>(out.size() / 2), musicEnd);
  int64_t effect = LoudFrames(out, 0, effectEnd);  // nothing else sounds before the music
  EXPECT_GT(effect, 19 * RATE / 10) << "the effect did not play both halves";
  EXPECT_LT(effect, 23 * RATE / 10) << "the effect played too long";
  // Three passes and more: the music sounds for nearly all of it.
  EXPECT_GT(LoudFrames(out, musicStart + 2 * DEVICE_BUFFER, musicEnd), 6 * RATE);
}

TEST_F(DiskAudioTest, WithoutADataFolderEverythingIsSilentAndSaysNothing) {
  Captured said(dir / "said.txt");
  ASSERT_TRUE(SoundStartup());
  Send(SOUND_OPEN_COMMANDS, SOUND_SLOTS);
  const char* plays[] = {"play ppp from 0", "play bgm1 from 0 repeat", "play gov from 0",
                         "stop bgm1",       "play bgm2 from 0 repeat", "play nope from 0"};
  Send(plays, 6);
  int64_t end = WaitForFrames(WrittenFrames() + RATE / 2);
  Send(SOUND_CLOSE_COMMANDS, SOUND_SLOTS);
  SoundShutdown();
  std::string text = said.Restore();
  EXPECT_EQ(LoudFrames(Output(), 0, end, 0), 0);
  // The disk driver announces itself; nothing else may be printed.
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.find("disk i/o audio driver") == std::string::npos &&
        line.find(output.string()) == std::string::npos)
      ADD_FAILURE() << "printed: " << line;
}

TEST_F(DiskAudioTest, CommandsAfterShutdownDoNothing) {
  LinkData();
  ASSERT_TRUE(SoundStartup());
  Send(SOUND_OPEN_COMMANDS, SOUND_SLOTS);
  SoundShutdown();
  int64_t written = WrittenFrames();
  Send(SOUND_OPEN_COMMANDS, SOUND_SLOTS);
  SoundCommand("play ppp from 0");
  SoundCommand("play bgm1 from 0 repeat");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(WrittenFrames(), written) << "the device ran on after shutdown";
  EXPECT_EQ(LoudFrames(Output(), 0, written, 0), 0);
}

TEST_F(DiskAudioTest, ProbingForASoundCardPrintsNothing) {
  // The real drivers, chosen by SDL or ALSA named outright: on a machine without a sound
  // card the device does not open, and the game still says nothing on stderr.
  for (const char* driver : {"", "alsa"}) {
    if (driver[0] != '\0')
      setenv("SDL_AUDIODRIVER", driver, 1);
    else
      unsetenv("SDL_AUDIODRIVER");
    Captured said(dir / "probe.txt");
    if (SoundStartup()) SoundCommand("stop bgm1");
    SoundShutdown();
    EXPECT_EQ(said.Restore(), "") << "driver \"" << driver << "\"";
  }
}

// The first frame in [begin, end] from which the output holds length frames of the track
// starting at its frame from; -1 when there is none.
int64_t FindTrack(const std::vector<int16_t>& out, const std::vector<int16_t>& track, int64_t from,
                  int64_t length, int64_t begin, int64_t end) {
  if (2 * (from + length) > static_cast<int64_t>(track.size())) return -1;
  for (int64_t at = std::max<int64_t>(begin, 0); at <= end; ++at) {
    if (2 * (at + length) > static_cast<int64_t>(out.size())) return -1;
    const auto begin = track.begin() + 2 * from;
    if (std::equal(begin, begin + 2 * length, out.begin() + 2 * at)) return at;
  }
  return -1;
}

TEST_F(DiskAudioTest, APausedTrackHoldsItsPlaceAndGoesOnFromThereWhenResumed) {
  LinkData();
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(DecodeWholeFile("data/bgm1.wma", PcmFormat{44100, 2, PcmKind::S16}, 3 * RATE, bytes));
  std::vector<int16_t> track(bytes.size() / 2);
  std::memcpy(track.data(), bytes.data(), bytes.size());
  ASSERT_TRUE(SoundStartup());
  Send(SOUND_OPEN_COMMANDS, SOUND_SLOTS);
  int64_t start = WaitForFrames(RATE / 10);
  SoundCommand("play bgm1 from 0 repeat");
  int64_t paused = WaitForFrames(start + RATE / 2);
  SoundCommand("pause bgm1");
  int64_t resumed = WaitForFrames(paused + RATE / 2);
  SoundCommand("resume bgm1");
  int64_t end = WaitForFrames(resumed + RATE / 2);
  SoundShutdown();
  std::vector<int16_t> out = Output();

  // The track from its top up to the frame where the pause held it...
  int64_t top =
      FindTrack(out, track, 0, DEVICE_BUFFER, start - DEVICE_BUFFER, start + 2 * DEVICE_BUFFER);
  ASSERT_GE(top, 0) << "the track did not start";
  int64_t held = top;
  auto same = [&](int64_t f) {
    return out[2 * f] == track[2 * (f - top)] && out[2 * f + 1] == track[2 * (f - top) + 1];
  };
  while (2 * held + 1 < static_cast<int64_t>(out.size()) && same(held)) ++held;
  const int64_t place = held - top;  // frames of the track heard before the pause
  EXPECT_GE(held, paused - DEVICE_BUFFER);
  EXPECT_LE(held, paused + 3 * DEVICE_BUFFER);
  // ...silence while it is held, effects and all...
  EXPECT_EQ(LoudFrames(out, held, resumed, 0), 0) << "sound while paused";
  // ...and the same track again from that very frame once resumed.
  int64_t back = FindTrack(out, track, place, 4 * DEVICE_BUFFER, held, end);
  EXPECT_GE(back, resumed - DEVICE_BUFFER) << "the track went on before the resume";
  EXPECT_LE(back, resumed + 3 * DEVICE_BUFFER) << "the track did not go on from its place";
  EXPECT_EQ(LoudFrames(out, held, back, 0), 0);
}

// Pauses with and without an effect sounding over the music: the pause cuts the effect,
// and each resume goes on with the track from the very frame the output stopped it on.
// Every play, pause and resume takes effect at a device buffer's edge, so the output is
// read buffer by buffer: silent buffers while paused, and the track's own frames, one
// buffer after the other, whenever it plays; an effect mixed in is counted but not
// compared. A buffer mixed but never written, or frames the track skipped, would put the
// track after a resume one or more buffers away from the count.
TEST_F(DiskAudioTest, EveryResumeGoesOnFromTheFrameThePauseStoppedTheTrackOn) {
  LinkData();
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(
      DecodeWholeFile("data/bgm1.wma", PcmFormat{44100, 2, PcmKind::S16}, 30 * RATE, bytes));
  std::vector<int16_t> track(bytes.size() / 2);
  std::memcpy(track.data(), bytes.data(), bytes.size());
  constexpr int32_t PAUSES = 12;
  // The effects sounding when the pause comes: none, the game-over sound, the clear fanfare
  // (both over two seconds long).
  const char* const effects[3] = {nullptr, "play gov from 0", "play clear from 0"};
  ASSERT_TRUE(SoundStartup());
  Send(SOUND_OPEN_COMMANDS, SOUND_SLOTS);
  WaitForFrames(RATE / 10);
  SoundCommand("play bgm1 from 0 repeat");
  for (int32_t k = 0; k < PAUSES; ++k) {
    WaitForFrames(WrittenFrames() + RATE / 5 + 397 * k);
    if (effects[k % 3] != nullptr) {
      SoundCommand(effects[k % 3]);
      WaitForFrames(WrittenFrames() + 2 * DEVICE_BUFFER);  // it sounds over the music
    }
    SoundCommand("pause bgm1");
    WaitForFrames(WrittenFrames() + 3 * DEVICE_BUFFER + 211 * k);
    SoundCommand("resume bgm1");
  }
  int64_t end = WaitForFrames(WrittenFrames() + 8 * DEVICE_BUFFER);
  SoundShutdown();
  std::vector<int16_t> out = Output();
  ASSERT_GE(static_cast<int64_t>(out.size() / 2), end);

  const int64_t blocks = static_cast<int64_t>(out.size() / 2) / DEVICE_BUFFER;
  auto block = [&](int64_t b) { return out.begin() + 2 * b * DEVICE_BUFFER; };
  auto silent = [&](int64_t b) {
    return std::all_of(block(b), block(b) + 2 * DEVICE_BUFFER, [](int16_t v) { return v == 0; });
  };
  auto isTrack = [&](int64_t b, int64_t place) {
    if (2 * (place + DEVICE_BUFFER) > static_cast<int64_t>(track.size())) return false;
    return std::equal(block(b), block(b) + 2 * DEVICE_BUFFER, track.begin() + 2 * place);
  };
  int64_t b = 0;
  while (b < blocks && !isTrack(b, 0)) ++b;
  ASSERT_LT(b, blocks) << "the track did not start on a buffer's edge";
  int64_t place = 0;  // frames of the track written so far
  int32_t pauses = 0, withEffect = 0;
  while (b < blocks) {
    if (!silent(b)) {
      place += DEVICE_BUFFER;
      ++b;
      continue;
    }
    const int64_t stopped = place;
    // The buffer before the pause: the track alone, or with the effect over it.
    const bool effect = !isTrack(b - 1, stopped - DEVICE_BUFFER);
    const int64_t gap = b;
    while (b < blocks && silent(b)) ++b;
    if (b + 4 > blocks) break;  // the device's silence after the shutdown
    ++pauses;
    withEffect += effect ? 1 : 0;
    std::printf("pause %d at track frame %lld (%s), %lld frames silent\n", pauses,
                static_cast<long long>(stopped), effect ? "an effect sounding" : "music alone",
                static_cast<long long>((b - gap) * DEVICE_BUFFER));
    for (int64_t i = 0; i < 4; ++i)
      ASSERT_TRUE(isTrack(b + i, stopped + i * DEVICE_BUFFER))
          << "after pause " << pauses << " the track did not go on from frame " << stopped;
  }
  EXPECT_EQ(pauses, PAUSES) << "every pause shows as silence, and the track has none";
  EXPECT_EQ(withEffect, PAUSES * 2 / 3) << "the pauses that came while an effect sounded";
}

TEST_F(DiskAudioTest, PausingCutsTheEffectsStillSounding) {
  LinkData();
  ASSERT_TRUE(SoundStartup());
  Send(SOUND_OPEN_COMMANDS, SOUND_SLOTS);
  int64_t start = WaitForFrames(RATE / 10);
  SoundCommand("play bgm1 from 0 repeat");
  SoundCommand("play clear from 0");  // the clear fanfare lasts over two seconds
  int64_t paused = WaitForFrames(start + RATE / 5);
  SoundCommand("pause bgm1");
  int64_t end = WaitForFrames(paused + RATE / 2);
  SoundShutdown();
  std::vector<int16_t> out = Output();
  EXPECT_GT(LoudFrames(out, start, paused), RATE / 20) << "nothing sounded before the pause";
  EXPECT_EQ(LoudFrames(out, paused + 3 * DEVICE_BUFFER, end), 0) << "sound after the pause";
}

}  // namespace

// The player's volumes through the mixer's own controls: music and effects at 0 give
// silence in the mixed output (music at 0 under a full effect: only the effect), half a
// volume gives a quieter sound, and full volume comes back at once.
TEST_F(DiskAudioTest, AVolumeOfZeroIsSilenceAndTheOtherVolumesScaleTheSound) {
  LinkData();
  ASSERT_TRUE(SoundStartup());
  Send(SOUND_OPEN_COMMANDS, SOUND_SLOTS);
  auto peak = [](const std::vector<int16_t>& s, int64_t from, int64_t to) {
    int32_t p = 0;
    to = std::min<int64_t>(to, static_cast<int64_t>(s.size() / 2));
    for (int64_t f = std::max<int64_t>(from, 0); f < to; ++f)
      p = std::max({p, std::abs(static_cast<int32_t>(s[2 * f])),
                    std::abs(static_cast<int32_t>(s[2 * f + 1]))});
    return p;
  };
  struct Step {
    int32_t music, effects;  // 0..128
    int64_t from, to;        // frames of output while it held
  };
  std::vector<Step> steps = {{0, 0, 0, 0}, {128, 128, 0, 0}, {64, 64, 0, 0}, {0, 128, 0, 0}};
  for (Step& step : steps) {
    SoundSetVolumes(step.music, step.effects);
    step.from = WaitForFrames(WrittenFrames() + 2 * DEVICE_BUFFER);  // the old volume played out
    SoundCommand("play bgm1 from 0 repeat");
    SoundCommand("play ppp from 0");
    step.to = WaitForFrames(step.from + RATE / 2);
    SoundCommand("stop bgm1");
    SoundCommand("stop ppp");
  }
  SoundSetVolumes(SOUND_VOLUME_FULL, SOUND_VOLUME_FULL);
  Send(SOUND_CLOSE_COMMANDS, SOUND_SLOTS);
  SoundShutdown();
  const std::vector<int16_t> out = Output();
  // From a buffer before the plays (mixed, maybe not yet written, as they were sent); the
  // step before fell silent two buffers before them.
  auto loud = [&](const Step& s) { return LoudFrames(out, s.from - DEVICE_BUFFER, s.to, 0); };
  auto top = [&](const Step& s) { return peak(out, s.from - DEVICE_BUFFER, s.to); };
  EXPECT_EQ(loud(steps[0]), 0) << "volume 0 sounds";
  EXPECT_GT(loud(steps[1]), RATE / 4) << "full volume is silent";
  EXPECT_LT(top(steps[2]), top(steps[1])) << "half volume is no quieter";
  EXPECT_GT(top(steps[2]), top(steps[1]) / 4);
  // Music at 0 under a full effect: the short tick alone.
  EXPECT_GT(loud(steps[3]), 0);
  EXPECT_LT(loud(steps[3]), RATE / 20) << "the music at 0 still sounds";
}
