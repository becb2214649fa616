// The line under "PAUSE" that says how to go on and how to abandon the game, in the
// player's language, naming the controller's buttons too while one is connected.
#include "draw/screens.h"
#include "draw/text.h"
#include "field/field.h"
#include "ports/ports.h"

namespace {
constexpr Colour HINT_COLOUR{176, 176, 192};
constexpr int32_t HINT_HEIGHT = 12;  // pixels: 6 a character cell
// Just below the label, inside the two rows it stands on, so no field row is covered.
constexpr int32_t HINT_TOP = FIELD_TOP_Y + CELL_PIXELS * ACTIVE_ROWS / 2 + 17;  // pixels
}  // namespace

const char* PauseHintText() {
  return ControllerConnected() ? Tr("P, Start: continue   Esc, Back: abandon the game")
                               : Tr("P: continue   Esc: abandon the game");
}

void DrawPauseHints(Surface& target) {
  const char* text = PauseHintText();
  const int32_t width = MessageCells(text) * (HINT_HEIGHT / 2);
  DrawMessage(target, HINT_HEIGHT, 2, WEIGHT_NORMAL, NO_UNDERLINE, (SCREEN_WIDTH - width) / 2,
              HINT_TOP, BK_OPAQUE, HINT_COLOUR, text);
}
