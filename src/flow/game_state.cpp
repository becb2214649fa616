// Storage and program-start values of the game-wide state and the key snapshots.
#include "flow/game_state.h"

GameState Game;
KeyState TitleKeys;
KeyState PlayKeys;
KeyState ResultsKeys;
int32_t PreviousKeys[KEY_CODES];

void ResetGameState() {
  Game = GameState{};
  Game.vanishWait = VANISH_WAIT;
  Game.titleSinceChange = TITLE_EASE_FRAMES;
  TitleKeys = KeyState{};
  PlayKeys = KeyState{};
  ResultsKeys = KeyState{};
  for (int32_t& k : PreviousKeys) k = 0;
}

namespace {
struct GameStart {
  GameStart() { ResetGameState(); }
} gameStart;
}  // namespace
