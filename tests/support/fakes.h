// Recording and scripted stand-ins for the narrow doors of the core, shared by all
// tests: the sound commands a frame sent, the keys held down, a hand-driven clock.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ports.h"

namespace fakes {

// Every sound command sent since the last Clear().
inline std::vector<std::string>& SoundLog() {
  static std::vector<std::string> log;
  return log;
}
inline void RecordSound(const char* command) { SoundLog().emplace_back(command); }
inline void RecordSounds() {
  SoundLog().clear();
  SetSoundSink(RecordSound);
}

// Keys held down, by virtual-key code.
inline int32_t* HeldKeys() {
  static int32_t held[256] = {};
  return held;
}
inline int32_t HeldKeyDown(int32_t code) { return HeldKeys()[code & 0xFF]; }
inline void ScriptKeys() {
  for (int32_t i = 0; i < 256; ++i) HeldKeys()[i] = 0;
  SetKeySource(HeldKeyDown);
}
inline void Hold(int32_t code) { HeldKeys()[code & 0xFF] = 1; }
inline void Release(int32_t code) { HeldKeys()[code & 0xFF] = 0; }
inline void ReleaseAll() {
  for (int32_t i = 0; i < 256; ++i) HeldKeys()[i] = 0;
}

// A clock that moves only when told to, and a sleep that records and advances it.
struct ClockState {
  uint32_t now = 1000;                 // ms
  int32_t lateBy = 0;                  // every sleep ends this many ms late
  std::vector<int32_t> sleeps;         // each requested sleep, in order
};
inline ClockState& Clock() {
  static ClockState clock;
  return clock;
}
inline uint32_t FakeNow() { return Clock().now; }
inline void FakeSleep(int32_t ms) {
  Clock().sleeps.push_back(ms);
  Clock().now += static_cast<uint32_t>(ms + Clock().lateBy);
}
inline void UseFakeClock(uint32_t start = 1000) {
  Clock() = ClockState{};
  Clock().now = start;
  SetClock(FakeNow, FakeSleep);
}

// Counts damaged-file notices.
inline int32_t& DamagedNotices() {
  static int32_t count = 0;
  return count;
}
inline void CountDamagedNotice() { ++DamagedNotices(); }
inline void RecordDamagedNotices() {
  DamagedNotices() = 0;
  SetDamagedFileNotice(CountDamagedNotice);
}

}  // namespace fakes
