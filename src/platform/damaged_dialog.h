// The damaged-save-file message: a small modal window of its own over the game window,
// drawn with the game's text layer, waiting for the player's acknowledgement.
#pragma once

// Shows the message and returns once it is dismissed (OK, Enter, Space, Escape, its
// close box) or closing is requested. Plugged in with SetDamagedFileNotice.
void ShowDamagedFileDialog(const char* keptAs);  // keptAs: where the file went, or nullptr
