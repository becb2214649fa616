// Placeholder sound layer: every command is silent. Replaced by the real mixer.
#include "platform/sound/sound.h"

bool SoundStartup() { return false; }
void SoundCommand(const char*) {}
void SoundShutdown() {}
