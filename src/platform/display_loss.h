// The display going away mid-game (a logout, a crashed X server, a dropped forwarded
// connection): Xlib's own answer ends the process on the spot with status 1, losing the
// session's records. Watching for it runs the game's closing step instead, then ends.
#pragma once

using ClosingStep = void (*)();

// From now on a lost X display runs closing (sounds closed, records saved) and ends the
// process with status 0, as the close box would. Nothing is watched on other video drivers.
void WatchDisplayLoss(ClosingStep closing);
