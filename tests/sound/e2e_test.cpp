// Whole runs of the sound layer through SDL's disk audio driver: the fourteen open commands
// from a working folder, then plays, stops, pauses and resumes, with the output read back
// as the mixer mixed it and as the device wrote it. Without a data folder everything stays
// silent and says nothing; a playing effect restarts, a long one is cut, music outlives its
// file, and files from elsewhere that change shape mid-stream play; a pause cuts the
// effects and holds the track on the very frame the output stopped it on, effect sounding
// or not.
//
// The disk driver paces itself by the wall clock, a buffer per 23 ms (or per SDL_DISKAUDIODELAY
// ms), whether or not the test's own thread gets to run meanwhile, so the size of the file
// says nothing of where a command sent "now" lands. The tests therefore count frames where
// the mixer makes them: SDL_mixer's post-mix hook sees every buffer mixed, in order, and a
// command sent while the device is locked takes effect on the first frame of the next buffer,
// a frame the test knows exactly. Every position below is such a count; the file the driver
// wrote must hold the same frames, between silence.
#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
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

constexpr int64_t RATE = 44100;            // frames per second asked of the device
constexpr int64_t BYTES_PER_FRAME = 4;     // 16-bit stereo, as asked of the device
constexpr int64_t DEVICE_BUFFER = 1024;    // frames per device buffer
constexpr int64_t TAPPED_MAX = 64 * RATE;  // frames of mixed output kept, 64 s (11 MiB)
// How long a wait for the mixer may take before the device counts as stalled, 120 s: only
// a machine busy far past any real load gets near it.
constexpr auto MIXER_STALLED = std::chrono::seconds(120);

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

// What the mixer handed the device, filled on the audio thread by the post-mix hook.
struct Tap {
  std::atomic<int64_t> frames{0};  // frames mixed since the device opened
  std::vector<int16_t> samples;    // the first TAPPED_MAX of them, as mixed
};

void SDLCALL TapMixed(void* tap, Uint8* stream, int length) {
  Tap& t = *static_cast<Tap*>(tap);
  const int64_t at = t.frames.load(std::memory_order_relaxed);
  const int64_t frames = length / BYTES_PER_FRAME;
  const int64_t kept = std::clamp<int64_t>(TAPPED_MAX - at, 0, frames);
  if (kept > 0)
    std::memcpy(t.samples.data() + 2 * at, stream, static_cast<size_t>(kept * BYTES_PER_FRAME));
  t.frames.store(at + frames, std::memory_order_release);
}

