// Labels and the description box: turns their arguments into one text run laid out by a
// fixed advance and sends it through the text door (no layer plugged in: nothing drawn).
#include "draw/text.h"

#include <cstring>

int32_t TextLength(const char* text) { return static_cast<int32_t>(std::strlen(text)); }

void DrawLabel(Surface& target, int32_t height, int32_t widthDivisor, LabelWeight bold,
               LabelUnderline underline, int32_t x, int32_t y, LabelBackground backgroundMode,
               Colour colour, const char* text) {
  // An empty text draws nothing, not even its black cells. No screen passes a size of 0,
  // but a zero divisor must not divide.
  if (text == nullptr || text[0] == '\0' || height <= 0 || widthDivisor <= 0) return;
  TextRun run{};
  run.height = height;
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
  SendTextRun(target, run);
}

void DrawWrappedText(Surface& target, int32_t left, int32_t top, int32_t right, int32_t bottom,
                     int32_t height, int32_t advance, Colour colour, const char* text) {
  if (text == nullptr || text[0] == '\0') return;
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
  SendTextRun(target, run);
}
