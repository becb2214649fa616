// The mark of a watched replay: REPLAY and the viewer's keys down the strip left of the
// field, on every screen of a recorded game, so that a replay is never taken for a live game.
#pragma once
#include <cstdint>

#include "ports/pixels.h"

constexpr int32_t REPLAY_LABEL_LEFT = 3;     // pixels: left edge of the label's texts
constexpr int32_t REPLAY_LABEL_TOP = 330;    // pixels: top of REPLAY
constexpr int32_t REPLAY_LABEL_HEIGHT = 16;  // pixels: REPLAY's cell height, 8 a character
constexpr int32_t REPLAY_KEYS_HEIGHT = 12;   // pixels: each key line, 6 a character
constexpr int32_t REPLAY_KEY_LINES = 3;      // Esc, P and F
constexpr Colour REPLAY_LABEL_COLOUR{255, 112, 80};
constexpr Colour REPLAY_KEYS_COLOUR{176, 176, 176};

// Draws the mark when the game on the screen is a recorded one; a live game's picture
// is left as it is.
void DrawReplayLabel(Surface& target);
