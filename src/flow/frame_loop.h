// The frame loop's state machine (title entry, title, game start, playing, results,
// game end), the title and results steps, the frame pacing and the values the painter
// derives from the state.
#pragma once
#include <cstdint>

constexpr int32_t FRAME_MS = 20;  // one frame, 20 ms (50 per second)

void TitleStep(const int32_t* pressed);
void ResultsStep();
// Runs the game logic up to the next pace point (one paced frame's worth) and returns;
// the caller then paints, presents and calls PaceFrame.
void RunToPacePoint();
void PaceFrame();          // sleeps out the rest of the 20 ms frame
void ResetFrameLoop();     // back to the program-start state of the loop (tests)

int32_t RiseOffset();                      // play screen, 0..30 pixels
int32_t ResultsGreyRows(int32_t n);        // n = resultsCounter
int32_t ResultsBrightness(int32_t n);      // -1..-128
