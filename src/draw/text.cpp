// Labels and the description box: turns their arguments into one text run laid out by a
// fixed advance and sends it through the text door (no layer plugged in: nothing drawn).
#include "draw/text.h"

#include <cstring>

// The four public draw calls are thin fronts over two builders, one for labels and one for
// word-broken boxes, and differ within each pair only in the utf8 flag: 0 for the Shift-JIS texts,
// 1 for the translated ones. Both builders return early on null or empty text, and the run carries
// the caller's pointer rather than a copy. Callers measure before drawing: TextLength counts
// bytes, MessageCells counts cells of UTF-8 text.
int32_t TextLength(const char* text) { return static_cast<int32_t>(std::strlen(text)); }

namespace {
void DrawLabelRun(Surface& target, int32_t height, int32_t widthDivisor, LabelWeight bold,
                  LabelUnderline underline, int32_t x, int32_t y, LabelBackground backgroundMode,
                  Colour colour, const char* text, int32_t utf8) {
  // An empty text draws nothing, not even its black cells. No screen passes a size of 0,
  // but a zero divisor must not divide.
  if (text == nullptr || text[0] == '\0' || height <= 0 || widthDivisor <= 0) return;
  TextRun run{};
  run.height = height;
  // Whole-pixel division: height 16 with divisor 3 advances 5 pixels. Callers that centre or
  // right-align must multiply by this same rounded advance.
  run.advance = height / widthDivisor;
  run.bold = bold == 1 ? 1 : 0;
  run.underline = underline != 0 ? 1 : 0;
  run.x = x;
  run.y = y;
  run.opaque = backgroundMode == BK_OPAQUE ? 1 : 0;
  run.wordBreak = 0;
  run.clipLeft = x;  // the label's rectangle is (x, y)..(360, 480)
  run.clipTop = y;
  run.clipRight = SCREEN_WIDTH;
  run.clipBottom = SCREEN_HEIGHT;
  run.colour = colour;
  run.text = text;
  run.utf8 = utf8;
  SendTextRun(target, run);
}

void DrawWrappedRun(Surface& target, int32_t left, int32_t top, int32_t right, int32_t bottom,
                    int32_t height, int32_t advance, Colour colour, const char* text,
                    int32_t utf8) {
  if (text == nullptr || text[0] == '\0') return;
  // Zeroing leaves bold, underline and opaque at 0, so box text is plain and keeps the fill
  // beneath it.
  TextRun run{};
  run.height = height;
  run.advance = advance;
  run.x = left;
  run.y = top;
  run.wordBreak = 1;
  run.clipLeft = left;
  run.clipTop = top;
  run.clipRight = right;
  run.clipBottom = bottom;
  run.colour = colour;
  run.text = text;
  run.utf8 = utf8;
  SendTextRun(target, run);
}
}  // namespace

void DrawLabel(Surface& target, int32_t height, int32_t widthDivisor, LabelWeight bold,
               LabelUnderline underline, int32_t x, int32_t y, LabelBackground backgroundMode,
               Colour colour, const char* text) {
  DrawLabelRun(target, height, widthDivisor, bold, underline, x, y, backgroundMode, colour, text,
               0);
}

void DrawWrappedText(Surface& target, int32_t left, int32_t top, int32_t right, int32_t bottom,
                     int32_t height, int32_t advance, Colour colour, const char* text) {
  DrawWrappedRun(target, left, top, right, bottom, height, advance, colour, text, 0);
}

void DrawMessage(Surface& target, int32_t height, int32_t widthDivisor, LabelWeight bold,
                 LabelUnderline underline, int32_t x, int32_t y, LabelBackground backgroundMode,
                 Colour colour, const char* text) {
  DrawLabelRun(target, height, widthDivisor, bold, underline, x, y, backgroundMode, colour, text,
               1);
}

void DrawWrappedMessage(Surface& target, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        int32_t height, int32_t advance, Colour colour, const char* text) {
  DrawWrappedRun(target, left, top, right, bottom, height, advance, colour, text, 1);
}

// Unlike the draw calls, this needs a non-null text; an empty one gives 0.
int32_t MessageCells(const char* text) {
  int32_t cells = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  for (int32_t i = 0; p[i] != 0;) {
    uint32_t code = p[i];
    int32_t length = 1;
    // Tested from the highest lead byte down, since 0xF0 would also pass the lower tests.
    if (code >= 0xF0) {
      length = 4;
      code &= 0x07;
    } else if (code >= 0xE0) {
      length = 3;
      code &= 0x0F;
    } else if (code >= 0xC0) {
      length = 2;
      code &= 0x1F;
    }
    // Each continuation byte adds six bits: EF BD B1 becomes 0xFF71, one cell, while E3 81 82
    // becomes 0x3042, two.
    for (int32_t k = 1; k < length && p[i + k] != 0; ++k) code = (code << 6) | (p[i + k] & 0x3F);
    // Stepping byte by byte stops at the terminator, so a sequence cut short cannot carry i past
    // the end.
    for (int32_t k = 0; k < length && p[i] != 0; ++k) ++i;
    cells += code < 0x80 || (code >= 0xFF61 && code <= 0xFF9F) ? 1 : 2;
  }
  return cells;
}
