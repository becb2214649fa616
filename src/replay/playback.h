// A recorded game played back through the real frame loop: loaded and checked, started
// by the title, fed its recorded key presses frame by frame, its results stepped on by
// themselves, and the session put back as it was when it ends.
#pragma once
#include <cstdint>

#include "game/game_state.h"
#include "replay/replay_file.h"

// Loading: false, with the problem reported in one line, when the bytes cannot be played.
bool PlaybackLoadFile(const char* path);  // through the file door
bool PlaybackLoadBytes(const uint8_t* bytes, int32_t count, const char* name);
void PlaybackArm(bool endsTheRun);  // the next title frame starts the loaded game

bool PlaybackArmed();
bool PlaybackRunning();            // from just before its StartGame to the end of its results
bool PlaybackOver();               // a run that ends with its replay: the replay's game is over
bool PlaybackFailed();             // the game did not end as the replay says
bool PlaybackFast();               // four frames to a paced frame
const ReplayInfo& PlaybackInfo();  // the loaded replay's header and recorded outcome

// The watcher's moments while a replay plays.
void PlaybackStart();
void PlaybackFrame(KeyState& keys);
void PlaybackPaused(KeyState& keys);
void PlaybackEnded(int32_t result);
void PlaybackResults(KeyState& keys);
void PlaybackFinished();

void PlaybackStop();   // the window closes: what the playback changed is put back now
void ResetPlayback();  // nothing loaded
