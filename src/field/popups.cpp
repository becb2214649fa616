// The eight score popup slots: a popup per ring detection, placed away from the
// cursor, sized and shaken by the chain value, fading out over 249 frames.
#include "field/popups.h"

#include "field/field.h"
#include "game/game_state.h"

namespace {
constexpr int32_t VALUE_PER_STEP = 250;   // points per pixel of size and shake
constexpr int32_t POPUP_SIZE_BASE = 16;   // pixels
constexpr int32_t POPUP_SIZE_MIN = 20;    // pixels
constexpr int32_t POPUP_SIZE_MAX = 48;    // pixels
constexpr int32_t SHAKE_MAX = 64;         // pixels
constexpr int32_t FADE_STEP = 60;         // brightness per frame
constexpr int32_t FLASH_STEP = 40;        // score flash per frame
constexpr int32_t BELOW_CURSOR_ROWS = 4;  // (cursorY + 4) x 30: two rows below the cursor
}  // namespace

void AddScorePopup() {
  const int32_t value = Game.pendingScore;
  ScorePopup& p = ScorePopups[nextPopup];
  p.age = 1;
  p.ringCount = TheField.ringCount;
  p.cornerCount = TheField.cornerCount;
  p.enclosedCount = TheField.enclosedCount;
  p.size = value / VALUE_PER_STEP + POPUP_SIZE_BASE;
  if (p.size < POPUP_SIZE_MIN) p.size = POPUP_SIZE_MIN;
  if (p.size > POPUP_SIZE_MAX) p.size = POPUP_SIZE_MAX;
  // The side of the field away from the cursor.
  p.x = TheField.cursorX <= 2 ? FIELD_RIGHT_X : FIELD_LEFT_X;
  p.y = (TheField.cursorY + BELOW_CURSOR_ROWS) * CELL_PIXELS;
  p.shake = value / VALUE_PER_STEP;
  if (p.shake > SHAKE_MAX) p.shake = SHAKE_MAX;
  p.fade = value;
  nextPopup = (nextPopup + 1) % POPUP_SLOTS;
}

void AgeScorePopups() {
  for (ScorePopup& p : ScorePopups) {
    if (p.age == 0) continue;
    if (p.shake > 0) --p.shake;
    ++p.age;
    p.fade -= FADE_STEP;
    if (p.fade < 0) p.fade = 0;
    if (p.age >= POPUP_LIFE) p.age = 0;  // the slot is free again
  }
  Game.scoreFlash -= FLASH_STEP;
  if (Game.scoreFlash < 0) Game.scoreFlash = 0;
}
