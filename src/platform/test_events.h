// A channel for the tests of the real window: with TIRVAN_TEST_EVENTS naming a file, the
// game appends one line for each change a test waits on (a key the game's sample saw, a
// screen entered, the save), so a test never has to guess from timing. Off otherwise.
#pragma once

void TestEventsStartup();  // opens the file the variable names, if it names one
void TestEventsShutdown();
bool TestEventsOn();  // a file is open
// One line, "word values..." (printf-style), flushed at once; nothing when off.
void TestEvent(const char* format, ...) __attribute__((format(printf, 1, 2)));
// After each frame, once its picture is on the screen (presented, or unchanged since the
// last present): the keys the game's last sample saw change, a replay begun or ended, the
// title entered or its selection moved, HOW TO PLAY's page or lesson phase shown (and its
// lessons' rings and vanishes), a game begun, paused or resumed, the results
// counter moved, a row of the options or practice chosen, mute, where the picture is shown,
// fullscreen entered or left; then "frame N", N counting the frames from 1.
void ReportFrameEvents();
