// Keyboard sampling: down flags of every key code and the presses of this frame.
#pragma once
#include "game/game_state.h"

void SampleKeys(int32_t* current, int32_t* pressed);
inline void SampleKeys(KeyState& keys) { SampleKeys(keys.current, keys.pressed); }
