// Starting a game and one frame of it.
#pragma once
#include <cstdint>

#include "modes/mode_table.h"  // PlaysFirstTrack

void StartGame();
int32_t PlayStep();  // 0 go on, 1 game over (results), -1 abandoned with Escape

// Two steps of a play frame, also run by the lessons of HOW TO PLAY: the rise or the vanish
// that the previous frame's C and X requests (in PlayKeys) ask for, and the rings found
// after the cursor's turn, with their counts, value, popup and sound.
void RiseOrVanish();
void TakeNewRings();

// The sound of a ring detection: the first one after a vanish by the chain's value,
// any later one before the vanish the chain sound.
const char* ExplosionSound(int32_t chainCount, int32_t pendingScore);
// Highlight of the waiting chain: the full value on the detection frame, easing down a
// parabola to a quarter of it over 25 frames.
int32_t GlowLevel(int32_t pendingScore, int32_t vanishWait);
