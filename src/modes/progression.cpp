// How SPEED and PANEL grow as rows rise, LEVEL, each mode's goal and each mode's end,
// each run once per play frame in the play step's order.
#include "modes/progression.h"

#include "field/field.h"
#include "game/game_state.h"
#include "modes/mode_table.h"
#include "ports/ports.h"

namespace {

constexpr int32_t COMMON_CAP = 100;        // common growth stops at 100
constexpr int32_t ENDLESS_CAP = 80;        // ENDLESS never goes beyond SPEED/PANEL 80
constexpr int32_t FULL_SPEED_CAP = 200;    // FULL's second SPEED growth stops at 200
constexpr int32_t BRAIN_TIMED_RISE = 150;  // BRAIN ATTACK rises by time only from rise 150
constexpr int32_t ULTIMATE_HOLD = 100;     // ULTIMATE holds 99 from this rise...
constexpr int32_t ULTIMATE_TOP = 150;      // ...and reaches 100 at this rise
constexpr int32_t LINE_GOAL = 100;         // 100LINE ATTACK: rises to clear and end

bool IsMultiple(int32_t r, int32_t period) { return period != 0 && r % period == 0; }

// The mode's own rule, applied after the common growth.
void ApplyModeRule(int32_t r, int32_t& s, int32_t& p) {
  switch (Game.mode) {
    case MODE_ENDLESS:
      if (s > ENDLESS_CAP) s = ENDLESS_CAP;
      if (p > ENDLESS_CAP) p = ENDLESS_CAP;
      break;
    case MODE_PANEL_ATTACK:
      if (p != 100) s = 1;
      break;
    case MODE_SPEED_ATTACK:
      if (s != 100) p = 1;
      break;
    case MODE_BRAIN:
      if (r < BRAIN_TIMED_RISE) s = 0;
      break;
    case MODE_FULL:
      if (IsMultiple(r, ModeTable[MODE_FULL].speedPeriod) && s < FULL_SPEED_CAP) ++s;
      break;
    case MODE_ULTIMATE:
      if (r >= ULTIMATE_HOLD && r < ULTIMATE_TOP) s = p = 99;
      if (r >= ULTIMATE_TOP) s = p = 100;
      break;
    default:
      break;
  }
}

bool GoalMet() {
  switch (Game.mode) {
    case MODE_ENDLESS:
      return Game.score >= 10000;
    case MODE_3MIN:
      return Game.score >= 5000;
    case MODE_100LINE:
      return Game.upline == LINE_GOAL;
    case MODE_PANEL_ATTACK:
      return Game.panel >= 100;
    case MODE_SPEED_ATTACK:
      return Game.speed == 80;
    case MODE_BRAIN:
      return Game.panel == 100;
    case MODE_BIGRING:
      return Game.score >= 30000;
    case MODE_FULL:
      return Game.score >= FULL_GOAL;
    case MODE_ULTIMATE:
      return Game.level == 100;
    default:
      return false;
  }
}

}  // namespace

// The rise count moves by at most one per frame, so one step per new rise count. The
// count of the previous game is kept: a game that follows one ended at a non-zero count
// takes one step on its first frame, which its second frame undoes.
void AdvanceProgression() {
  const int32_t r = Game.upline;
  if (r == lastProgressRise) return;
  const ModeRow& row = ModeTable[Game.mode];
  int32_t s = Game.speed;
  int32_t p = Game.panel;
  if (IsMultiple(r, row.speedPeriod) && s < COMMON_CAP) ++s;
  if (IsMultiple(r, row.panelPeriod) && p < COMMON_CAP) ++p;
  ApplyModeRule(r, s, p);
  Game.speed = s;
  Game.panel = p;
  lastProgressRise = r;
}

void ComputeLevel() { Game.level = (Game.speed + Game.panel) / 2; }

// A mode is cleared at most once per game: the play step starts clearCounter on a 1.
int32_t AnnounceModeClear() {
  if (Game.clearCounter != 0) return 0;
  if (!GoalMet()) return 0;
  SendSound("play clear from 0");
  return 1;
}

void RotationsForceRise() {
  const int32_t n = ModeTable[Game.mode].rotationsPerRise;
  if (n == 0 || Game.rotationsSinceRise < n) return;
  if (Game.vanishWait > VANISH_WAIT) {
    PlayKeys.pressed[VK_X_CODE] = 1;  // read by the next frame's rise
    Game.rotationsSinceRise = 0;
  } else {
    Game.rotationsSinceRise = n;
  }
}

// The time limit waits until the last detected ring has vanished and been scored.
int32_t CheckGameEnd(int32_t vanishWait) {
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c)
    if (TheField.overflow[c] == 1) return 1;
  switch (Game.mode) {
    case MODE_3MIN:
      return Game.frameCount >= ModeTable[MODE_3MIN].timeLimit && vanishWait > VANISH_WAIT;
    case MODE_100LINE:
      return Game.upline == LINE_GOAL;
    case MODE_FULL:
      return Game.score >= FULL_GOAL;
    default:
      return 0;
  }
}
