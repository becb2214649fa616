// The cursor's moves by the arrow keys and the half turn of the four cells under it
// by 'Z': the only way the player changes the field.
#include "field/cursor.h"

#include "field/field.h"
#include "game/game_state.h"
#include "ports/ports.h"

namespace {

constexpr int32_t CURSOR_COLUMNS = FIELD_COLUMNS - 1;  // left column 0..5
constexpr int32_t CURSOR_ROWS = ACTIVE_ROWS - 1;       // upper row 0..10: never row 12

inline int32_t Pressed(const int32_t* pressed, int32_t code) { return pressed[code] == 1 ? 1 : 0; }

void Exchange(int32_t a, int32_t b) {
  const int32_t held = TheField.panels[a];
  TheField.panels[a] = TheField.panels[b];
  TheField.panels[b] = held;
}

}  // namespace

void MoveAndRotate(const int32_t* pressed) {
  Field& f = TheField;
  const int32_t oldX = f.cursorX, oldY = f.cursorY;
  const int32_t newX = f.cursorX + Pressed(pressed, VK_RIGHT_CODE) - Pressed(pressed, VK_LEFT_CODE);
  const int32_t newY = f.cursorY + Pressed(pressed, VK_DOWN_CODE) - Pressed(pressed, VK_UP_CODE);
  // Each axis is held at the edge on its own, so a diagonal press still slides along it.
  if (newX >= 0 && newX < CURSOR_COLUMNS) f.cursorX = newX;
  if (newY >= 0 && newY < CURSOR_ROWS) f.cursorY = newY;
  if (f.cursorX != oldX || f.cursorY != oldY) SendSound("play cm from 0");

  if (Pressed(pressed, VK_Z_CODE)) {
    // A half turn exchanges diagonally opposite cells; marks, holes and links stay put.
    const int32_t x = f.cursorX, y = f.cursorY;
    Exchange(CellIndex(x, y), CellIndex(x + 1, y + 1));
    Exchange(CellIndex(x + 1, y), CellIndex(x, y + 1));
    f.rotX = x;
    f.rotY = y;
    f.rotFrames = 0;
    ++Game.rotationsSinceRise;
    SendSound("play pm from 0");
  }
  ++f.rotFrames;
}