class DiskAudioTest : public ::testing::Test {
 protected:
  fs::path dir;
  fs::path output;
  fs::path home;
  Tap tap;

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
    // Set before the device opens (SDL_mixer keeps it across opens), so the count starts
    // with the first buffer mixed.
    tap.samples.assign(static_cast<size_t>(2 * TAPPED_MAX), 0);
    Mix_SetPostMix(TapMixed, &tap);
  }
  void TearDown() override {
    SoundShutdown();
    Mix_SetPostMix(nullptr, nullptr);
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
  // Frames the mixer has mixed so far.
  int64_t Mixed() const { return tap.frames.load(std::memory_order_acquire); }
  // Waits until the mixer has mixed at least frames frames; returns how many it has.
  int64_t WaitForFrames(int64_t frames) const {
    const auto stalled = std::chrono::steady_clock::now() + MIXER_STALLED;
    while (Mixed() < frames) {
      if (std::chrono::steady_clock::now() > stalled) {
        ADD_FAILURE() << "the mixer stalled at frame " << Mixed() << " of " << frames;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return Mixed();
  }
  // Sends the commands between two buffers of the mixer, with its device locked, and
  // returns the frame they take effect on: the first of the next buffer mixed.
  int64_t SendBetweenBuffers(std::initializer_list<const char*> commands) const {
    SDL_AudioDeviceID device = 0;  // the one the mixer opened, the only one running
    for (SDL_AudioDeviceID id = 1; id < 64 && device == 0; ++id)
      if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) device = id;
    EXPECT_NE(device, 0u) << "no audio device is running";
    SDL_LockAudioDevice(device);
    const int64_t at = Mixed();
    for (const char* command : commands) SoundCommand(command);
    SDL_UnlockAudioDevice(device);
    return at;
  }
  int64_t WrittenFrames() const {
    std::error_code error;
    uintmax_t size = fs::file_size(output, error);
    return error ? 0 : static_cast<int64_t>(size) / BYTES_PER_FRAME;
  }
  std::vector<int16_t> DeviceFile() const {
    std::ifstream in(output, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
  }
  // After the shutdown: every frame the mixer mixed, frame 0 its first. The device file
  // must hold the same frames, whole buffers of silence before them (the device runs
  // paused until the mixer is set up) and after them (the close pauses it again).
  std::vector<int16_t> Output() const {
    const int64_t mixed = Mixed();
    EXPECT_LE(mixed, TAPPED_MAX) << "the test ran longer than the frames kept";
    std::vector<int16_t> out(tap.samples.begin(),
                             tap.samples.begin() + 2 * std::min(mixed, TAPPED_MAX));
    if (mixed > TAPPED_MAX) return out;
    const std::vector<int16_t> file = DeviceFile();
    auto silent = [](auto from, auto to) {
      return std::all_of(from, to, [](int16_t v) { return v == 0; });
    };
    bool found = false;
    for (size_t before = 0; !found && before + out.size() <= file.size();
         before += 2 * DEVICE_BUFFER)
      found = silent(file.begin(), file.begin() + before) &&
              std::equal(out.begin(), out.end(), file.begin() + before) &&
              silent(file.begin() + before + out.size(), file.end());
    EXPECT_TRUE(found) << "the device did not write what the mixer mixed (" << mixed
                       << " frames mixed, " << file.size() / 2 << " written)";
    return out;
  }
  // Frames in [from, to) with any sample away from zero.
  static int64_t LoudFrames(const std::vector<int16_t>& s, int64_t from, int64_t to,
                            int32_t threshold = 64) {
    int64_t count = 0;
    from = std::max<int64_t>(from, 0);
    to = std::min<int64_t>(to, static_cast<int64_t>(s.size() / 2));
    for (int64_t f = from; f < to; ++f)
      if (std::abs(s[2 * f]) > threshold || std::abs(s[2 * f + 1]) > threshold) ++count;
    return count;
  }
};

// True when the output holds sound (the first frames of a sound, alone) from frame at on.
bool OpensAt(const std::vector<int16_t>& out, const std::vector<int16_t>& sound, int64_t at) {
  const size_t from = static_cast<size_t>(2 * at);
  return !sound.empty() && from + sound.size() <= out.size() &&
         std::equal(sound.begin(), sound.end(), out.begin() + from);
}

std::vector<int16_t> Opening(const char* path, int64_t frames) {
  std::vector<uint8_t> bytes;
  if (!DecodeWholeFile(path, PcmFormat{44100, 2, PcmKind::S16}, frames, bytes)) return {};
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), bytes.size());
  return samples;
}

TEST_F(DiskAudioTest, TheMenuTickSoundsOnceAndShortly) {
  LinkData();
  Captured said(dir / "said.txt");
  ASSERT_TRUE(SoundStartup());
  Send(SOUND_OPEN_COMMANDS, SOUND_SLOTS);
  WaitForFrames(RATE / 10);
  int64_t play = SendBetweenBuffers({"play ppp from 0"});
  int64_t end = WaitForFrames(play + RATE / 2);
  Send(SOUND_CLOSE_COMMANDS, SOUND_SLOTS);
  SoundShutdown();
  std::string text = said.Restore();
  std::vector<int16_t> out = Output();
  EXPECT_EQ(LoudFrames(out, 0, play), 0) << "sound before the play";
  int64_t tick = LoudFrames(out, play, end);
  EXPECT_GT(tick, 100) << "the tick is missing";
  EXPECT_LT(tick, RATE / 50) << "the tick outlasts a frame";
  EXPECT_GT(LoudFrames(out, play, play + DEVICE_BUFFER), 0) << "the tick came late";
  EXPECT_EQ(text.find("data/"), std::string::npos) << text;
}

