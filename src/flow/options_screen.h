// The OPTIONS screen and its list of keys: which row is chosen, a key being waited for,
// and what each press changes in the player's settings (put into effect at once, written
// when the screen closes). Used with the arrows, Z and Escape, or a controller alone.
#pragma once
#include <cstdint>

#include "game/game_state.h"

// The rows of the options, top to bottom.
constexpr int32_t OPTION_MUSIC = 0, OPTION_EFFECTS = 1, OPTION_SCALE = 2, OPTION_FULLSCREEN = 3,
                  OPTION_PICTURE = 4, OPTION_REPEAT = 5, OPTION_REPEAT_DELAY = 6,
                  OPTION_REPEAT_RATE = 7, OPTION_KEYS = 8, OPTION_LANGUAGE = 9,
                  OPTION_RESET_ALL = 10, OPTION_BACK = 11;
constexpr int32_t OPTION_ROWS = 12;
// The list of keys: one row per action, then "reset keys" and "back"; three slots a row.
// Their state is OptionsMenu (game/game_state.h).
constexpr int32_t KEY_ROW_RESET = 9, KEY_ROW_BACK = 10, KEY_ROWS = 11;
constexpr int32_t KEY_SLOTS = 3;        // two keyboard keys, one controller button
constexpr int32_t REFUSAL_FRAMES = 75;  // a refused key's word shows 1.5 s

void OpenOptions();  // from the title
// One frame of the open options; false once they closed (the title goes on next frame).
bool OptionsFrame();
