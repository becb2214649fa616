// The REPLAYS screen: its heading, one line for each listed replay (mode, SCORE, length,
// date and time, best or practice; damaged and newer files say so), the chosen line's bar
// and the keys.
#pragma once
#include <cstdint>

#include "ports/pixels.h"

constexpr int32_t BROWSER_TOP = 56;          // pixels: top of the first line's band
constexpr int32_t BROWSER_ROW_PIXELS = 20;   // pixels from one line to the next
constexpr int32_t BROWSER_TEXT_HEIGHT = 14;  // pixels: a line's cell height, 7 a character
constexpr int32_t BROWSER_TEXT_LEFT = 12;    // pixels: left edge of the lines' texts
constexpr Colour BROWSER_BAR{80, 48, 64};    // the chosen line's band
constexpr Colour BROWSER_BAND{0, 0, 0};      // every other line's band

void PaintBrowser(Surface& target);