TEST_F(DiskAudioTest, MusicPlaysOnUntilStoppedThenFallsSilent) {
  LinkData();
  ASSERT_TRUE(SoundStartup());
  Send(SOUND_OPEN_COMMANDS, SOUND_SLOTS);
  int64_t start = SendBetweenBuffers({"play bgm1 from 0 repeat"});
  int64_t playing = WaitForFrames(start + RATE);
  // An effect mixes in over the music as it stops; stopping a silent track does nothing.
  int64_t stopped = SendBetweenBuffers({"play ppp from 0", "stop bgm1", "stop bgm2"});
  int64_t end = WaitForFrames(stopped + RATE / 2);
  Send(SOUND_CLOSE_COMMANDS, SOUND_SLOTS);
  SoundShutdown();
  std::vector<int16_t> out = Output();
  // Music for most of the second it played (a bar may start quietly), silence once the tick
  // sent with the stop has sounded.
  EXPECT_GT(LoudFrames(out, start + 2 * DEVICE_BUFFER, playing), RATE / 2);
  EXPECT_EQ(LoudFrames(out, stopped + 3 * DEVICE_BUFFER, end), 0) << "music after the stop";
}

TEST_F(DiskAudioTest, EveryPlayOfTheMusicStartsItFromTheBeginning) {
  LinkData();
  std::vector<int16_t> opening = Opening("data/bgm1.wma", 4096);
  ASSERT_EQ(opening.size(), 2u * 4096);
  ASSERT_TRUE(SoundStartup());
  Send(SOUND_OPEN_COMMANDS, SOUND_SLOTS);
  WaitForFrames(RATE / 10);
  int64_t first = SendBetweenBuffers({"play bgm1 from 0 repeat"});
  WaitForFrames(first + RATE / 2);
  int64_t again = SendBetweenBuffers({"play bgm1 from 0 repeat"});  // a new game of the same group
  int64_t end = WaitForFrames(again + RATE / 2);
  SoundShutdown();
  std::vector<int16_t> out = Output();
  ASSERT_GE(static_cast<int64_t>(out.size() / 2), end);
  EXPECT_TRUE(OpensAt(out, opening, first)) << "the first play did not start at the top";
  EXPECT_TRUE(OpensAt(out, opening, again)) << "the second play did not restart the track";
}

TEST_F(DiskAudioTest, ASecondPlayOfAPlayingEffectRestartsIt) {
  LinkData();
  // 0.4 s of the game-over sound (2.2 s long), which nothing else plays over here.
  std::vector<int16_t> opening = Opening("data/07.wav", RATE * 4 / 10);
  ASSERT_EQ(opening.size(), static_cast<size_t>(2 * RATE * 4 / 10));
  ASSERT_TRUE(SoundStartup());
  Send(SOUND_OPEN_COMMANDS, SOUND_SLOTS);
  WaitForFrames(RATE / 10);
  int64_t first = SendBetweenBuffers({"play gov from 0"});
  WaitForFrames(first + RATE / 2);
  int64_t second = SendBetweenBuffers({"play gov from 0"});
  int64_t end = WaitForFrames(second + RATE);
  SoundShutdown();
  std::vector<int16_t> out = Output();
  ASSERT_GE(static_cast<int64_t>(out.size() / 2), end);
  EXPECT_EQ(LoudFrames(out, 0, first), 0) << "sound before the first play";
  EXPECT_TRUE(OpensAt(out, opening, first)) << "the first play did not start the effect";
  // From the second play on, the effect alone from its first frame: the earlier playback
  // stopped there, it was not left to run on underneath or the play ignored.
  EXPECT_TRUE(OpensAt(out, opening, second)) << "the second play did not restart the effect";
  EXPECT_GT(LoudFrames(out, second - DEVICE_BUFFER, second), DEVICE_BUFFER / 2)
      << "the effect was not playing any more when it was restarted";
}

