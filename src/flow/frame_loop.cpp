// The frame loop: title entry, title frames, HOW TO PLAY, game start, play, pause and results
// frames and the game end, run one paced frame at a time; the title and results steps; the frame
// pacing on the wrapping millisecond clock; and the values the painter derives.
#include "flow/frame_loop.h"

#include "field/field.h"
#include "field/rising.h"
#include "flow/browser.h"
#include "flow/how_to_play.h"
#include "flow/keys.h"
#include "flow/options_screen.h"
#include "flow/play.h"
#include "flow/practice_screen.h"
#include "flow/watch.h"
#include "game/game_state.h"
#include "game/settings.h"
#include "modes/records.h"
#include "ports/ports.h"

namespace {
LoopStep& loopState = Core.loop.step;

// R (or a controller's Y) on the results starts the same mode (or practice) again; a
// replay watched is not one.
bool RetryPressed() {
  const bool asked = ResultsKeys.pressed[VK_R_CODE] == 1 || ResultsKeys.pressed[PAD_Y] == 1;
  return asked && WatchReplaySpeed() == 0;
}

void EnterTitle() {
  Game.screenPhase = 0;
  ComputeUnlockStage();  // holds until the next title entry
  SendSound("stop bgm1");
  SendSound("stop bgm2");
}

// O (or a controller's Back) opens the options, T (or its RB) the practice choice.
bool TitleMenuOpened(const int32_t* pressed) {
  if (pressed[VK_O_CODE] == 1 || pressed[PAD_BACK] == 1) {
    OpenOptions();
    return true;
  }
  if (pressed[VK_T_CODE] == 1 || pressed[PAD_RB] == 1) {
    OpenPractice();
    return true;
  }
  return false;
}

// One title frame; true when 'Z' starts the selected mode, or the watcher starts a game
// (a replay). The options and the practice choice stand in for the title while open.
bool TitleFrame() {
  if (OptionsMenu.open) {
    OptionsFrame();
    return false;
  }
  if (Practice.open) return PracticeFrame();
  SampleKeys(TitleKeys);
  if (TitleMenuOpened(TitleKeys.pressed)) return false;
  TitleStep(TitleKeys.pressed);
  if (TitleKeys.pressed[VK_F1_CODE] == 1 || TitleKeys.pressed[VK_H_CODE] == 1) {
    OpenHowToPlay();  // F1, H, or a controller's Y
    return false;
  }
  Practice.playing = false;
  if (TitleKeys.pressed[VK_Z_CODE] == 1 && ModeUnlocked(Game.titleSelection) != 0) return true;
  return WatchTitleStarts(TitleKeys.pressed);
}

bool PausePressed(const KeyState& keys) {
  return keys.pressed[VK_P_CODE] == 1 || keys.pressed[VK_PAUSE_CODE] == 1;
}

// The track keeps its place while the game stands still.
void EnterPause() {
  SendSound(PlaysFirstTrack(Game.mode) ? "pause bgm1" : "pause bgm2");
  loopState = LoopStep::Paused;
}

void LeavePause() {
  SendSound(PlaysFirstTrack(Game.mode) ? "resume bgm1" : "resume bgm2");
  loopState = LoopStep::Playing;
}

// One play frame. The frame that ends the game already runs the first results step; a
// pause key seen by its sample stops the game after this frame, which runs whole.
void PlayFrame() {
  Core.loop.playFrames += 1;
  Game.resultsCounter = PlayStep();
  if (Game.resultsCounter != 0) WatchPlayEnded(Game.resultsCounter);
  if (Game.resultsCounter > 0) ResultsStep();
  if (Game.resultsCounter < 0) {
    loopState = LoopStep::GameEnd;
  } else if (Game.resultsCounter > 0) {
    loopState = LoopStep::Results;
  } else if (PausePressed(PlayKeys)) {
    EnterPause();
  }
}

// One frame of a paused game: no play logic runs, so every counter and timer of the game
// stands still. Its own key pair leaves the play pair's rise and skip requests alone.
void PausedFrame() {
  SampleKeys(PauseKeys);
  WatchPauseSampled(PauseKeys);
  if (PauseKeys.pressed[VK_ESCAPE_CODE] == 1) {
    Game.resultsCounter = -1;  // abandoned, as from play; the title entry stops the track
    loopState = LoopStep::GameEnd;
    WatchPlayEnded(-1);
  } else if (PausePressed(PauseKeys)) {
    LeavePause();  // the next frame plays
  }
}
}  // namespace

