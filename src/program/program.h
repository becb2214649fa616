// The core as the platform sees it: one start, one paced frame of logic and its painting,
// one close, and the reset of everything the core keeps to what it is when the process
// starts (for the tests, the benchmarks and a replay's fresh start).
#pragma once
#include <cstdint>

#include "game/game_state.h"  // the record the platform's test events read
#include "ports/pixels.h"

// Before the window opens: plugs the replays into the frame loop and, for a --replay run
// (replayFile not null), loads that file; false, with the problem reported, when it cannot
// be played. Seeds the rules' random source and decodes the sprite sheets.
bool CoreStart(const char* replayFile, uint32_t seed);
// Once the doors are plugged in: reads the records from saveFile (not in a --replay run,
// whose records are borrowed from its file).
void CoreReadRecords(const char* saveFile);
const char* CoreReplayFolder();  // the folder every game is recorded into, "replays"

// Logic frames to one paced frame: 1, or 4 while a replay plays fast.
int32_t CoreFramesPerPace();
// One frame of logic, up to the next pace point; false when the run's replay is over (the
// last picture stays until the window goes).
bool CoreFrame();
// Paints the frame into target; false when nothing was painted because the picture is the
// paused game's, which the target already holds.
bool CorePaint(Surface& target);
void CorePace();  // sleeps out the rest of the 20 ms frame

// The first frame shows HOW TO PLAY's first lesson instead of the title (the launcher's
// first start, --how-to-play); leaving it goes to the title.
void CoreOpenHowToPlay();

void CoreAway();           // the window went away: a game in play pauses at the next frame
bool CorePaused();         // a game stands still
bool CoreReplayRunning();  // a recorded game is being played back

// The closing step: a game under way ends as Escape would end it (its record and replay
// kept), a playback under way gives back what it borrowed, then the records are saved
// (never in a --replay run); true when saveFile was written.
bool CoreClose(const char* saveFile);
// The records saved now, a game under way left as it is (a page that is hidden may come
// back); true when saveFile was written. Nothing is saved in a --replay run.
bool CoreSaveRecords(const char* saveFile);
bool CoreRunFailed();  // a --replay run whose game did not end as its file says

// Every value the core keeps back to its program-start value, and the replays to nothing
// recorded or loaded. The doors and the frame loop's watcher that are plugged in (sound,
// keys, clock, files, text, replays) stay as they are.
void ResetProgram();
