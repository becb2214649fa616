// The player's keys: the key state the game reads, in which each action's code (the arrows,
// Z, X, C, P and Pause, Escape) is down while one of the keyboard keys bound to it is, or
// the controller holds it; every other code is the key itself.
#pragma once
#include <cstdint>

int32_t BoundKeyDown(int32_t code);  // plugged into the core's key source