void TitleStep(const int32_t* pressed) {
  const int32_t down = pressed[VK_DOWN_CODE] == 1 ? 1 : 0;
  const int32_t up = pressed[VK_UP_CODE] == 1 ? 1 : 0;
  const int32_t next = (Game.titleSelection + down - up + MODE_COUNT) % MODE_COUNT;
  if (next != Game.titleSelection) {
    Game.titleScroll = (next - Game.titleSelection) * TITLE_ROW_PIXELS;
    Game.titleSinceChange = 0;
    Game.titleSelection = next;
    SendSound("play ppp from 0");
  }
  Game.titleSinceChange += 1;
}

void ResultsStep() {
  SampleKeys(ResultsKeys);
  WatchResultsSampled(ResultsKeys);
  const bool z = ResultsKeys.pressed[VK_Z_CODE] == 1;
  if (Game.resultsCounter == 1) SendSound("play gov from 0");
  if (Game.resultsCounter == RESULTS_LAST) {
    if (z) Game.resultsCounter = -1;
  } else if (Game.resultsCounter >= RESULTS_COUNTED) {
    // The two stops before the last wait for a 'Z' each.
    if (z) {
      Game.resultsCounter += 1;
      SendSound("play ppp from 0");
    }
  } else if (Game.resultsCounter >= 1) {
    Game.resultsCounter += 1;
    SendSound("play ppp from 0");
  }
  if (ResultsKeys.pressed[VK_ESCAPE_CODE] == 1) Game.resultsCounter = -1;
}

void RunToPacePoint() {
  for (;;) {
    switch (loopState) {
      case LoopStep::TitleEntry:
        EnterTitle();
        loopState = LoopStep::Title;
        break;
      case LoopStep::Title:
        if (!TitleFrame()) {
          if (HowToPlayOpen()) {
            loopState = LoopStep::HowToPlay;
          } else if (TitleKeys.pressed[VK_L_CODE] == 1 && OpenBrowser()) {
            loopState = LoopStep::Browser;
          }
          return;  // paced
        }
        loopState = LoopStep::GameStart;
        break;
      case LoopStep::Browser:  // the REPLAYS screen, on the title's key pair
        SampleKeys(TitleKeys);
        if (BrowserStep(TitleKeys.pressed)) {
          loopState = LoopStep::GameStart;
          break;
        }
        if (Browser.open == 0) loopState = LoopStep::TitleEntry;
        return;  // paced
      case LoopStep::HowToPlay:
        HowToPlayFrame();
        if (!HowToPlayOpen()) {  // Escape, or the last page done: the title
          loopState = LoopStep::TitleEntry;
          break;
        }
        return;  // paced
      case LoopStep::GameStart:
        WatchGameStarting();
        StartGame();
        Game.screenPhase = 1;
        Game.resultsCounter = 0;
        loopState = LoopStep::Playing;
        break;
      case LoopStep::Playing:
        if (Core.loop.pauseAsked != 0) {  // this frame is already a paused one
          Core.loop.pauseAsked = 0;
          EnterPause();
          break;
        }
        PlayFrame();
        if (loopState == LoopStep::GameEnd) break;
        return;  // paced
      case LoopStep::Paused:
        PausedFrame();
        if (loopState == LoopStep::GameEnd) break;
        return;  // paced
      case LoopStep::Results:
        ResultsStep();
        if (Game.resultsCounter < 0) {
          loopState = LoopStep::GameEnd;
          break;
        }
        if (RetryPressed()) {
          Game.resultsCounter = -1;
          Core.loop.retryDue = 1;
          loopState = LoopStep::GameEnd;
          break;
        }
        return;  // paced
      case LoopStep::GameEnd:
        // Abandoned or finished, every game goes through the record once; a practice game
        // through none.
        if (!Practice.playing) UpdateRecord();
        WatchGameFinished();
        loopState = LoopStep::TitleEntry;
        if (Core.loop.retryDue != 0) {  // R on the results: past the title, the same game
          Core.loop.retryDue = 0;
          EnterTitle();
          loopState = LoopStep::GameStart;
          break;
        }
        if (!BrowserTakesBack()) break;
        EnterTitle();  // the title's values and no music, but the browser's screen
        loopState = LoopStep::Browser;
        return;  // paced
    }
  }
}

