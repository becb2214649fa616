// Storage and program-start values of the game-wide state and the key snapshots.
#include "game/game_state.h"

namespace {
// Everything 0 but the two values that mean "nothing yet": no rings waiting, and the
// title highlight already at rest.
constexpr GameState GAME_START = [] {
  GameState g{};
  g.vanishWait = VANISH_WAIT;
  g.titleSinceChange = TITLE_EASE_FRAMES;
  return g;
}();
}  // namespace

// Constant-initialised, so the values hold before main() runs.
GameState Game = GAME_START;
KeyState TitleKeys = {};
KeyState PlayKeys = {};
KeyState ResultsKeys = {};
KeyState PauseKeys = {};
int32_t PreviousKeys[KEY_CODES] = {};

void ResetGameState() {
  Game = GAME_START;
  TitleKeys = KeyState{};
  PlayKeys = KeyState{};
  ResultsKeys = KeyState{};
  PauseKeys = KeyState{};
  for (int32_t& k : PreviousKeys) k = 0;
}
