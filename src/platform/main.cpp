// The entry point: the command line, start-up in order (random seed, window, back buffer,
// sheets, records, sounds), the frame loop, and the closing step (sounds closed, records
// saved, window released) however the game is asked to end. With --replay FILE the run
// plays that recorded game back instead, touches no save.dat and ends with it.
//
// One thread runs the whole game. Each pass of the loop handles the window's events, runs
// the logic up to the next pace point, paints the back buffer, presents it and sleeps out
// the rest of the 20 ms frame. Logic and painting take turns, so a paint never sees a
// frame half done, the rules' random source and the painter's own generator are never
// advanced at once, sound commands run as they are sent, and the save at the end reads a
// complete record table. Beside it run only the sound layer's own threads (the audio
// device's callback, and one per effect while it decodes at start-up), which touch
// nothing of the core; the sound layer guards what it shares with them.
#include <SDL.h>

#include <cstdio>
#include <ctime>

#include "game/settings.h"
#include "platform/bindings.h"
#include "platform/damaged_dialog.h"
#include "platform/display_loss.h"
#include "platform/files.h"
#include "platform/gamepad.h"
#include "platform/language_choice.h"
#include "platform/options.h"
#include "platform/settings_file.h"
#include "platform/sound/sound.h"
#include "platform/sound/sound_commands.h"
#include "platform/terminal_text.h"
#include "platform/test_events.h"
#include "platform/text_layer.h"
#include "platform/verify_run.h"
#include "platform/video_export.h"
#include "platform/virtual_keys.h"
#include "platform/window.h"
#include "ports/pixels.h"
#include "ports/ports.h"
#include "ports/text.h"
#include "program/program.h"

namespace {
constexpr const char* SAVE_FILE = "save.dat";

// The closing step: the core's (a game under way ends as Escape would end it, then the
// records are saved), after the sounds; also what a lost display runs before the end.
void CloseSoundsAndSave() {
  TestEvent("closing");
  for (const char* command : SOUND_CLOSE_COMMANDS) SendSound(command);
  SoundShutdown();
  SetSoundSink(nullptr);
  // The replays and settings still being flushed are finished first; the closing step's own
  // files are written on this thread, so what it reports is what is on disk.
  PosixFinishWrites();
  TestEvent("saved %d", CoreClose(SAVE_FILE) ? 1 : 0);  // never in a --replay run
}

uint32_t SdlClock() { return SDL_GetTicks(); }
void SdlSleep(int32_t milliseconds) {
  if (milliseconds > 0) SDL_Delay(static_cast<Uint32>(milliseconds));
}

// A problem's line names files and options the player gave: printed with its control
// characters escaped.
void PrintProblem(const char* line) { PrintEscapedLine(stderr, line); }

// What the options screen changed takes effect at once, the controller's held keys too.
void ApplyChangedSettings() {
  ApplySettingsNow();
  GamepadRebound();
}
void SaveChangedSettings() { SaveSettingsFile(); }

// The frames of the loop until the window closes (or a --replay run's game is over). A
// replay played fast runs four frames of logic to a paced frame, each painted, so the
// painter's sprites and its warning sound are those of every frame. A paused game's
// picture cannot change, so once it is painted it is not painted again, and the window
// presents nothing new: a pause costs next to nothing.
void RunFrames() {
  while (PumpEvents()) {
    const int32_t frames = CoreFramesPerPace();
    for (int32_t n = 0; n < frames; ++n) {
      if (!CoreFrame()) return;  // the last picture of the replay stays until the window goes
      CorePaint(BackBuffer);
    }
    if (PresentBackBuffer() && TestEventsOn()) WaitForDisplay();
    ReportFrameEvents();
    CorePace();
  }
}
}  // namespace

int main(int argc, char** argv) {
  Options options;
  char error[OPTIONS_ERROR_BYTES];
  if (!ParseOptions(argc, argv, options, error)) {
    PrintEscapedLine(stderr, error);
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

  SetProblemSink(PrintProblem);
  if (options.verifyCount > 0) return RunVerify(options.verify, options.verifyCount);
  if (options.exportReplay != nullptr)
    return RunExport(options.exportReplay, options.exportVideo,
                     options.scale == SCALE_AUTOMATIC ? EXPORT_SCALE_DEFAULT : options.scale,
                     options.language);

  const bool replayRun = options.replay != nullptr;
  UsePosixFiles();
  // Temporaries of saves killed half-way, in the game's own folders only: a --replay run
  // writes no file and removes none either.
  if (!replayRun) {
    PosixSweepTemporaries(".", SAVE_FILE);
    PosixSweepTemporaries(CoreReplayFolder(), nullptr);
  }
  // A replay that cannot be played says why before any window opens.
  if (!CoreStart(options.replay, static_cast<uint32_t>(std::time(nullptr)))) return 1;

  PlugLanguageDoor();  // before the settings, whose language must be one that ships
  UseSettingsFile(options.settings);
  LoadSettingsFile();

  TestEventsStartup();
  InstallClosingSignals();
  // The command line's scale and fullscreen come before the remembered ones.
  const int32_t scale = options.scale != SCALE_AUTOMATIC ? options.scale : TheSettings.windowScale;
  if (!WindowStartup(scale, options.fullscreen || TheSettings.fullscreen != 0, true))
    return replayRun ? 1 : 0;  // no display
  SetPictureFill(TheSettings.picture == PICTURE_FILL_SCREEN);
  SetScaleLimitSource(FittingScale);
  SetSettingsHooks(ApplyChangedSettings, SaveChangedSettings);
  WatchWindowErrors();
  SetWindowAwayHook(CoreAway);  // a game in play pauses when the player turns away
  TextLayerStartup();
  SetTextLayer(DrawTextRun);
  // Before the first text (the dialog, the title): the command line's language comes
  // before the remembered one, and that before the one the environment picks.
  if (options.language != nullptr) {
    ChooseLanguage(options.language);
  } else {
    ApplyLanguageSetting();
  }
  SetControllerPresence(GamepadConnected);
  SetKeySource(BoundKeyDown);
  SetRawKeySource(VirtualKeyDown);
  SetClock(SdlClock, SdlSleep);
  SetDamagedFileNotice(ShowDamagedFileDialog);
  CoreReadRecords(SAVE_FILE);
  ApplySoundSettings();
  SoundStartup();
  SetSoundSink(SoundCommand);
  for (const char* command : SOUND_OPEN_COMMANDS) SendSound(command);
  WatchDisplayLoss(CloseSoundsAndSave);  // only once the records are loaded

  GamepadStartup();
  if (options.howToPlay && !replayRun) CoreOpenHowToPlay();
  TestEvent("ready");
  // While frames run, no frame waits for a file's flush (a game's end writes its replay).
  PosixStartWriter();
  RunFrames();
  GamepadShutdown();
  CloseSoundsAndSave();
  SetTextLayer(nullptr);
  TextLayerShutdown();
  WindowShutdown();
  TestEventsShutdown();
  return CoreRunFailed() ? 1 : 0;
}
