// HOW TO PLAY on the screen: a lesson's header and caption over its field, drawn with the
// play screen's own field drawing and popups, the marked cell of the first lesson, the
// score formula with the chain's numbers, "GAME OVER" when the lesson's game ends; and the
// page of every key and button and each mode's goal.
#include <cstdio>

#include "draw/field_draw.h"
#include "draw/screens.h"
#include "draw/text.h"
#include "field/field.h"
#include "flow/frame_loop.h"
#include "flow/how_to_play.h"
#include "ports/ports.h"

namespace {
constexpr Colour HEADER_COLOUR{192, 208, 224};
constexpr Colour STATUS_COLOUR{176, 176, 192};
constexpr Colour CAPTION_COLOUR{128, 255, 144};
constexpr Colour FORMULA_COLOUR{208, 160, 16};
constexpr Colour TARGET_COLOUR{255, 224, 64};
constexpr Colour OVER_COLOUR{255, 64, 48};
constexpr Colour KEYS_COLOUR{176, 255, 160};

constexpr int32_t HEADER_HEIGHT = 12;    // pixels: 6 a character cell
constexpr int32_t CAPTION_TOP = 18;      // pixels: three 14-pixel lines end at the field
constexpr int32_t CAPTION_LEFT = 8;      // pixels, and as far from the right edge
constexpr int32_t FORMULA_TOP = 451;     // pixels: two 14-pixel lines below the field
constexpr int32_t TARGET_THICKNESS = 2;  // pixels of the marked cell's frame
constexpr int32_t OVER_HEIGHT = 32;      // pixels: "GAME OVER", as large as "PAUSE"

// The page of keys: each line a text of the catalogue, in this order.
constexpr const char* KEY_LINES[] = {
    TR_NOOP("Arrow keys, D-pad, left stick: move the cursor"),
    TR_NOOP("Z, A: turn the four cells under the cursor"),
    TR_NOOP("X, B: raise the field by one row now"),
    TR_NOOP("C, X, Y: make waiting rings vanish now"),
    TR_NOOP("P, Pause, Start: pause the game, and go on"),
    TR_NOOP("Esc, Back: abandon the game"),
    TR_NOOP("Title: Up, Down choose a mode; Z, A start it"),
    TR_NOOP("Title: F1, H, Y how to play; R the best replay"),
    TR_NOOP("F11, Alt+Enter: fullscreen"),
};
constexpr const char* GOAL_LINES[] = {
    TR_NOOP("ENDLESS: 10000 points clear it; it ends at game over"),
    TR_NOOP("3MIN ATTACK: 5000 points clear it; it ends in 3 minutes"),
    TR_NOOP("100LINE ATTACK: 100 lines clear it and end it"),
    TR_NOOP("PANEL ATTACK: starts at PANEL 80; PANEL 100 clears it"),
    TR_NOOP("SPEED ATTACK: starts at SPEED 50; SPEED 80 clears it"),
    TR_NOOP("BRAIN ATTACK: rises every 5 turns; PANEL 100 clears it"),
    TR_NOOP("BIGRING: vanishes under 3000 cost points; 30000 clear it"),
    TR_NOOP("FULL: full rows; 100000 points clear it and end it"),
    TR_NOOP("ULTIMATE: starts at SPEED 80, PANEL 80; LEVEL 100 clears it"),
    TR_NOOP("Every game also ends when a panel is pushed out of the top."),
};
constexpr int32_t KEY_LINE_COUNT = sizeof KEY_LINES / sizeof KEY_LINES[0];
constexpr int32_t GOAL_LINE_COUNT = sizeof GOAL_LINES / sizeof GOAL_LINES[0];
constexpr int32_t KEYS_LINE_PIXELS = 16;  // pixels from one line of the page to the next

void Header(Surface& target, const char* status) {
  char title[96];
  if (Lessons.page == KEYS_PAGE)
    std::snprintf(title, sizeof title, "%s", Tr("HOW TO PLAY"));
  else
    std::snprintf(title, sizeof title, "%s %d/%d", Tr("HOW TO PLAY"), Lessons.page + 1,
                  LESSON_COUNT);
  DrawMessage(target, HEADER_HEIGHT, 2, WEIGHT_BOLD, NO_UNDERLINE, 4, 3, BK_TRANSPARENT,
              HEADER_COLOUR, title);
  DrawMessage(target, HEADER_HEIGHT, 2, WEIGHT_NORMAL, NO_UNDERLINE,
              SCREEN_WIDTH - 4 - MessageCells(status) * (HEADER_HEIGHT / 2), 3, BK_TRANSPARENT,
              STATUS_COLOUR, status);
}

void TargetFrame(Surface& target, int32_t c, int32_t r, int32_t offset) {
  const int32_t left = FIELD_LEFT_X + CELL_PIXELS * c, top = FIELD_TOP_Y + CELL_PIXELS * r - offset;
  const int32_t right = left + CELL_PIXELS, bottom = top + CELL_PIXELS, t = TARGET_THICKNESS;
  FillRect(target, left, top, right, top + t, TARGET_COLOUR);
  FillRect(target, left, bottom - t, right, bottom, TARGET_COLOUR);
  FillRect(target, left, top, left + t, bottom, TARGET_COLOUR);
  FillRect(target, right - t, top, right, bottom, TARGET_COLOUR);
}

void Formula(Surface& target) {
  const LessonState& l = Lessons;
  if (l.chainRings == 0) return;
  DrawMessage(target, 14, 2, WEIGHT_NORMAL, NO_UNDERLINE, CAPTION_LEFT, FORMULA_TOP, BK_TRANSPARENT,
              FORMULA_COLOUR, Tr("(corners + 3 x enclosed) x (ring panels - 4) x 10"));
  char numbers[96];
  std::snprintf(numbers, sizeof numbers, "= (%d + 3 x %d) x (%d - 4) x 10 = %d", l.chainCorners,
                l.chainEnclosed, l.chainRings, l.chainValue);
  DrawLabel(target, 14, 2, WEIGHT_NORMAL, NO_UNDERLINE, CAPTION_LEFT, FORMULA_TOP + 14,
            BK_TRANSPARENT, FORMULA_COLOUR, numbers);
}

void PaintKeysPage(Surface& target) {
  Header(target, Tr("Z, Esc: back to the title"));
  int32_t y = 24;
  for (int32_t i = 0; i < KEY_LINE_COUNT; ++i, y += KEYS_LINE_PIXELS)
    DrawMessage(target, 12, 2, WEIGHT_NORMAL, NO_UNDERLINE, 6, y, BK_TRANSPARENT, KEYS_COLOUR,
                Tr(KEY_LINES[i]));
  y += KEYS_LINE_PIXELS;
  for (int32_t i = 0; i < GOAL_LINE_COUNT; ++i, y += KEYS_LINE_PIXELS)
    DrawMessage(target, 12, 2, WEIGHT_NORMAL, NO_UNDERLINE, 6, y, BK_TRANSPARENT, CAPTION_COLOUR,
                Tr(GOAL_LINES[i]));
}
}  // namespace

