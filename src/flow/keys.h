// Keyboard sampling: down flags of every key code and the presses of this frame; and the
// player's key repeat for the cursor.
#pragma once
#include "game/game_state.h"

void SampleKeys(int32_t* current, int32_t* pressed);
inline void SampleKeys(KeyState& keys) { SampleKeys(keys.current, keys.pressed); }

// With key repeat on, an arrow held since its press for the delay, and then once every
// rate frames, counts as pressed again (TheSettings); off, the sample is left as it is.
void RepeatHeldArrows(KeyState& keys);
void ResetKeyRepeat();  // no arrow counts as held