void PaceFrame() {
  const uint32_t now = ClockMs();
  if (Game.lastFrameTick == 0) {  // the very first paced frame: nothing to wait for
    Game.lastFrameTick = now;
    return;
  }
  // A signed difference keeps the schedule across the wrap of the 32-bit clock. A clock
  // that went back (a schedule ahead of now) restarts the schedule a frame from now
  // instead of waiting for the old one: no wait is ever longer than a frame, so a
  // closing signal is seen by the next frame whatever the clock does.
  const int32_t elapsed = static_cast<int32_t>(now - Game.lastFrameTick);
  const int32_t wait = elapsed < 0 ? FRAME_MS : (elapsed < FRAME_MS ? FRAME_MS - elapsed : 1);
  SleepMs(wait);
  // The frame was scheduled to end here; a late wake-up shortens the next wait, and an
  // overrun restarts the schedule instead of making up the lost time.
  Game.lastFrameTick = now + static_cast<uint32_t>(wait);
}

// The window closes with a game on: it ends as Escape would have ended it (its play phase
// abandoned and recorded, its SCORE so far in the record), or, on its results, as 'Z'
// through them would have. Nothing is left for a next frame to do.
void EndGameForClosing() {
  switch (loopState) {
    case LoopStep::Playing:
    case LoopStep::Paused:
      Game.resultsCounter = -1;
      WatchPlayEnded(-1);
      [[fallthrough]];
    case LoopStep::Results:
    case LoopStep::GameEnd:
      UpdateRecord();
      WatchGameFinished();
      loopState = LoopStep::TitleEntry;
      break;
    case LoopStep::TitleEntry:
    case LoopStep::Title:
    case LoopStep::GameStart:
    case LoopStep::HowToPlay:
    case LoopStep::Browser:
      break;
  }
}

void ResetFrameLoop() {
  Core.loop = CORE_START.loop;
  Core.lessons = CORE_START.lessons;
}

void StartWithHowToPlay() {
  OpenHowToPlay();
  loopState = LoopStep::HowToPlay;
}

// Taken by the next frame, and only by a game in play: the title and the results go on.
void RequestPause() {
  if (loopState == LoopStep::Playing) Core.loop.pauseAsked = 1;
}

bool GamePaused() { return loopState == LoopStep::Paused; }

uint32_t PlayFramesRun() { return Core.loop.playFrames; }

int32_t RiseOffset() {
  const int32_t c = RiseState.riseCounter;
  const int32_t i = RiseState.riseFrames;
  if (c > i) return 0;
  return CELL_PIXELS - (CELL_PIXELS * (i - c) * (i - c)) / (i * i);
}

int32_t ResultsGreyRows(int32_t n) { return n / 5; }

int32_t ResultsBrightness(int32_t n) {
  int32_t a = n - 71;
  if (a < 0) a = 0;
  if (a > 50) a = 50;
  int32_t b = -((128 * a) / 50);
  if (b < -128) b = -128;
  if (b > -1) b = -1;
  return b;
}
