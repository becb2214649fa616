// The replays folder as the browser sees it: the best game of each mode, then the last
// games newest first, read through the file door; plays and removes them.
#pragma once
#include "flow/browser.h"

extern const ReplayShelf REPLAY_SHELF;  // what InstallReplays plugs into the browser
