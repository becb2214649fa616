// The REPLAYS browser's part of the core's record: the lines it lists, the one chosen, the
// scroll, a removal asked for, and whether a replay it started comes back to it.
#pragma once
#include <cstdint>

#include "ports/ports.h"

constexpr int32_t BROWSER_LINES_MAX = 32;  // lines the screen holds: nine bests, twenty last
constexpr int32_t BROWSER_PATH_BYTES = 64;

enum BrowserLineStatus : int32_t {
  LINE_PLAYABLE = 0,  // a replay this game plays
  LINE_DAMAGED = 1,   // not a replay, cut off, or failing its checks: no score to show
  LINE_NEWER = 2,     // a replay of another format version
};

struct BrowserLine {
  int32_t status;                 // LINE_PLAYABLE, LINE_DAMAGED or LINE_NEWER
  int32_t best;                   // 1: the mode's best game, 0: one of the last games
  int32_t practice;               // 1: recorded as a practice game
  int32_t mode;                   // MODE_ENDLESS..MODE_ULTIMATE; -1 when not known
  int32_t score;                  // SCORE at its end
  int32_t frames;                 // play frames, 50 a second
  uint32_t sequence;              // the game's number: the newest has the highest
  FileStamp stamp;                // when the file was written; year 0 when not known
  char path[BROWSER_PATH_BYTES];  // the file, as the file door names it
};

struct ReplayBrowser {
  int32_t open;      // 1 while the browser is the screen
  int32_t count;     // lines listed, 0..BROWSER_LINES_MAX
  int32_t chosen;    // the line chosen, 0..count - 1 (0 when there is none)
  int32_t top;       // the first line shown
  int32_t removing;  // the line a first Delete marked for removal; -1: none
  int32_t returns;   // 1: a replay started from here, and its end comes back here
  BrowserLine lines[BROWSER_LINES_MAX];
};
