// PRACTICE: any unlocked mode from a start SPEED and PANEL of the player's choice, played
// by that mode's rules, which changes no record, cleared mark or unlock; and the start
// values every game takes (the mode's own, or the practice's).
#pragma once
#include <cstdint>

#include "game/game_state.h"

constexpr int32_t PRACTICE_MODE = 0, PRACTICE_SPEED = 1, PRACTICE_PANEL = 2, PRACTICE_START = 3,
                  PRACTICE_BACK = 4;
constexpr int32_t PRACTICE_ROWS = 5;
constexpr int32_t PRACTICE_VALUE_MIN = 1, PRACTICE_VALUE_MAX = 100;  // SPEED and PANEL

struct PracticeScreen {
  bool open;                   // the practice choice is shown instead of the title
  int32_t row;                 // chosen row, PRACTICE_*
  int32_t mode;                // the mode to practise, an unlocked one
  int32_t speed;               // its start SPEED, 1..100
  int32_t panel;               // its start PANEL, 1..100
  bool playing;                // the game in progress (or just over) is a practice game
  int32_t rawDown[KEY_CODES];  // the keys as they are, at the last frame
  KeyState keys;               // the screen's own sample (sharing the previous state)
};
extern PracticeScreen Practice;

void OpenPractice();  // from the title: the selected mode, if unlocked, from its own values
// One frame of the open practice choice; true when its game starts now.
bool PracticeFrame();
void ResetPracticeScreen();

// The start SPEED and PANEL of the game in progress: its mode's, or the practice's.
int32_t GameStartSpeed();
int32_t GameStartPanel();
