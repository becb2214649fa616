// The entry point: start-up in order (random seed, window, back buffer, sheets, records,
// sounds), the frame loop on this one thread, and the closing step (sounds closed,
// records saved, window released) however the game is asked to end.
#include <SDL.h>

#include <ctime>

#include "draw/paint.h"
#include "draw/sheets.h"
#include "draw/text.h"
#include "flow/frame_loop.h"
#include "modes/save_file.h"
#include "platform/damaged_dialog.h"
#include "platform/gamepad.h"
#include "platform/ports.h"
#include "platform/sound/sound.h"
#include "platform/surface.h"
#include "platform/text_layer.h"
#include "platform/virtual_keys.h"
#include "platform/window.h"

namespace {
// The fourteen sounds, opened in this order at start and closed in this order at exit.
const char* const OPEN_COMMANDS[] = {
    "open data/00.wav type waveaudio alias cm",
    "open data/01.wav type waveaudio alias pm",
    "open data/02.wav type waveaudio alias ups",
    "open data/03.wav type waveaudio alias bmb1",
    "open data/03_2.wav type waveaudio alias bmb2",
    "open data/03_3.wav type waveaudio alias bmb3",
    "open data/04.wav type waveaudio alias chainbmb",
    "open data/05.wav type waveaudio alias vanish",
    "open data/06.wav type waveaudio alias wrn",
    "open data/07.wav type waveaudio alias gov",
    "open data/08.wav type waveaudio alias ppp",
    "open data/09.wav type waveaudio alias clear",
    "open data/bgm1.wma alias bgm1",
    "open data/bgm2.wma alias bgm2",
};
const char* const CLOSE_COMMANDS[] = {
    "close cm",   "close pm",     "close ups",      "close bmb1",   "close bmb2",
    "close bmb3", "close chainbmb", "close vanish", "close wrn",    "close gov",
    "close ppp",  "close clear",  "close bgm1",     "close bgm2",
};
constexpr const char* SAVE_FILE = "save.dat";

uint32_t SdlClock() { return SDL_GetTicks(); }
void SdlSleep(int32_t milliseconds) {
  if (milliseconds > 0) SDL_Delay(static_cast<Uint32>(milliseconds));
}
}  // namespace

int main() {
  RandomSeed(static_cast<uint32_t>(std::time(nullptr)));
  InstallClosingSignals();
  if (!WindowStartup()) return 0;  // no display, no game
  TextLayerStartup();
  SetTextLayer(DrawTextRun);
  SetKeySource(VirtualKeyDown);
  SetClock(SdlClock, SdlSleep);
  LoadSheets();
  SetDamagedFileNotice(ShowDamagedFileDialog);
  LoadRecordsFile(SAVE_FILE);
  SoundStartup();
  SetSoundSink(SoundCommand);
  for (const char* command : OPEN_COMMANDS) SendSound(command);

  GamepadStartup();
  while (PumpEvents()) {
    RunToPacePoint();
    PaintScreen(BackBuffer);
    PresentBackBuffer();
    PaceFrame();
  }
  GamepadShutdown();

  for (const char* command : CLOSE_COMMANDS) SendSound(command);
  SoundShutdown();
  SetSoundSink(nullptr);
  SaveRecordsFile(SAVE_FILE);
  SetTextLayer(nullptr);
  TextLayerShutdown();
  WindowShutdown();
  return 0;
}
