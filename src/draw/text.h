// Text: one label of a given cell height and fixed advance, and the word-broken
// description box, each one run through the text door.
#pragma once
#include <cstdint>

#include "ports/pixels.h"
#include "ports/text.h"

// A label's style, each a type of its own so that a call names it and a swap does not
// compile. The values are those of the drawing interface: bold only at exactly 1, any
// non-zero underline underlines.
enum LabelWeight : int32_t { WEIGHT_NORMAL = 0, WEIGHT_BOLD = 1 };
enum LabelUnderline : int32_t { NO_UNDERLINE = 0, UNDERLINED = 1 };
enum LabelBackground : int32_t {
  BK_TRANSPARENT = 1,  // only the glyphs are drawn
  BK_OPAQUE = 2,       // the character cells are filled black first
};

// Characters in a label, for callers that centre or right-align it by the fixed advance.
int32_t TextLength(const char* text);
void DrawLabel(Surface& target, int32_t height, int32_t widthDivisor, LabelWeight bold,
               LabelUnderline underline, int32_t x, int32_t y, LabelBackground backgroundMode,
               Colour colour, const char* text);
// The title screen's description box: transparent Shift-JIS text word-broken inside
// the rectangle, cells of height x advance pixels.
void DrawWrappedText(Surface& target, int32_t left, int32_t top, int32_t right, int32_t bottom,
                     int32_t height, int32_t advance, Colour colour, const char* text);

// Texts in the player's language (UTF-8, from Tr): a label, and a box broken at spaces
// (or, in Japanese, between characters), laid out like the Shift-JIS texts above.
void DrawMessage(Surface& target, int32_t height, int32_t widthDivisor, LabelWeight bold,
                 LabelUnderline underline, int32_t x, int32_t y, LabelBackground backgroundMode,
                 Colour colour, const char* text);
void DrawWrappedMessage(Surface& target, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        int32_t height, int32_t advance, Colour colour, const char* text);
// Character cells of a UTF-8 text as the layer lays it out: one for ASCII and half-width
// kana, two for every other character (a double-byte one in Shift-JIS).
int32_t MessageCells(const char* text);
