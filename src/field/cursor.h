// The 2 x 2 cursor and the half turn of the four cells under it.
#pragma once
#include <cstdint>

// One play frame of cursor moves and rotation from the play phase's pressed flags.
void MoveAndRotate(const int32_t* pressed);
