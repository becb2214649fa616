// The vanish of the chain waiting on the field: the marks go, the chain's value goes
// to SCORE (off it where the mode makes small chains cost points) and into the statistics.
#include "modes/vanish.h"

#include "field/field.h"
#include "field/rising.h"
#include "game/game_state.h"
#include "modes/mode_table.h"
#include "ports/ports.h"

int32_t ChainValue(int32_t ringCount, int32_t cornerCount, int32_t enclosedCount) {
  return (cornerCount + 3 * enclosedCount) * (ringCount - 4) * 10;
}

void Vanish(int32_t& chainCount) {
  Field& f = TheField;
  // Marked cells already hold no panel; panels rotated in after the marking stay.
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c) {
    for (int32_t r = 0; r < ACTIVE_ROWS; ++r) {
      const int32_t i = CellIndex(c, r);
      f.marks[i] = 0;
      f.holes[i] = 0;
      f.links[i] = 0;
    }
  }
  const int32_t value = ChainValue(f.ringCount, f.cornerCount, f.enclosedCount);
  if (ChainCostsPoints(Game.mode, value))
    Game.score -= value;
  else
    Game.score += value;
  if (Game.score < 0) Game.score = 0;
  if (Game.score > SCORE_LIMIT) Game.score = SCORE_LIMIT;
  if (value > Game.maxScore) Game.maxScore = value;
  Game.deletes += f.ringCount + f.enclosedCount;  // panels gone; holes do not count
  ++Game.deleteTimes;

  chainCount = 0;
  f.ringCount = 0;
  f.cornerCount = 0;
  f.enclosedCount = 0;
  Game.pendingScore = 0;
  // A vanish during the pause restarts it; one during a rise animation lets it finish.
  if (RiseState.riseWaited < RiseState.risePause) RiseState.riseWaited = 0;
  SendSound("play vanish from 0");
}
