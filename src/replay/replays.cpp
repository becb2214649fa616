// The replays' watcher of the frame loop: the playback when a replay is armed or running,
// else the recorder; and the title's R, which plays the selected mode's best game.
#include "replay/replays.h"

#include "flow/watch.h"
#include "game/game_state.h"
#include "ports/ports.h"
#include "replay/playback.h"
#include "replay/recorder.h"
#include "replay/replay_file.h"
#include "replay/shelf.h"

namespace {

constexpr int32_t FAST_FRAMES = 4;  // frames to a paced frame while a replay plays fast

// R plays the best replay of the selected mode, when it has one: a missing file says
// nothing, a file that cannot be played says why.
bool TitleStarts(const int32_t* pressed) {
  if (PlaybackArmed()) return true;
  if (pressed[VK_R_CODE] != 1) return false;
  char path[REPLAY_PATH_BYTES];
  BestReplayPath(Game.titleSelection, path);
  uint8_t probe[1];
  if (ReadFileBytes(path, probe, 0) < 0) return false;
  if (!PlaybackLoadFile(path)) return false;
  PlaybackArm(false);
  return true;
}

void GameStarting() {
  if (PlaybackArmed()) {
    PlaybackStart();
  } else {
    RecorderStart();
  }
}

void PlaySampled(KeyState& keys) {
  if (PlaybackRunning()) {
    PlaybackFrame(keys);
  } else {
    RecorderFrame(keys.pressed);
  }
}

void PlayEnded(int32_t result) {
  if (PlaybackRunning()) {
    PlaybackEnded(result);
  } else {
    RecorderEnd(result);
  }
}

int32_t ReplaySpeed() {
  if (!PlaybackRunning()) return 0;
  return PlaybackFast() ? FAST_FRAMES : 1;
}

const GameWatcher REPLAY_WATCHER = {TitleStarts, GameStarting,    PlaySampled,      PlaybackPaused,
                                    PlayEnded,   PlaybackResults, PlaybackFinished, ReplaySpeed};

}  // namespace

void InstallReplays() {
  SetGameWatcher(&REPLAY_WATCHER);
  SetReplayShelf(&REPLAY_SHELF);
}

void ResetReplays() {
  ResetRecorder();
  ResetPlayback();
}

bool PlayReplayFile(const char* path) {
  if (!PlaybackLoadFile(path)) return false;
  PlaybackArm(true);
  return true;
}

bool PlayReplayBytes(const uint8_t* bytes, int32_t count, const char* name) {
  if (!PlaybackLoadBytes(bytes, count, name)) return false;
  PlaybackArm(true);
  return true;
}

bool ReplayRunning() { return PlaybackRunning(); }
bool ReplayOver() { return PlaybackOver(); }
bool ReplayFailed() { return PlaybackFailed(); }
int32_t LogicFramesPerPace() { return PlaybackFast() ? FAST_FRAMES : 1; }
void StopReplay() { PlaybackStop(); }
int32_t LastRecordedReplay(const uint8_t** bytes) { return RecordedReplay(bytes); }
