// The OPTIONS screen and its list of keys: which row is chosen, a key being waited for,
// and what each press changes in the player's settings (put into effect at once, written
// when the screen closes). Used with the arrows, Z and Escape, or a controller alone.
#pragma once
#include <cstdint>

#include "game/game_state.h"

// The rows of the options, top to bottom.
constexpr int32_t OPTION_MUSIC = 0, OPTION_EFFECTS = 1, OPTION_SCALE = 2, OPTION_FULLSCREEN = 3,
                  OPTION_PICTURE = 4, OPTION_REPEAT = 5, OPTION_REPEAT_DELAY = 6,
                  OPTION_REPEAT_RATE = 7, OPTION_KEYS = 8, OPTION_RESET_ALL = 9, OPTION_BACK = 10;
constexpr int32_t OPTION_ROWS = 11;
// The list of keys: one row per action, then "reset keys" and "back"; three slots a row.
constexpr int32_t KEY_ROW_RESET = 9, KEY_ROW_BACK = 10, KEY_ROWS = 11;
constexpr int32_t KEY_SLOTS = 3;        // two keyboard keys, one controller button
constexpr int32_t REFUSAL_FRAMES = 75;  // a refused key's word shows 1.5 s
constexpr int32_t NO_CAPTURE = -1;

struct OptionsScreen {
  bool open;                   // the options are shown instead of the title
  bool keyList;                // the list of keys is shown
  int32_t row;                 // chosen row of the options
  int32_t keyRow;              // chosen row of the list of keys
  int32_t keySlot;             // chosen slot of that row, 0..KEY_SLOTS - 1
  bool capturing;              // waiting for the new key of the chosen slot
  int32_t refusedFrames;       // frames the word for a refused key still shows
  int32_t refusedBy;           // the action that has the refused key, or -1 for a kept key
  int32_t rawDown[KEY_CODES];  // the keys as they are, before bindings, at the last frame
  KeyState keys;               // the screen's own sample (sharing the previous state)
};
extern OptionsScreen Options;

void OpenOptions();  // from the title
// One frame of the open options; false once they closed (the title goes on next frame).
bool OptionsFrame();
void ResetOptionsScreen();  // closed, first row (tests and program start)
