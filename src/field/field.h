// The one playfield (its record is TheField, a part of the core's record) and where it
// sits on the 360 x 480 screen.
#pragma once
#include <cstdint>

#include "game/field_state.h"
#include "game/game_state.h"  // TheField

// Cell (c, r) has its box at (FIELD_LEFT_X + CELL_PIXELS c, FIELD_TOP_Y + CELL_PIXELS r -
// rise offset).
constexpr int32_t CELL_PIXELS = 30;   // pixels per cell side
constexpr int32_t FIELD_LEFT_X = 75;  // pixels: left edge of column 0
constexpr int32_t FIELD_TOP_Y = 60;   // pixels: top edge of row 0 at rest
constexpr int32_t FIELD_RIGHT_X = FIELD_LEFT_X + CELL_PIXELS * FIELD_COLUMNS;  // 285 pixels
