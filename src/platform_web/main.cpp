// The browser's entry point: start-up as on the desktop (options, records, sounds, text and
// its language),
// then the frame loop as the page's animation callback, holding the game to 50 logic frames
// a second by the page's clock whatever the display's refresh rate. Records and replays live
// in IndexedDB folders the page mounts; the page is told of every write, so it can store them.
//
// One thread runs everything: the animation callback runs logic and paints in turns, and the
// audio callback runs between two callbacks, never inside one.
#include <SDL.h>
#include <emscripten.h>

#include <cstdio>
#include <ctime>

#include "game/game_state.h"
#include "game/settings.h"
#include "platform/files.h"
#include "platform/language_choice.h"
#include "platform/options.h"
#include "platform/sound/sound.h"
#include "platform/sound/sound_commands.h"
#include "platform/test_events.h"
#include "platform/text_layer.h"
#include "platform/virtual_keys.h"
#include "platform/window.h"
#include "ports/pixels.h"
#include "ports/ports.h"
#include "ports/text.h"
#include "program/program.h"

namespace {
// save.dat in the page's records folder; replays/ in the game's working folder is the
// page's second stored folder.
constexpr const char* SAVE_FILE = "records/save.dat";
// Paced frames run in one callback at most: a page back from a stall restarts its schedule
// beyond this instead of racing through the lost time, as the desktop's pacing does.
constexpr int32_t MAX_CATCH_UP_FRAMES = 4;
// The page paces the frames itself (the core's own pacing sleeps, which a page cannot):
// one frame every 20 ms, 50 a second, as the core's frame loop counts them.
constexpr double PACE_MS = 20;

bool replayRun = false;       // a ?replay= page: its records are borrowed, nothing is saved
double nextFrameMs = -1;      // the page clock's time at which the next frame is due
int32_t lastScreenPhase = 0;  // Game.screenPhase after the last frame: 0 is the title
int32_t lastGameScore = 0;    // SCORE of the game last in play or on its results
bool closed = false;          // the closing step has run

void PrintProblem(const char* line) { std::fprintf(stderr, "tirvan: %s\n", line); }

uint32_t PageClock() { return static_cast<uint32_t>(emscripten_get_now()); }
void NoSleep(int32_t) {}  // the browser schedules the frames; nothing ever waits

// Every replace goes through here, so the page stores what changed once the frame is done.
bool ReplaceAndTell(const char* path, const uint8_t* bytes, int32_t count) {
  const bool done = PosixReplaceFile(path, bytes, count);
  if (done) EM_ASM({ Module.tirvanFilesChanged(); });
  return done;
}

// The records go to save.dat whenever a game is over and the title is back, and when the
// page is hidden or closed: a browser may end a page without a closing step. A replay
// watched from the title borrows the table, so nothing is written while it plays.
void SaveRecordsNow() {
  if (!replayRun && !closed && !CoreReplayRunning()) CoreSaveRecords(SAVE_FILE);
}

void CloseSoundsAndSave() {
  if (closed) return;
  closed = true;
  TestEvent("closing");
  for (const char* command : SOUND_CLOSE_COMMANDS) SendSound(command);
  SoundShutdown();
  SetSoundSink(nullptr);
  TestEvent("saved %d", CoreClose(SAVE_FILE) ? 1 : 0);  // never in a --replay run
}

// One paced frame: as many logic frames as a fast replay asks, each painted; false once the
// run's replay is over.
bool RunOnePacedFrame() {
  const int32_t frames = CoreFramesPerPace();
  for (int32_t n = 0; n < frames; ++n) {
    if (!CoreFrame()) return false;
    CorePaint(BackBuffer);
  }
  return true;
}

// The replay is over: its last picture stays, and the page learns how it ended.
void EndReplayPage() {
  emscripten_cancel_main_loop();
  CloseSoundsAndSave();
  const int failed = CoreRunFailed() ? 1 : 0;
  EM_ASM({ Module.tirvanReplayEnded($0, $1); }, failed, lastGameScore);
}

// The animation callback: the frames due by the page's clock, 20 ms apart.
void AnimationFrame() {
  PumpEvents();
  const double now = emscripten_get_now();
  if (nextFrameMs < 0 || now - nextFrameMs > MAX_CATCH_UP_FRAMES * PACE_MS) nextFrameMs = now;
  int32_t ran = 0;
  while (now >= nextFrameMs && ran < MAX_CATCH_UP_FRAMES) {
    if (!RunOnePacedFrame()) {
      PresentBackBuffer();
      EndReplayPage();
      return;
    }
    nextFrameMs += PACE_MS;
    ++ran;
    PresentBackBuffer();
    ReportFrameEvents();
    if (Game.screenPhase == 0 && lastScreenPhase != 0) SaveRecordsNow();
    if (Game.screenPhase != 0) lastGameScore = Game.score;
    lastScreenPhase = Game.screenPhase;
  }
  if (ran > 0) EM_ASM({ Module.tirvanFrames($0); }, ran);
}
}  // namespace

// The page calls these (exported by name).
extern "C" {
// The page is hidden or about to close: a game in play pauses, the records are written.
EMSCRIPTEN_KEEPALIVE void TirvanPageHidden() {
  CoreAway();
  SaveRecordsNow();
}
// The record word of mode 0..8 the game holds (save.dat's first nine words), for the
// page's tests; 0 for any other number.
EMSCRIPTEN_KEEPALIVE int32_t TirvanRecordWord(int32_t mode) {
  return mode >= 0 && mode < MODE_COUNT ? RecordTable[mode] : 0;
}
}

int main(int argc, char** argv) {
  Options options;
  char error[OPTIONS_ERROR_BYTES];
  if (!ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "tirvan: %s\n", error);
    return 2;
  }
  replayRun = options.replay != nullptr;
  SetProblemSink(PrintProblem);
  UsePosixFiles();
  SetFileDoor(PosixReadFile, ReplaceAndTell);
  if (!CoreStart(options.replay, static_cast<uint32_t>(std::time(nullptr)))) {
    EM_ASM({ Module.tirvanReplayEnded(1, 0); });
    return 1;
  }

  PlugLanguageDoor();
  TestEventsStartup();
  if (!WindowStartup(SCALE_MIN, false)) return 1;
  SetWindowAwayHook(CoreAway);  // a game in play pauses when the player turns away
  TextLayerStartup();
  SetTextLayer(DrawTextRun);
  // --language, else the language setting, else the page's LANGUAGE and LANG (the
  // browser's languages, ?lang first), which choose as the desktop's locale variables do.
  if (options.language != nullptr) {
    ChooseLanguage(options.language);
  } else {
    ApplyLanguageSetting();
  }
  SetKeySource(VirtualKeyDown);
  SetClock(PageClock, NoSleep);
  CoreReadRecords(SAVE_FILE);
  SoundStartup();
  SetSoundSink(SoundCommand);
  for (const char* command : SOUND_OPEN_COMMANDS) SendSound(command);
  TestEvent("ready");
  EM_ASM({ Module.tirvanStarted(); });
  emscripten_set_main_loop(AnimationFrame, 0, 0);
  return 0;
}
