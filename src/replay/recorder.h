// The recording of every game played: begun just before StartGame, one key mask per play
// frame into a fixed buffer (nothing is allocated and no file is touched while playing),
// and the file written to the replays folder when the play phase ends.
#pragma once
#include <cstdint>

void RecorderStart();                        // just before StartGame
void RecorderFrame(const int32_t* pressed);  // after each play frame's key sample
void RecorderEnd(int32_t result);            // the play phase ended: 1 over, -1 abandoned
void RecorderLearnFolder();                  // at start: what the replays folder's own files hold
void ResetRecorder();                        // nothing recorded yet, nothing known of the folder
int32_t RecordedReplay(const uint8_t** bytes);  // the last game's file and its size; 0: none