TEST_F(DiskAudioTest, AnEffectLongerThanHalfAMinuteIsCutThere) {
  fs::create_directories(dir / "data");
  soundfiles::Wav((dir / "data" / "00.wav").string(), 8000, 1, 8, 40 * 8000);  // 40 s
  Faster();
  ASSERT_TRUE(SoundStartup());
  SoundCommand(SOUND_OPEN_COMMANDS[0]);
  // The play returns once the decode is done, however long a busy machine takes for it.
  int64_t play = SendBetweenBuffers({"play cm from 0"});
  int64_t end = WaitForFrames(play + 36 * RATE);
  SoundShutdown();
  std::vector<int16_t> out = Output();
  ASSERT_GE(static_cast<int64_t>(out.size() / 2), end);
  int64_t firstLoud = -1, lastLoud = -1;
  for (int64_t f = 0; f < static_cast<int64_t>(out.size() / 2); ++f) {
    if (std::abs(out[2 * f]) <= 64) continue;
    if (firstLoud < 0) firstLoud = f;
    lastLoud = f;
  }
  ASSERT_GE(firstLoud, play);
  EXPECT_LT(firstLoud, play + DEVICE_BUFFER) << "the effect came late";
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
  WaitForFrames(RATE / 10);
  int64_t first = SendBetweenBuffers({"play bgm1 from 0 repeat"});
  WaitForFrames(first + RATE / 2);
  int64_t second = SendBetweenBuffers({"stop bgm1", "play bgm2 from 0 repeat"});
  int64_t end = WaitForFrames(second + RATE / 2);
  SoundShutdown();
  std::vector<int16_t> out = Output();
  ASSERT_GE(static_cast<int64_t>(out.size() / 2), end);
  EXPECT_TRUE(OpensAt(out, calm, first)) << "the deleted track did not play";
  EXPECT_TRUE(OpensAt(out, driving, second)) << "the replaced track did not play as it was";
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
  // An effect's play waits for its decode, which a busy machine may take long over while
  // the device runs on; the play's frame is where the decode was done.
  int64_t effectStart = SendBetweenBuffers({"play cm from 0"});
  int64_t effectEnd = WaitForFrames(effectStart + 3 * RATE);
  int64_t musicStart = SendBetweenBuffers({"play bgm1 from 0 repeat"});
  int64_t musicEnd = WaitForFrames(musicStart + 7 * RATE);
  SoundShutdown();
  std::vector<int16_t> out = Output();
  ASSERT_GE(static_cast<int64_t>(out.size() / 2), musicEnd);
  EXPECT_EQ(LoudFrames(out, 0, effectStart), 0) << "sound before the effect's play";
  int64_t effect = LoudFrames(out, effectStart, musicStart);
  EXPECT_GT(effect, 19 * RATE / 10) << "the effect did not play both halves";
  EXPECT_LT(effect, 23 * RATE / 10) << "the effect played too long";
  EXPECT_EQ(LoudFrames(out, effectEnd, musicStart), 0) << "the effect outlasted three seconds";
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
  int64_t end = WaitForFrames(Mixed() + RATE / 2);
  Send(SOUND_CLOSE_COMMANDS, SOUND_SLOTS);
  SoundShutdown();
  std::string text = said.Restore();
  std::vector<int16_t> out = Output();
  ASSERT_GE(static_cast<int64_t>(out.size() / 2), end);
  EXPECT_EQ(LoudFrames(out, 0, static_cast<int64_t>(out.size() / 2), 0), 0);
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
  int64_t mixed = Mixed();
  Send(SOUND_OPEN_COMMANDS, SOUND_SLOTS);
  SoundCommand("play ppp from 0");
  SoundCommand("play bgm1 from 0 repeat");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(WrittenFrames(), written) << "the device ran on after shutdown";
  EXPECT_EQ(Mixed(), mixed) << "the mixer ran on after shutdown";
  EXPECT_EQ(LoudFrames(Output(), 0, mixed, 0), 0);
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

// True when the output holds length frames of the track from its frame from on, from
// frame at on.
bool TrackAt(const std::vector<int16_t>& out, const std::vector<int16_t>& track, int64_t from,
             int64_t length, int64_t at) {
  if (from < 0 || at < 0 || 2 * (from + length) > static_cast<int64_t>(track.size()) ||
      2 * (at + length) > static_cast<int64_t>(out.size()))
    return false;
  return std::equal(track.begin() + 2 * from, track.begin() + 2 * (from + length),
                    out.begin() + 2 * at);
}

TEST_F(DiskAudioTest, APausedTrackHoldsItsPlaceAndGoesOnFromThereWhenResumed) {
  LinkData();
  std::vector<int16_t> track = Opening("data/bgm1.wma", 3 * RATE);
  ASSERT_EQ(track.size(), static_cast<size_t>(2 * 3 * RATE));
  ASSERT_TRUE(SoundStartup());
  Send(SOUND_OPEN_COMMANDS, SOUND_SLOTS);
  WaitForFrames(RATE / 10);
  int64_t start = SendBetweenBuffers({"play bgm1 from 0 repeat"});
  WaitForFrames(start + RATE / 2);
  int64_t paused = SendBetweenBuffers({"pause bgm1"});
  WaitForFrames(paused + RATE / 2);
  int64_t resumed = SendBetweenBuffers({"resume bgm1"});
  int64_t end = WaitForFrames(resumed + RATE / 2);
  SoundShutdown();
  std::vector<int16_t> out = Output();
  ASSERT_GE(static_cast<int64_t>(out.size() / 2), end);

  const int64_t place = paused - start;  // frames of the track heard before the pause
  // The track from its top up to the frame where the pause held it...
  EXPECT_TRUE(TrackAt(out, track, 0, place, start)) << "the track did not play up to the pause";
  // ...silence while it is held, effects and all...
  EXPECT_EQ(LoudFrames(out, paused, resumed, 0), 0) << "sound while paused";
  // ...and the same track again from that very frame once resumed.
  EXPECT_TRUE(TrackAt(out, track, place, end - resumed, resumed))
      << "the track did not go on from its place";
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
  const int64_t lengths[3] = {0, static_cast<int64_t>(Opening("data/07.wav", 30 * RATE).size() / 2),
                              static_cast<int64_t>(Opening("data/09.wav", 30 * RATE).size() / 2)};
  ASSERT_GT(lengths[1], 2 * RATE);
  ASSERT_GT(lengths[2], 2 * RATE);
  // Where each command took effect, and whether the effect was still sounding in the
  // buffer before its pause: a machine that kept the test waiting for the length of an
  // effect lets it end first. Each is known to the frame, so each is checked to the frame.
  int64_t effectAt[PAUSES] = {}, pauseAt[PAUSES] = {}, resumeAt[PAUSES] = {};
  ASSERT_TRUE(SoundStartup());
  Send(SOUND_OPEN_COMMANDS, SOUND_SLOTS);
  WaitForFrames(RATE / 10);
  const int64_t start = SendBetweenBuffers({"play bgm1 from 0 repeat"});
  for (int32_t k = 0; k < PAUSES; ++k) {
    WaitForFrames(Mixed() + RATE / 5 + 397 * k);
    if (effects[k % 3] != nullptr) {
      effectAt[k] = SendBetweenBuffers({effects[k % 3]});
      WaitForFrames(effectAt[k] + 2 * DEVICE_BUFFER);  // it sounds over the music
    }
    pauseAt[k] = SendBetweenBuffers({"pause bgm1"});
    WaitForFrames(pauseAt[k] + 3 * DEVICE_BUFFER + 211 * k);
    resumeAt[k] = SendBetweenBuffers({"resume bgm1"});
  }
  int64_t end = WaitForFrames(Mixed() + 8 * DEVICE_BUFFER);
  SoundShutdown();
  std::vector<int16_t> out = Output();
  ASSERT_GE(static_cast<int64_t>(out.size() / 2), end);
  int32_t sounding = 0;  // pauses that came while their effect sounded
  for (int32_t k = 0; k < PAUSES; ++k)
    if (effects[k % 3] != nullptr && pauseAt[k] - effectAt[k] < lengths[k % 3]) ++sounding;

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
  EXPECT_EQ(b * DEVICE_BUFFER, start) << "the track did not start on the buffer after its play";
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
    if (pauses <= PAUSES) {
      const int32_t k = pauses - 1;
      EXPECT_EQ(gap * DEVICE_BUFFER, pauseAt[k]) << "pause " << pauses << " took effect late";
      EXPECT_EQ(b * DEVICE_BUFFER, resumeAt[k]) << "resume " << pauses << " took effect late";
    }
    std::printf("pause %d at track frame %lld (%s), %lld frames silent\n", pauses,
                static_cast<long long>(stopped), effect ? "an effect sounding" : "music alone",
                static_cast<long long>((b - gap) * DEVICE_BUFFER));
    for (int64_t i = 0; i < 4; ++i)
      ASSERT_TRUE(isTrack(b + i, stopped + i * DEVICE_BUFFER))
          << "after pause " << pauses << " the track did not go on from frame " << stopped;
  }
  EXPECT_EQ(pauses, PAUSES) << "every pause shows as silence, and the track has none";
  EXPECT_EQ(withEffect, sounding) << "the pauses that came while an effect sounded";
  if (sounding != PAUSES * 2 / 3)
    std::printf("%d of the %d pauses with an effect came after it had ended\n",
                PAUSES * 2 / 3 - sounding, PAUSES * 2 / 3);
}

