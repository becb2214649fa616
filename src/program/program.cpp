// ResetProgram: every room's program-start values, in the order of the rooms.
#include "program/program.h"

#include "draw/field_draw.h"
#include "field/field.h"
#include "field/popups.h"
#include "field/rising.h"
#include "flow/frame_loop.h"
#include "game/game_state.h"
#include "modes/progression.h"
#include "modes/records.h"
#include "modes/save_file.h"
#include "ports/ports.h"
#include "replay/replays.h"

void ResetProgram() {
  RandomSeed(1);
  ResetGameState();
  ResetField();
  ResetRiseTimers();
  ResetScorePopups();
  ResetRecords();
  ResetSaveFile();
  unlockStage = 0;
  lastProgressRise = 0;
  ResetFrameLoop();
  ResetSpriteVariants();
  ResetReplays();
}
