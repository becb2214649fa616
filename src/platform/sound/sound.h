// The sound layer behind SendSound: understands the media command texts ("open data/00.wav
// type waveaudio alias cm", "play cm from 0", "play bgm1 from 0 repeat", "stop X", "close X").
#pragma once

bool SoundStartup();                     // opens the audio device; false = silent from now on
void SoundCommand(const char* command);  // executes one command; unknown or failed = silent
void SoundShutdown();
// The music's and the effects' loudness, 0 (silent) .. 128 (as decoded), through SDL_mixer's
// own volume controls; kept for a device opened later.
constexpr int32_t SOUND_VOLUME_FULL = 128;
void SoundSetVolumes(int32_t music, int32_t effects);  // after this every command does nothing
