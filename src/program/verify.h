// A replay checked without a window, a sound or a save: played back headless from a fresh
// program to its end, as fast as the machine allows, to see whether it comes to the outcome
// it records. This is what makes a replay proof of its score.
#pragma once
#include <cstdint>

struct VerifyResult {
  bool playable;         // the file could be read and played (else a problem was reported)
  bool reproduced;       // the game came to the recorded end: frames, SCORE, rise and field
  int32_t mode;          // MODE_ENDLESS..MODE_ULTIMATE, as recorded
  const char* modeName;  // its name ("3MIN ATTACK"); "" when not playable
  int32_t score;         // SCORE at the recorded end
  int32_t frames;        // play frames recorded
};

// Plays the file back through the frame loop with every key up and nothing drawn or heard;
// the replays are plugged in, the doors plugged in (files, problems) stay. Leaves the
// program reset for the next file.
VerifyResult VerifyReplayFile(const char* path);
