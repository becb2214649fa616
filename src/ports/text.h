// The text door: a run of text laid out by a fixed advance, drawn into a surface by the
// text layer the platform (or a test) plugs in.
#pragma once
#include <cstdint>

#include "ports/pixels.h"

// What the text layer is asked to draw: bytes laid out by a fixed advance, the first
// line's cell top at y; CR LF starts a new line; clipped to the clip box.
struct TextRun {
  int32_t height;     // cell height (line height), pixels
  int32_t advance;    // pixels per single-byte character; double-byte ones take two
  int32_t bold;       // 1 = weight 700
  int32_t underline;  // non-zero = underlined in the text colour
  int32_t x, y;       // top-left of the first character cell
  int32_t opaque;     // 1 = fill each character cell with black before the glyph
  int32_t wordBreak;  // 1 = also break lines at the clip box's right edge (Shift-JIS)
  int32_t clipLeft, clipTop, clipRight, clipBottom;  // exclusive right/bottom
  Colour colour;                                     // text colour
  const char* text;  // zero-terminated bytes (ASCII, or Shift-JIS in the box)
  int32_t utf8;      // 1 = text is UTF-8 (a catalogue's), laid out as its Shift-JIS form
};
using TextLayer = void (*)(Surface& target, const TextRun& run);
void SetTextLayer(TextLayer layer);  // nullptr: text draws nothing
void SendTextRun(Surface& target, const TextRun& run);
