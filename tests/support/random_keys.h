// Random key presses for whole-game runs (the soak, random play, benchmarks) and a
// clock that jumps over every sleep. Neither allocates, so they can run inside checks
// that count allocations; the key dice are separate from the rules' random source.
#pragma once
#include <cstdint>

#include "ports/ports.h"

namespace fakes {

// The game's keys apart from Escape, which every run doses on its own.
inline constexpr int32_t GAME_KEYS[] = {VK_LEFT_CODE, VK_UP_CODE, VK_RIGHT_CODE, VK_DOWN_CODE,
                                        VK_Z_CODE,    VK_X_CODE,  VK_C_CODE};

// A linear congruential generator with 15-bit output, seeded per run.
struct KeyDice {
  uint32_t state;  // the generator's state
  uint32_t Roll() {
    state = state * 1103515245u + 12345u;
    return (state >> 16) & 0x7FFF;
  }
  bool OneIn(uint32_t n) { return Roll() % n == 0; }
};

// Keys held down by a run, by virtual-key code, and the source that reports them.
inline int32_t* RandomHeld() {
  static int32_t held[256] = {};
  return held;
}
inline int32_t RandomHeldDown(int32_t code) { return RandomHeld()[code & 0xFF]; }
inline void UseRandomKeys() {
  for (int32_t i = 0; i < 256; ++i) RandomHeld()[i] = 0;
  SetKeySource(RandomHeldDown);
}
// Each game key flips between down and up with a chance of perThousand in 1000.
inline void FlipGameKeys(KeyDice& dice, uint32_t perThousand) {
  for (int32_t key : GAME_KEYS)
    if (dice.Roll() % 1000 < perThousand) RandomHeld()[key] ^= 1;
}

// A clock that stands still while a frame works and jumps over every sleep.
inline uint32_t& FreeClockNow() {
  static uint32_t now = 1;  // ms
  return now;
}
inline uint32_t FreeClock() { return FreeClockNow(); }
inline void FreeSleep(int32_t ms) { FreeClockNow() += static_cast<uint32_t>(ms); }
inline void UseFreeRunningClock() {
  FreeClockNow() = 1;
  SetClock(FreeClock, FreeSleep);
}

}  // namespace fakes
