// Replays: every game is recorded into replays/ as it is played, and a recorded game can
// be watched again, from the title (R: the selected mode's best game) or as the whole run
// of the program (tirvan --replay FILE). A playback changes no record and no save.
#pragma once
#include <cstdint>

void InstallReplays();  // plugs the replays into the frame loop and the browser (the game, tests)
void ResetReplays();    // program start: nothing recorded, nothing loaded (ResetProgram)

// A run of the program that plays this file back and ends with it: false, with the problem
// reported, when the file cannot be played; else its first title frame starts it.
bool PlayReplayFile(const char* path);
// The same for bytes in memory (the tests, the corpus tools), named in messages by name.
bool PlayReplayBytes(const uint8_t* bytes, int32_t count, const char* name);

bool ReplayRunning();          // a recorded game is being played back (or its results)
bool ReplayOver();             // the run's replay has ended: time to close
bool ReplayFailed();           // ...and it did not end as its file says
int32_t LogicFramesPerPace();  // 1, or 4 while a replay plays fast
void StopReplay();             // the window closes: a playback gives the session back now

// The file of the last game recorded, and its size; 0 before the first game ended.
int32_t LastRecordedReplay(const uint8_t** bytes);
