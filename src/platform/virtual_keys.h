// The down state of every virtual-key code, fed by the keyboard and the game controllers:
// a key counts as down while any of its sources holds it. The game reads it through
// KeyIsDown, with VirtualKeyDown plugged in by SetKeySource.
#pragma once
#include <cstdint>

constexpr int32_t KEY_SOURCE_KEYBOARD = 0;  // physical keys (the main block by position)
constexpr int32_t KEY_SOURCE_PAD = 1;       // a gamepad layer
constexpr int32_t KEY_SOURCES = 8;          // one bit each in the down mask

void SetVirtualKey(int32_t code, int32_t source, bool down);  // code 0..254
void ReleaseVirtualKeys(int32_t source);                      // every key of one source up
void ReleaseAllVirtualKeys();                                 // every key of every source up
int32_t VirtualKeyDown(int32_t code);                         // 1 while held by any source
bool VirtualKeyHeldBy(int32_t code, int32_t source);          // held by this source
