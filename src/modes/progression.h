// SPEED and PANEL growth with the rows risen, the goals and the end tests of the modes.
#pragma once
#include <cstdint>

#include "game/game_state.h"   // lastProgressRise
#include "modes/mode_table.h"  // FULL_GOAL, TIME_LIMIT_3MIN

void AdvanceProgression();
void ComputeLevel();  // LEVEL = (SPEED + PANEL) / 2, once per play frame
// 1 once per game when the goal is first met, and then it plays the clear sound.
int32_t AnnounceModeClear();
// Forced rises by rotations (BRAIN ATTACK): the rise request goes into the play pair's
// presses for the next frame, held back while rings wait.
void RotationsForceRise();
int32_t CheckGameEnd(int32_t vanishWait);  // 1 when the game is over
