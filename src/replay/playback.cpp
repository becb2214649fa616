// The replay being played back: its file in a fixed buffer, where its key runs have got
// to, the viewer's speed, and the session it borrowed (records, random source, and what
// the next game carries over), given back when it ends. The viewer's own keys come from
// the real sample of each frame: Escape stops the game, F or Right toggle the speed, and
// P or Pause reach the loop's pause untouched, since a replay never holds them.
#include "replay/playback.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "draw/field_draw.h"
#include "field/field.h"
#include "field/popups.h"
#include "field/rising.h"
#include "flow/frame_loop.h"
#include "flow/practice_screen.h"
#include "modes/mode_table.h"
#include "modes/progression.h"
#include "modes/records.h"
#include "ports/ports.h"
#include "replay/replay_file.h"

namespace {

constexpr int32_t RESULTS_STOP_FRAMES = 100;  // 2 s at each stop of the results
constexpr int32_t NAME_BYTES = 160;           // the file's name as the messages give it
constexpr int32_t MESSAGE_BYTES = 512;

uint8_t file[REPLAY_BYTES_MAX + 1];  // the loaded replay, and a byte to see one too long

struct Playback {
  bool loaded = false;      // file holds a replay that can be played
  bool armed = false;       // the next title frame starts it
  bool running = false;     // its game is being played or its results shown
  bool endsTheRun = false;  // the process ends with it (--replay)
  bool over = false;        // a run that ends with it: its game is over
  bool failed = false;      // the game did not end as the replay says
  bool stopped = false;     // the viewer stopped it with Escape
  bool fast = false;        // four frames to a paced frame
  ReplayInfo info{};
  KeyRunReader keys{};
  int32_t frame = 0;   // play frames fed so far
  int32_t atStop = 0;  // results frames at the current stop
  char name[NAME_BYTES] = {};
  CoreState saved{};  // the session the playback borrowed: the whole core record
};
Playback pb;

void Report(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Report(const char* format, ...) {
  char line[MESSAGE_BYTES];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  ReportProblem(line);
}

// The session goes back as it was but for what goes on from now: the pacing, the frame
// loop's step, and the keyboard's last sample (the shared previous keys), which the next
// title frame's presses are taken against. The key pairs go back too; each is sampled
// afresh before it is read.
void Restore(CoreState& saved) {
  saved.game.lastFrameTick = Game.lastFrameTick;
  saved.loop = Core.loop;
  std::memcpy(saved.previousKeys, Core.previousKeys, sizeof saved.previousKeys);
  Core = saved;
}

// Everything the recorded game started from that StartGame does not set.
void ApplyStart(const ReplayInfo& info) {
  RandomSeed(info.randomState);
  Game.titleSelection = info.mode;
  // A practice game starts from its own values, as it was played.
  Practice.playing = (info.flags & REPLAY_FLAG_PRACTICE) != 0;
  Practice.speed = info.startSpeed;
  Practice.panel = info.startPanel;
  RecordTable[info.mode] = info.recordWord;
  lastProgressRise = info.lastProgressRise;
  nextPopup = info.nextPopup;
  TheField.shadePhase = info.shadePhase;
  TheField.rotX = info.rotX;
  TheField.rotY = info.rotY;
  TheField.rotFrames = info.rotFrames;
  SetSpriteVariantState(info.spriteVariants);
}

bool Check(int32_t count) {
  ReplayInfo info;
  const ReplayProblem problem = ReadReplay(file, count, info);
  if (problem == ReplayProblem::OtherFormat) {
    Report("%s is a replay of format %d; this game plays format %d", pb.name, info.format,
           REPLAY_FORMAT);
    return false;
  }
  if (problem != ReplayProblem::None) {
    Report("%s %s", pb.name, ReplayProblemText(problem));
    return false;
  }
  const ModeRow& row = ModeTable[info.mode];
  const bool practice = (info.flags & REPLAY_FLAG_PRACTICE) != 0;
  if (!practice && (info.startSpeed != row.startSpeed || info.startPanel != row.startPanel)) {
    Report("%s was recorded with other rules: %s started at SPEED %d, PANEL %d (now %d, %d)",
           pb.name, row.name, info.startSpeed, info.startPanel, row.startSpeed, row.startPanel);
    return false;
  }
  pb.info = info;
  pb.loaded = true;
  return true;
}

void Name(const char* name) {
  std::snprintf(pb.name, sizeof pb.name, "%s", name != nullptr ? name : "the replay");
}

void ToggleSpeed(const KeyState& keys) {
  if (keys.pressed[VK_F_CODE] == 1 || keys.pressed[VK_RIGHT_CODE] == 1) pb.fast = !pb.fast;
}

void Fail() {
  pb.failed = true;
  Report(
      "%s does not reproduce its game: frame %d, SCORE %d, rise %d, field %08x; "
      "the replay ends at frame %d, SCORE %d, rise %d, field %08x",
      pb.name, pb.frame, Game.score, Game.upline, FieldChecksum(), pb.info.playFrames,
      pb.info.score, pb.info.upline, pb.info.fieldChecksum);
}

}  // namespace

bool PlaybackLoadFile(const char* path) {
  pb.loaded = false;
  Name(path);
  const int32_t count = ReadFileBytes(path, file, REPLAY_BYTES_MAX + 1);
  if (count < 0) {
    Report("%s cannot be read (no such file, or not a plain file)", pb.name);
    return false;
  }
  return Check(count);
}

bool PlaybackLoadBytes(const uint8_t* bytes, int32_t count, const char* name) {
  pb.loaded = false;
  Name(name);
  if (bytes == nullptr || count < 0 || count > REPLAY_BYTES_MAX) {
    Report("%s %s", pb.name, ReplayProblemText(ReplayProblem::Damaged));
    return false;
  }
  std::memmove(file, bytes, static_cast<size_t>(count));
  return Check(count);
}

void PlaybackArm(bool endsTheRun) {
  if (!pb.loaded || pb.running) return;
  pb.armed = true;
  pb.endsTheRun = endsTheRun;
  pb.over = false;
  pb.failed = false;
}

bool PlaybackArmed() { return pb.armed; }
bool PlaybackRunning() { return pb.running; }
bool PlaybackOver() { return pb.over; }
bool PlaybackFailed() { return pb.failed; }
bool PlaybackFast() { return pb.running && pb.fast; }
const ReplayInfo& PlaybackInfo() { return pb.info; }

void PlaybackStart() {
  if (!pb.armed) return;
  pb.armed = false;
  pb.running = true;
  pb.stopped = false;
  pb.fast = false;
  pb.frame = 0;
  pb.atStop = 0;
  pb.saved = Core;
  ApplyStart(pb.info);
  StartKeyRuns(pb.keys, file + REPLAY_HEADER_BYTES, pb.info.keyBytes);
}

// The recorded presses take the place of the sampled ones for the keys the play step
// reads; a game that goes on past its recorded end is not the recorded one, and stops.
void PlaybackFrame(KeyState& keys) {
  if (!pb.running) return;
  ToggleSpeed(keys);
  if (keys.pressed[VK_ESCAPE_CODE] == 1) pb.stopped = true;
  uint8_t mask = 0;
  if (pb.frame < pb.info.playFrames) {
    mask = NextKeyFrame(pb.keys);
  } else if (!pb.failed && !pb.stopped) {
    Fail();
  }
  ++pb.frame;
  for (int32_t i = 0; i < REPLAY_KEYS; ++i) {
    const int32_t down = (mask >> i) & 1;
    keys.current[REPLAY_KEY_CODES[i]] = down;
    keys.pressed[REPLAY_KEY_CODES[i]] = down;
  }
  if (pb.stopped || pb.failed) keys.pressed[VK_ESCAPE_CODE] = 1;
  // A game abandoned from the pause: it pauses after its last frame, as it did.
  if (pb.frame == pb.info.playFrames && pb.info.endsInPause != 0) RequestPause();
}

// ...and there it is abandoned, with no further play frame.
void PlaybackPaused(KeyState& keys) {
  if (pb.running && pb.frame == pb.info.playFrames && pb.info.endsInPause != 0)
    keys.pressed[VK_ESCAPE_CODE] = 1;
}

void PlaybackEnded(int32_t result) {
  if (!pb.running || pb.stopped || pb.failed) return;
  if (result == -1 && pb.frame < pb.info.playFrames) {
    pb.stopped = true;  // Escape from the pause
    return;
  }
  const ReplayInfo& info = pb.info;
  if (pb.frame != info.playFrames || result != info.result || Game.score != info.score ||
      Game.upline != info.upline || FieldChecksum() != info.fieldChecksum)
    Fail();
}

// The results step on by themselves, two seconds at each stop; 'Z' is the playback's.
void PlaybackResults(KeyState& keys) {
  if (!pb.running) return;
  ToggleSpeed(keys);
  keys.pressed[VK_Z_CODE] = 0;
  if (pb.failed) {
    keys.pressed[VK_ESCAPE_CODE] = 1;  // what follows would show another game's results
    return;
  }
  if (Game.resultsCounter < RESULTS_COUNTED) {
    pb.atStop = 0;
  } else if (++pb.atStop >= RESULTS_STOP_FRAMES) {
    keys.pressed[VK_Z_CODE] = 1;
    pb.atStop = 0;
  }
}

void PlaybackFinished() {
  if (!pb.running) return;
  Restore(pb.saved);
  pb.running = false;
  pb.fast = false;
  if (pb.endsTheRun) pb.over = true;
}

void PlaybackStop() {
  if (pb.running) Restore(pb.saved);
  pb.running = false;
  pb.armed = false;
}

void ResetPlayback() { pb = Playback{}; }
