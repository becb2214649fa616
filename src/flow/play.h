// Starting a game and one frame of it.
#pragma once
#include <cstdint>

void StartGame();
int32_t PlayStep();  // 0 go on, 1 game over (results), -1 abandoned with Escape
