// Headless verification: a fresh program, the file armed as a run that ends with it, and
// frames run without pacing or painting until the playback says the game is over.
#include "program/verify.h"

#include "flow/frame_loop.h"
#include "modes/mode_table.h"
#include "program/program.h"
#include "replay/playback.h"
#include "replay/replays.h"

VerifyResult VerifyReplayFile(const char* path) {
  InstallReplays();
  ResetProgram();
  VerifyResult result{false, false, 0, "", 0, 0};
  if (!PlayReplayFile(path)) return result;
  const ReplayInfo& info = PlaybackInfo();
  result.playable = true;
  result.mode = info.mode;
  result.modeName = ModeTable[info.mode].name;
  result.score = info.score;
  result.frames = info.playFrames;
  // A game that goes past its recorded end is stopped by the playback, and one without
  // presses loses to the rising field, so this ends; the results step on by themselves.
  while (!ReplayOver()) RunToPacePoint();
  result.reproduced = !ReplayFailed();
  ResetProgram();
  return result;
}
