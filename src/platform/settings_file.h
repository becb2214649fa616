// The player's settings on the machine: the settings file named by --settings (read at
// start, written whole and atomically when the options close and when F11, Alt+Enter or M
// change what it remembers), and the settings put into effect on the sound and the window.
#pragma once

// The file to use; nullptr (no --settings): no settings file is read or written.
void UseSettingsFile(const char* path);
// TheSettings from the file, or the defaults when there is none; a damaged file gives the
// defaults for what cannot be used and one line on stderr.
void LoadSettingsFile();
bool SaveSettingsFile();    // false when there is no file to write or it cannot be written
void ApplySoundSettings();  // volumes and mute to the sound layer
// Volumes and mute to the sound layer, scale and picture to the window (fullscreen too,
// when it differs from the window's).
void ApplySettingsNow();
void ToggleMute();                 // M: mute or unmute everything, remembered
void RememberFullscreen(bool on);  // F11 or Alt+Enter changed the window, remembered
// The options' fullscreen row follows the window the game really has (written when the
// options close, as every row is).
void FollowFullscreenSetting(bool on);
