// The frame loop's state machine (title entry, title, HOW TO PLAY, game start, playing, paused,
// results, game end), the title and results steps, the frame pacing and the values the
// painter derives from the state.
#pragma once
#include <cstdint>

constexpr int32_t FRAME_MS = 20;          // one frame, 20 ms (50 per second)
constexpr int32_t RESULTS_COUNTED = 122;  // the results count up by themselves to here
constexpr int32_t RESULTS_LAST = 124;     // the last of the three stops that wait for 'Z'

void TitleStep(const int32_t* pressed);
void ResultsStep();
// Runs the game logic up to the next pace point (one paced frame's worth) and returns;
// the caller then paints, presents and calls PaceFrame.
void RunToPacePoint();
void PaceFrame();       // sleeps out the rest of the 20 ms frame
void ResetFrameLoop();  // the loop's step back to the title entry, no pause asked, no lesson
                        // (tests)
// The first frame opens HOW TO PLAY instead of the title (the launcher's first start, or
// --how-to-play); leaving it goes to the title.
void StartWithHowToPlay();

// Pausing: P or the Pause key pause a game in play and resume it; a window that loses its
// focus or is minimised asks for a pause with RequestPause (resuming still needs a key).
void RequestPause();  // the next frame pauses, if a game is in play then
bool GamePaused();    // a game stands still: no play frame runs, nothing of it moves

// Play frames run since program start. The painter tells by it a new play frame from the
// same one painted again (resuming from a pause the window asked for shows the last play
// frame a second time).
uint32_t PlayFramesRun();

int32_t RiseOffset();                  // play screen, 0..30 pixels
int32_t ResultsGreyRows(int32_t n);    // n = resultsCounter
int32_t ResultsBrightness(int32_t n);  // -1..-128
