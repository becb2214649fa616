// SPEED and PANEL growth with the rows risen, the goals and the end tests of the modes.
#pragma once
#include <cstdint>

#include "game/game_state.h"  // lastProgressRise

// FULL's goal and its end, and the score below which a FULL game sets no record.
constexpr int32_t FULL_GOAL = 100000;      // points
constexpr int32_t TIME_LIMIT_3MIN = 9000;  // frames, 3 minutes: 3MIN ATTACK's clock

void AdvanceProgression();
void ComputeLevel();                       // LEVEL = (SPEED + PANEL) / 2, once per play frame
int32_t CheckModeClear();                  // 1 once per game when the goal is first met
int32_t CheckGameEnd(int32_t vanishWait);  // 1 when the game is over
