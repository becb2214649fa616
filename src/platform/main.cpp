// The entry point: the command line, start-up in order (random seed, window, back buffer,
// sheets, records, sounds), the frame loop, and the closing step (sounds closed, records
// saved, window released) however the game is asked to end.
//
// One thread runs the whole game. Each pass of the loop handles the window's events, runs
// the logic up to the next pace point, paints the back buffer, presents it and sleeps out
// the rest of the 20 ms frame. Logic and painting take turns, so a paint never sees a
// frame half done, the rules' random source and the painter's own generator are never
// advanced at once, sound commands run as they are sent, and the save at the end reads a
// complete record table. Only the audio device's callback runs on a thread of its own;
// the sound layer guards what it shares with it.
#include <SDL.h>

#include <cstdio>
#include <ctime>

#include "draw/paint.h"
#include "draw/sheets.h"
#include "draw/text.h"
#include "flow/frame_loop.h"
#include "modes/save_file.h"
#include "platform/damaged_dialog.h"
#include "platform/files.h"
#include "platform/gamepad.h"
#include "platform/options.h"
#include "ports/ports.h"
#include "platform/sound/sound.h"
#include "platform/sound/sound_commands.h"
#include "ports/surface.h"
#include "platform/test_events.h"
#include "platform/text_layer.h"
#include "platform/virtual_keys.h"
#include "platform/window.h"

namespace {
constexpr const char* SAVE_FILE = "save.dat";

uint32_t SdlClock() { return SDL_GetTicks(); }
void SdlSleep(int32_t milliseconds) {
  if (milliseconds > 0) SDL_Delay(static_cast<Uint32>(milliseconds));
}
}  // namespace

int main(int argc, char** argv) {
  Options options;
  char error[OPTIONS_ERROR_BYTES];
  if (!ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "tirvan: %s\n", error);
    PrintUsage(stderr);
    return 2;
  }
  if (options.help) {
    PrintUsage(stdout);
    return 0;
  }
  if (options.version) {
    PrintVersion(stdout);
    return 0;
  }

  TestEventsStartup();
  RandomSeed(static_cast<uint32_t>(std::time(nullptr)));
  InstallClosingSignals();
  if (!WindowStartup(options.scale, options.fullscreen)) return 0;  // no display, no game
  TextLayerStartup();
  SetTextLayer(DrawTextRun);
  SetKeySource(VirtualKeyDown);
  SetClock(SdlClock, SdlSleep);
  LoadSheets();
  SetDamagedFileNotice(ShowDamagedFileDialog);
  UsePosixFiles();
  LoadRecordsFile(SAVE_FILE);
  SoundStartup();
  SetSoundSink(SoundCommand);
  for (const char* command : SOUND_OPEN_COMMANDS) SendSound(command);

  GamepadStartup();
  TestEvent("ready");
  while (PumpEvents()) {
    RunToPacePoint();
    PaintScreen(BackBuffer);
    PresentBackBuffer();
    ReportFrameEvents();
    PaceFrame();
  }
  GamepadShutdown();
  TestEvent("closing");

  for (const char* command : SOUND_CLOSE_COMMANDS) SendSound(command);
  SoundShutdown();
  SetSoundSink(nullptr);
  TestEvent("saved %d", SaveRecordsFile(SAVE_FILE) ? 1 : 0);
  SetTextLayer(nullptr);
  TextLayerShutdown();
  WindowShutdown();
  TestEventsShutdown();
  return 0;
}
