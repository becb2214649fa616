// The settings file and the settings in effect: the file's bytes through the file door
// (which replaces a file atomically), the volumes through the sound layer's mixer
// controls, the scale, picture and fullscreen through the window.
#include "platform/settings_file.h"

#include <cstring>

#include "game/settings.h"
#include "platform/sound/sound.h"
#include "platform/window.h"
#include "ports/ports.h"

namespace {
constexpr int32_t PATH_BYTES = 4096;  // the longest settings path taken
char settingsPath[PATH_BYTES];        // empty: no settings file

int32_t MixerVolume(int32_t steps) {
  return TheSettings.muted != 0 ? 0 : steps * SOUND_VOLUME_FULL / VOLUME_MAX;
}
}  // namespace

void UseSettingsFile(const char* path) {
  settingsPath[0] = '\0';
  if (path == nullptr || std::strlen(path) >= PATH_BYTES) return;
  std::strcpy(settingsPath, path);
}

void LoadSettingsFile() {
  TheSettings = DefaultSettings();
  if (settingsPath[0] == '\0') return;
  static char text[SETTINGS_TEXT_BYTES * 4];
  const int32_t n = ReadFileBytes(settingsPath, reinterpret_cast<uint8_t*>(text), sizeof text);
  if (n < 0) return;  // none yet: the defaults, and the options will write one
  ReadSettingsText(text, n, TheSettings);
}

bool SaveSettingsFile() {
  if (settingsPath[0] == '\0') return false;
  char text[SETTINGS_TEXT_BYTES];
  const int32_t n = WriteSettingsText(TheSettings, text, sizeof text);
  if (n <= 0) return false;
  // The config folder may not exist yet: its last level is made (the launcher makes the
  // rest), as a folder that exists already counts as made.
  char folder[PATH_BYTES];
  std::strcpy(folder, settingsPath);
  if (char* slash = std::strrchr(folder, '/'); slash != nullptr && slash != folder) {
    *slash = '\0';
    MakeFolder(folder);
  }
  return ReplaceFileBytes(settingsPath, reinterpret_cast<const uint8_t*>(text), n);
}

void ApplySoundSettings() {
  SoundSetVolumes(MixerVolume(TheSettings.musicVolume), MixerVolume(TheSettings.effectsVolume));
}

void ApplySettingsNow() {
  ApplySoundSettings();
  SetPictureFill(TheSettings.picture == PICTURE_FILL_SCREEN);
  SetWindowScale(TheSettings.windowScale);
  SetFullscreen(TheSettings.fullscreen != 0);
}

void ToggleMute() {
  TheSettings.muted = TheSettings.muted != 0 ? 0 : 1;
  ApplySoundSettings();
  SaveSettingsFile();
}

void RememberFullscreen(bool on) {
  TheSettings.fullscreen = on ? 1 : 0;
  SaveSettingsFile();
}

void FollowFullscreenSetting(bool on) { TheSettings.fullscreen = on ? 1 : 0; }
