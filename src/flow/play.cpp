// Starting a game and one play frame: the order of the field and mode rules within a
// frame, the wait between finding rings and their vanish, the explosion sound, the
// highlight level, LEVEL, the game clock, the clear bookkeeping and the end of a game.
#include "flow/play.h"

#include "field/cursor.h"
#include "field/field.h"
#include "field/popups.h"
#include "field/rings.h"
#include "field/rising.h"
#include "flow/keys.h"
#include "flow/practice_screen.h"
#include "flow/watch.h"
#include "game/game_state.h"
#include "modes/mode_table.h"
#include "modes/progression.h"
#include "modes/records.h"
#include "modes/vanish.h"
#include "ports/ports.h"

namespace {
constexpr int32_t START_CURSOR[2] = {3, 5};  // column, row of the cursor at game start
constexpr int32_t OFF_SCREEN_X = -65535;     // pixels: where old popups are hidden
constexpr int32_t START_RISE_COUNTER = 20;   // frames: no rise animation under way
constexpr int32_t GLOW_FRAMES = 25;          // frames the highlight eases down, 0.5 s
constexpr int32_t CLEAR_COUNTER_MAX = 50;    // frames the clear display climbs to

void ClearGrids() {
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c) {
    TheField.incoming[c] = 0;
    TheField.overflow[c] = 0;
  }
  for (int32_t i = 0; i < FIELD_COLUMNS * FIELD_ROWS; ++i) {
    TheField.panels[i] = 0;
    TheField.marks[i] = 0;
    TheField.holes[i] = 0;
    TheField.links[i] = 0;
  }
}

}  // namespace

// Rise or vanish, never both: nothing rises while rings wait.
void RiseOrVanish() {
  if (PlayKeys.pressed[VK_C_CODE] == 1 && Game.vanishWait < VANISH_WAIT) {
    Game.vanishWait = VANISH_WAIT;
    Vanish(Game.chainCount);
  } else if (Game.vanishWait > VANISH_WAIT) {
    Rise(PlayKeys.pressed[VK_X_CODE]);
  } else if (Game.vanishWait == VANISH_WAIT) {
    Vanish(Game.chainCount);
  }
}

void TakeNewRings() {
  if (DetectRings(Game.chainCount) <= 0) return;
  Game.vanishWait = 0;
  CountPendingChain();
  // The counts cover every ring now waiting, so this is the whole chain's value.
  Game.pendingScore = ChainValue(TheField.ringCount, TheField.cornerCount, TheField.enclosedCount);
  AddScorePopup();
  Game.scoreFlash += Game.pendingScore;
  SendSound(ExplosionSound(Game.chainCount, Game.pendingScore));
}

namespace {
void ClearBookkeeping() {
  const int32_t c = AnnounceModeClear() != 0 ? 1 : Game.clearCounter;
  if (c == 0) {
    Game.clearCounter = 0;
    return;
  }
  // Written again every frame, so the flag is kept whatever ends the game; a practice game
  // marks nothing.
  if (!Practice.playing) MarkModeCleared(Game.mode);
  Game.clearCounter = c + 1 < CLEAR_COUNTER_MAX ? c + 1 : CLEAR_COUNTER_MAX;
}
}  // namespace

const char* ExplosionSound(int32_t chainCount, int32_t pendingScore) {
  if (chainCount > 1) return "play chainbmb from 0";
  if (pendingScore < 3000) return "play bmb1 from 0";
  if (pendingScore < 10000) return "play bmb2 from 0";
  return "play bmb3 from 0";
}

int32_t GlowLevel(int32_t pendingScore, int32_t vanishWait) {
  const int32_t q = pendingScore / 4;
  if (vanishWait >= GLOW_FRAMES) return q;
  const int32_t d = vanishWait - GLOW_FRAMES;
  return ((pendingScore - q) * d * d) / (GLOW_FRAMES * GLOW_FRAMES) + q;
}

void StartGame() {
  // A rise request or a skip left in the play flags by the last frame of the previous
  // game would push a row at once in this game's first frame; every game starts clean.
  for (int32_t k = 0; k < KEY_CODES; ++k) PlayKeys.pressed[k] = 0;
  ResetKeyRepeat();

  ClearGrids();
  TheField.cursorX = START_CURSOR[0];
  TheField.cursorY = START_CURSOR[1];
  // Popups of the last game keep ageing but are hidden far outside the window.
  for (ScorePopup& popup : ScorePopups) popup.x = OFF_SCREEN_X;

  Game.mode = Game.titleSelection;
  Game.speed = GameStartSpeed();
  Game.panel = GameStartPanel();

  RiseState.risePause = 0;
  RiseState.riseCounter = START_RISE_COUNTER;
  RiseState.riseWaited = 0;
  TheField.ringCount = 0;
  TheField.cornerCount = 0;
  TheField.enclosedCount = 0;
  Game.score = 0;
  Game.scoreFlash = 0;
  Game.upline = 0;
  Game.rotationsSinceRise = 0;
  Game.frameCount = 0;
  Game.clearCounter = 0;
  Game.deletes = 0;
  Game.deleteTimes = 0;
  Game.maxScore = 0;
  Game.pendingScore = 0;
  Game.chainCount = 0;
  TheField.nextRow = BLOCK_ROWS;  // the next generator call starts a fresh block

  RowGenerator(Game.panel);
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c)
    TheField.panels[CellIndex(c, FIELD_ROWS - 1)] = TheField.incoming[c];
  RowGenerator(Game.panel);

  SendSound(PlaysFirstTrack(Game.mode) ? "play bgm1 from 0 repeat" : "play bgm2 from 0 repeat");
}

int32_t PlayStep() {
  Game.vanishWait += 1;
  if (Game.frameCount == 0) {
    Game.vanishWait = VANISH_WAIT + 1;  // nothing waits to vanish in a new game
  } else if (Game.frameCount == 1) {
    // Undo a progression step the first frame may have taken from the previous game's
    // rise count, and make the first rise begin now.
    Game.speed = GameStartSpeed();
    Game.panel = GameStartPanel();
    PlayKeys.pressed[VK_X_CODE] = 1;
  }

  RiseOrVanish();              // reads the requests of the previous frame's sample
  SampleKeys(PlayKeys);        // from here on the flags are this frame's
  RepeatHeldArrows(PlayKeys);  // the player's key repeat, if on, before it is recorded
  WatchPlaySampled(PlayKeys);  // recorded, or replaced by a replay's
  MoveAndRotate(PlayKeys.pressed);
  AgeScorePopups();
  AdvanceProgression();
  RotationsForceRise();
  TakeNewRings();

  Game.glowLevel = GlowLevel(Game.pendingScore, Game.vanishWait);
  ComputeLevel();
  Game.frameCount += 1;
  ClearBookkeeping();

  if (PlayKeys.pressed[VK_ESCAPE_CODE] == 1) return -1;
  return CheckGameEnd(Game.vanishWait) != 0 ? 1 : 0;
}
