// The REPLAYS screen, opened by L on the title: the best game of each mode and the last
// games, one line each; Up/Down choose, Z plays, Delete twice removes, Escape goes back.
// The screen knows the replay files only through the shelf the replays plug in, which
// lists them, plays one and removes one; its state is the record's Browser.
#pragma once
#include <cstdint>

#include "game/game_state.h"

constexpr int32_t BROWSER_ROWS = 19;  // lines shown at once; the list scrolls past them

// What the replays do for the browser; plugged in like a door, nullptr: no replays.
struct ReplayShelf {
  void (*list)(ReplayBrowser& browser);   // fills count and lines
  bool (*play)(const BrowserLine& line);  // arms the line's file; false: it cannot be played
  bool (*remove)(const BrowserLine& line);
};
void SetReplayShelf(const ReplayShelf* shelf);

bool OpenBrowser();  // lists the files and shows the screen; false without a shelf
// One browser frame's presses: true when Z armed a replay, which the next game plays.
// Escape closes the browser (open becomes 0).
bool BrowserStep(const int32_t* pressed);
// At the end of a game: true when it was a replay started here, which then comes back
// listed afresh with the same line chosen.
bool BrowserTakesBack();
