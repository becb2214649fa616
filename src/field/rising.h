// The row generator and rising: SPEED to the pause between pushes, the six-row blocks
// built from PANEL, the rise animation and the push itself.
#pragma once
#include <cstdint>

#include "game/game_state.h"  // RiseState

int32_t SpeedCurve(int32_t speed);  // 1/64 frame between pushes; outside 1..200 one never reached
void RowGenerator(int32_t panel);   // fills TheField.incoming
void Rise(int32_t force);           // one frame of rising; force = manual-rise request
void PushRow();

// The steps of building one six-row block into TheField.block (RowGenerator uses them
// when its block is used up); each draw takes the next RandomNext() number.
int32_t BlockFlips(int32_t panel);  // panels added (> 0) or removed (< 0) per half
int32_t BlockSwaps(int32_t panel);  // same-colour exchanges after the flips
void LayBasePattern();              // opposite checkerboards in the two halves
void FlipBlockCells(int32_t flip);
void SwapBlockCells(int32_t swaps);
void BuildBlock(int32_t panel);  // all three steps for this PANEL
