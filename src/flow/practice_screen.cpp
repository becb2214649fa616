// The practice choice's frames: Up and Down choose a row, Left and Right change the mode
// (among the unlocked ones, taking its own start values) or SPEED or PANEL by one, Z (or
// A) on START plays, Escape (or B, or Back) goes back to the title.
#include "flow/practice_screen.h"

#include "flow/keys.h"
#include "game/settings.h"
#include "modes/mode_table.h"
#include "modes/records.h"
#include "ports/ports.h"

namespace {

int32_t Bound(int32_t v, int32_t low, int32_t high) { return v < low ? low : v > high ? high : v; }

// The first value a practice of this mode offers: the mode's own start, kept in 1..100.
void TakeModeValues() {
  Practice.speed =
      Bound(ModeTable[Practice.mode].startSpeed, PRACTICE_VALUE_MIN, PRACTICE_VALUE_MAX);
  Practice.panel =
      Bound(ModeTable[Practice.mode].startPanel, PRACTICE_VALUE_MIN, PRACTICE_VALUE_MAX);
}

// The next unlocked mode in direction by (+1 or -1), wrapping.
int32_t NextUnlocked(int32_t mode, int32_t by) {
  for (int32_t i = 1; i <= MODE_COUNT; ++i) {
    const int32_t m = (mode + by * i + MODE_COUNT * MODE_COUNT) % MODE_COUNT;
    if (ModeUnlocked(m) != 0) return m;
  }
  return mode;
}

}  // namespace

void OpenPractice() {
  Practice.open = 1;
  Practice.row = PRACTICE_MODE;
  Practice.mode = ModeUnlocked(Game.titleSelection) != 0 ? Game.titleSelection : MODE_ENDLESS;
  TakeModeValues();
  for (int32_t k = 0; k < KEY_CODES; ++k) Practice.rawDown[k] = RawKeyIsDown(k);
  SendSound("play ppp from 0");
}

bool PracticeFrame() {
  SampleKeys(Practice.keys);
  int32_t raw[KEY_CODES];
  for (int32_t k = 0; k < KEY_CODES; ++k) {
    const int32_t down = RawKeyIsDown(k);
    raw[k] = down == 1 && Practice.rawDown[k] == 0 ? 1 : 0;
    Practice.rawDown[k] = down;
  }
  auto pressed = [&](int32_t code, int32_t pad) {
    return Practice.keys.pressed[code] == 1 || raw[code] == 1 || raw[pad] == 1 ? 1 : 0;
  };
  const int32_t up = pressed(VK_UP_CODE, PAD_DPAD_UP), down = pressed(VK_DOWN_CODE, PAD_DPAD_DOWN);
  const int32_t by = pressed(VK_RIGHT_CODE, PAD_DPAD_RIGHT) - pressed(VK_LEFT_CODE, PAD_DPAD_LEFT);
  const bool act = pressed(VK_Z_CODE, PAD_A) == 1 || raw[0x0D] == 1;
  const bool back = pressed(VK_ESCAPE_CODE, PAD_B) == 1 || raw[PAD_BACK] == 1;

  const int32_t before = Practice.row;
  Practice.row = (Practice.row + down - up + PRACTICE_ROWS) % PRACTICE_ROWS;
  bool changed = Practice.row != before;
  if (by != 0) {
    if (Practice.row == PRACTICE_MODE) {
      Practice.mode = NextUnlocked(Practice.mode, by);
      TakeModeValues();
      changed = true;
    } else if (Practice.row == PRACTICE_SPEED || Practice.row == PRACTICE_PANEL) {
      int32_t& v = Practice.row == PRACTICE_SPEED ? Practice.speed : Practice.panel;
      const int32_t next = Bound(v + by, PRACTICE_VALUE_MIN, PRACTICE_VALUE_MAX);
      changed = changed || next != v;
      v = next;
    }
  }
  if (changed) SendSound("play ppp from 0");
  if (act && Practice.row == PRACTICE_START) {
    Practice.open = 0;
    Practice.playing = 1;
    Game.titleSelection = Practice.mode;
    return true;
  }
  if (back || (act && Practice.row == PRACTICE_BACK)) Practice.open = 0;
  return false;
}

int32_t GameStartSpeed() {
  return Practice.playing != 0 ? Practice.speed : ModeTable[Game.mode].startSpeed;
}
int32_t GameStartPanel() {
  return Practice.playing != 0 ? Practice.panel : ModeTable[Game.mode].startPanel;
}
