// The core's face to the platform: start-up, the paced frame, its painting, the closing
// step, and the program-start reset.
#include "program/program.h"

#include "draw/paint.h"
#include "draw/sheets.h"
#include "flow/frame_loop.h"
#include "modes/save_file.h"
#include "replay/recorder.h"
#include "replay/replay_file.h"
#include "replay/replays.h"

namespace {
bool replayRun = false;     // the run plays one replay file and ends with it
bool stillPainted = false;  // the target holds the paused game's picture
}  // namespace

bool CoreStart(const char* replayFile, uint32_t seed) {
  replayRun = replayFile != nullptr;
  InstallReplays();
  if (replayRun && !PlayReplayFile(replayFile)) return false;
  if (!replayRun) RecorderLearnFolder();
  RandomSeed(seed);
  LoadSheets();
  return true;
}

void CoreReadRecords(const char* saveFile) {
  if (!replayRun) LoadRecordsFile(saveFile);
}

const char* CoreReplayFolder() { return REPLAY_FOLDER; }

int32_t CoreFramesPerPace() { return LogicFramesPerPace(); }

bool CoreFrame() {
  RunToPacePoint();
  return !ReplayOver();
}

// A paused game's picture cannot change, so once it is painted it is not painted again:
// a pause costs next to nothing.
bool CorePaint(Surface& target) {
  const bool painted = !(GamePaused() && stillPainted);
  if (painted) PaintScreen(target);
  stillPainted = GamePaused();
  return painted;
}

void CorePace() { PaceFrame(); }
void CoreOpenHowToPlay() { StartWithHowToPlay(); }
void CoreAway() { RequestPause(); }
bool CorePaused() { return GamePaused(); }
bool CoreReplayRunning() { return ReplayRunning(); }

// A game under way ends as Escape would end it (its record and its replay); a playback
// under way is only stopped, giving back what it borrowed.
bool CoreClose(const char* saveFile) {
  if (!ReplayRunning()) EndGameForClosing();
  StopReplay();
  return !replayRun && SaveRecordsFile(saveFile);
}

bool CoreSaveRecords(const char* saveFile) { return !replayRun && SaveRecordsFile(saveFile); }

bool CoreRunFailed() { return replayRun && ReplayFailed(); }

void ResetProgram() {
  Core = CORE_START;
  ResetReplays();
}
