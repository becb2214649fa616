// The REPLAYS screen over the title's grid: each line on a black band (the chosen one on a
// coloured bar) in fixed-advance columns, so the scores and times stand in columns; the
// lines scroll with the choice. Only the browser's record is read.
#include "draw/browser_draw.h"

#include <cstdio>

#include "draw/field_draw.h"
#include "draw/text.h"
#include "flow/browser.h"
#include "modes/mode_table.h"
#include "ports/ports.h"

namespace {

constexpr Colour HEADING_COLOUR{192, 208, 224};
constexpr Colour LINE_COLOUR{176, 176, 192};
constexpr Colour CHOSEN_COLOUR{255, 255, 255};
constexpr Colour BEST_COLOUR{176, 255, 160};
constexpr Colour PRACTICE_COLOUR{128, 176, 255};
constexpr Colour BROKEN_COLOUR{255, 80, 64};
constexpr Colour HINT_COLOUR{128, 128, 128};
constexpr int32_t FRAMES_PER_SECOND = 50;
constexpr int32_t HEADING_HEIGHT = 32;  // pixels, 16 a character
constexpr int32_t HINT_HEIGHT = 12;     // pixels, 6 a character
constexpr int32_t HINT_TOP = 446;       // pixels: the first key line
constexpr int32_t STAMP_COLUMN = 28;    // character cells before the date and time
constexpr int32_t TAG_COLUMN = 40;      // character cells before the best / practice mark

// Every text of the screen may hold the player's language (UTF-8 from Tr).
void Text(Surface& target, int32_t height, int32_t x, int32_t y, Colour colour, const char* text) {
  DrawMessage(target, height, 2, WEIGHT_NORMAL, NO_UNDERLINE, x, y, BK_TRANSPARENT, colour, text);
}

// "12-19 03:44", or blanks when the file's time is not known.
void StampText(const FileStamp& s, char (&text)[16]) {
  if (s.year == 0)
    std::snprintf(text, sizeof text, "%11s", "");
  else
    std::snprintf(text, sizeof text, "%02d-%02d %02d:%02d", s.month, s.day, s.hour, s.minute);
}

void DrawBrowserLine(Surface& target, const BrowserLine& line, int32_t y, bool chosen,
                     bool removing) {
  char stamp[16];
  StampText(line.stamp, stamp);
  char text[96];
  Colour colour = chosen ? CHOSEN_COLOUR : LINE_COLOUR;
  if (line.status == LINE_PLAYABLE) {
    const int32_t seconds = line.frames / FRAMES_PER_SECOND;
    std::snprintf(text, sizeof text, "%-14s %06d %02d:%02d %s", ModeTable[line.mode].name,
                  line.score, seconds / 60, seconds % 60, stamp);
  } else {
    // Padded by character cells, so the time stands in its column in any language.
    const char* what = line.status == LINE_NEWER ? Tr("newer version") : Tr("damaged");
    int32_t pad = STAMP_COLUMN - MessageCells(what);
    if (pad < 1) pad = 1;
    std::snprintf(text, sizeof text, "%s%*s%s", what, pad, "", stamp);
    colour = BROKEN_COLOUR;
  }
  if (removing) colour = BROKEN_COLOUR;
  Text(target, BROWSER_TEXT_HEIGHT, BROWSER_TEXT_LEFT, y, colour, text);
  const int32_t tagX = BROWSER_TEXT_LEFT + TAG_COLUMN * (BROWSER_TEXT_HEIGHT / 2);
  if (line.best != 0)
    Text(target, BROWSER_TEXT_HEIGHT, tagX, y, BEST_COLOUR, Tr("best"));
  else if (line.practice != 0)
    Text(target, BROWSER_TEXT_HEIGHT, tagX, y, PRACTICE_COLOUR, Tr("practice"));
}

}  // namespace

void PaintBrowser(Surface& target) {
  DrawGridLines(target, 0, 0);
  const char* heading = Tr("REPLAYS");
  DrawMessage(target, HEADING_HEIGHT, 2, WEIGHT_BOLD, NO_UNDERLINE,
              SCREEN_WIDTH - 8 - MessageCells(heading) * (HEADING_HEIGHT / 2), 10, BK_OPAQUE,
              HEADING_COLOUR, heading);
  const ReplayBrowser& b = Browser;
  if (b.count == 0) {
    FillRect(target, 0, BROWSER_TOP, SCREEN_WIDTH, BROWSER_TOP + BROWSER_ROW_PIXELS, BROWSER_BAND);
    Text(target, BROWSER_TEXT_HEIGHT, BROWSER_TEXT_LEFT, BROWSER_TOP + 3, LINE_COLOUR,
         Tr("No replays yet: every game is recorded."));
  } else {
    char where[32];
    std::snprintf(where, sizeof where, "%d / %d", b.chosen + 1, b.count);
    DrawLabel(target, HINT_HEIGHT, 2, WEIGHT_NORMAL, NO_UNDERLINE, BROWSER_TEXT_LEFT, 30, BK_OPAQUE,
              HINT_COLOUR, where);
  }
  for (int32_t row = 0; row < BROWSER_ROWS && b.top + row < b.count; ++row) {
    const int32_t i = b.top + row;
    const int32_t y = BROWSER_TOP + row * BROWSER_ROW_PIXELS;
    FillRect(target, 0, y, SCREEN_WIDTH, y + BROWSER_ROW_PIXELS,
             i == b.chosen ? BROWSER_BAR : BROWSER_BAND);
    DrawBrowserLine(target, b.lines[i], y + 3, i == b.chosen, i == b.removing);
  }
  FillRect(target, 0, HINT_TOP - 2, SCREEN_WIDTH, SCREEN_HEIGHT, BROWSER_BAND);
  const bool asking = b.removing >= 0;
  Text(target, HINT_HEIGHT, BROWSER_TEXT_LEFT, HINT_TOP, asking ? BROKEN_COLOUR : HINT_COLOUR,
       asking ? Tr("Delete again: remove this replay") : Tr("Up/Down choose   Z play"));
  Text(target, HINT_HEIGHT, BROWSER_TEXT_LEFT, HINT_TOP + HINT_HEIGHT + 4, HINT_COLOUR,
       Tr("Delete remove   Escape back"));
}