TEST_F(DiskAudioTest, PausingCutsTheEffectsStillSounding) {
  LinkData();
  ASSERT_TRUE(SoundStartup());
  Send(SOUND_OPEN_COMMANDS, SOUND_SLOTS);
  WaitForFrames(RATE / 10);
  // The clear fanfare lasts over two seconds.
  int64_t start = SendBetweenBuffers({"play bgm1 from 0 repeat", "play clear from 0"});
  WaitForFrames(start + RATE / 5);
  int64_t paused = SendBetweenBuffers({"pause bgm1"});
  int64_t end = WaitForFrames(paused + RATE / 2);
  SoundShutdown();
  std::vector<int16_t> out = Output();
  ASSERT_GE(static_cast<int64_t>(out.size() / 2), end);
  EXPECT_GT(LoudFrames(out, start, paused), RATE / 20) << "nothing sounded before the pause";
  EXPECT_GT(LoudFrames(out, paused - DEVICE_BUFFER, paused), 0) << "it ended before the pause";
  EXPECT_EQ(LoudFrames(out, paused, end, 0), 0) << "sound after the pause";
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
    WaitForFrames(Mixed() + 2 * DEVICE_BUFFER);  // mixed at the new volume for a while
    step.from = SendBetweenBuffers({"play bgm1 from 0 repeat", "play ppp from 0"});
    WaitForFrames(step.from + RATE / 2);
    step.to = SendBetweenBuffers({"stop bgm1", "stop ppp"});
  }
  SoundSetVolumes(SOUND_VOLUME_FULL, SOUND_VOLUME_FULL);
  Send(SOUND_CLOSE_COMMANDS, SOUND_SLOTS);
  SoundShutdown();
  const std::vector<int16_t> out = Output();
  // From the plays to the stops; the step before fell silent at its stops.
  EXPECT_EQ(LoudFrames(out, 0, steps[0].from, 0), 0) << "sound before the first play";
  auto loud = [&](const Step& s) { return LoudFrames(out, s.from, s.to, 0); };
  auto top = [&](const Step& s) { return peak(out, s.from, s.to); };
  EXPECT_EQ(loud(steps[0]), 0) << "volume 0 sounds";
  EXPECT_GT(loud(steps[1]), RATE / 4) << "full volume is silent";
  EXPECT_LT(top(steps[2]), top(steps[1])) << "half volume is no quieter";
  EXPECT_GT(top(steps[2]), top(steps[1]) / 4);
  // Music at 0 under a full effect: the short tick alone.
  EXPECT_GT(loud(steps[3]), 0);
  EXPECT_LT(loud(steps[3]), RATE / 20) << "the music at 0 still sounds";
}
