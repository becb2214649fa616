// The display going away mid-game (a logout, a crashed X server, a dropped forwarded
// connection): Xlib's own answer ends the process on the spot with status 1, losing the
// session's records. Watching for it runs the game's closing step instead, then ends.
#pragma once

using ClosingStep = void (*)();

// From now on a lost X display runs closing (sounds closed, records saved) and ends the
// process with status 0, as the close box would. Nothing is watched on other video drivers.
void WatchDisplayLoss(ClosingStep closing);
// Before SDL's video starts: no X error ends the process, also while SDL closes (it gives
// back the handler it found at its start). Nothing happens without an X display.
void WatchXErrorsFromTheStart();
// From now on (right after the window opens, so also while the damaged-file message is
// up) an X error about the game's window (one another program destroyed) asks for the
// closing step at the next frame, and no other X error ends the game.
void WatchWindowErrors();
// After the window is destroyed and before SDL closes: the errors of the requests still
// under way reach the handler above rather than Xlib's, which would end the process.
void SettleWindowErrors();