const char* LessonStatusText() {
  switch (Lessons.phase) {
    case LESSON_SHOWING:
      return Tr("The solution   Z: next   Esc: title");
    case LESSON_DONE:
      return Lessons.shown ? Tr("Z: next   Esc: title") : Tr("Well done!   Z: next   Esc: title");
    default:
      return Tr("Esc: title");
  }
}

int32_t KeysPageLines(const char** lines, int32_t max) {
  int32_t n = 0;
  for (int32_t i = 0; i < KEY_LINE_COUNT && n < max; ++i) lines[n++] = KEY_LINES[i];
  for (int32_t i = 0; i < GOAL_LINE_COUNT && n < max; ++i) lines[n++] = GOAL_LINES[i];
  return n;
}

void PaintHowToPlay(Surface& target) {
  if (Lessons.page == KEYS_PAGE) {
    PaintKeysPage(target);
    return;
  }
  const LessonPlan& plan = LessonPlans[Lessons.page];
  const int32_t offset = RiseOffset();
  DrawRotationFlash(target, offset);
  DrawGridLines(target, offset, 0);
  DrawField(target, offset);
  if (plan.targetX >= 0) TargetFrame(target, plan.targetX, plan.targetY, offset);
  DrawScorePopups(target);
  Header(target, LessonStatusText());
  DrawWrappedMessage(target, CAPTION_LEFT, CAPTION_TOP, SCREEN_WIDTH - CAPTION_LEFT, FIELD_TOP_Y,
                     14, 7, CAPTION_COLOUR, Tr(plan.caption));
  Formula(target);
  if (Lessons.over) {
    const char* text = "GAME OVER";
    const int32_t width = TextLength(text) * (OVER_HEIGHT / 2);
    DrawLabel(target, OVER_HEIGHT, 2, WEIGHT_BOLD, NO_UNDERLINE,
              FIELD_LEFT_X + (FIELD_RIGHT_X - FIELD_LEFT_X - width) / 2,
              FIELD_TOP_Y + (CELL_PIXELS * ACTIVE_ROWS - OVER_HEIGHT) / 2, BK_OPAQUE, OVER_COLOUR,
              text);
  }
}
