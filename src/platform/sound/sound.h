// The sound layer behind SendSound: understands the media command texts ("open data/00.wav
// type waveaudio alias cm", "play cm from 0", "play bgm1 from 0 repeat", "stop X", "close X").
#pragma once

bool SoundStartup();                     // opens the audio device; false = silent from now on
void SoundCommand(const char* command);  // executes one command; unknown or failed = silent
void SoundShutdown();                    // after this every command does nothing
