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
// Its state is Practice (game/game_state.h).

void OpenPractice();  // from the title: the selected mode, if unlocked, from its own values
// One frame of the open practice choice; true when its game starts now.
bool PracticeFrame();

// The start SPEED and PANEL of the game in progress: its mode's, or the practice's.
int32_t GameStartSpeed();
int32_t GameStartPanel();
