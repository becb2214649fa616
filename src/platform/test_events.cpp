// The test event channel: what the last reported frame showed, compared with the game's
// state after the next one; each difference becomes a line such as "key 5a down",
// "title 3", "browser 2 29", "replay 1", "play 0", "pause 1", "rings 1 240", "vanish 240", "results
// 122", "options 2", "keys 4 1 1", "practice 1", "mute 1", "picture 0 0 360 480" or
// "fullscreen 1", and every frame ends with "frame N".
#include "platform/test_events.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "game/game_state.h"
#include "game/settings.h"
#include "platform/window.h"
#include "program/program.h"

namespace {

std::FILE* channel = nullptr;

// The state as the last report left it.
struct Reported {
  int32_t keys[KEY_CODES];  // the key sample's down flags
  int32_t screenPhase;      // -1 before the first frame
  int32_t resultsCounter;   // as in GameState
  int32_t titleSelection;   // as in GameState
  int32_t chainCount;       // ring detections of the chain waiting, as in GameState
  int32_t deleteTimes;      // vanishes of this game, as in GameState
  int32_t cursor;           // the cursor's column * 100 + row in play
  bool fullscreen;          // the window was in fullscreen
  bool paused;              // a game stood still
  bool replay;              // a replay was playing
  int32_t lessonPage;       // HOW TO PLAY's page, HOW_TO_PLAY_CLOSED when not shown
  int32_t lessonPhase;      // and its lesson's phase
  int32_t browser;          // the browser's chosen line, -1 while it was not shown
  int32_t browserCount;     // the lines it listed
  int32_t menu;             // the options' or practice's chosen row, as MenuPlace(); -1 none
  int32_t muted;            // as in TheSettings
  PictureRect picture;      // where the window shows the picture
};
constexpr int32_t HOW_TO_PLAY_SCREEN = 2;  // screenPhase as reported while HOW TO PLAY shows
Reported reported = {{}, -1, 0, 0,  0, 0,           0, false, false, false, HOW_TO_PLAY_CLOSED,
                     0,  -1, 0, -1, 0, {0, 0, 0, 0}};
int64_t framesPresented = 0;  // frames reported since start-up

void ReportKeys() {
  for (int32_t k = 0; k < KEY_CODES; ++k) {
    if (PreviousKeys[k] == reported.keys[k]) continue;
    reported.keys[k] = PreviousKeys[k];
    TestEvent("key %02x %s", static_cast<unsigned>(k), PreviousKeys[k] ? "down" : "up");
  }
}

// In play: the cursor's place ("cursor 3 5"), a ring detection ("rings <detections in the chain>
// <chain value>") and a vanish
// ("vanish <SCORE after it>"), so tests can count the frames between them.
void ReportRings() {
  if (Game.deleteTimes != reported.deleteTimes) TestEvent("vanish %d", Game.score);
  if (Game.chainCount > reported.chainCount)
    TestEvent("rings %d %d", Game.chainCount, Game.pendingScore);
  reported.chainCount = Game.chainCount;
  reported.deleteTimes = Game.deleteTimes;
  const int32_t cursor = TheField.cursorX * 100 + TheField.cursorY;
  if (cursor != reported.cursor) TestEvent("cursor %d %d", TheField.cursorX, TheField.cursorY);
  reported.cursor = cursor;
}

// HOW TO PLAY: "howtoplay <page> <phase>" for each page and phase shown, and the rings and
// vanishes of its lessons as in play.
bool ReportHowToPlay() {
  if (Lessons.page == HOW_TO_PLAY_CLOSED) {
    reported.lessonPage = HOW_TO_PLAY_CLOSED;
    return false;
  }
  if (Lessons.page != reported.lessonPage || Lessons.phase != reported.lessonPhase) {
    TestEvent("howtoplay %d %d", Lessons.page, Lessons.phase);
    if (Lessons.page != reported.lessonPage || Lessons.phase == LESSON_SHOWING) {
      reported.chainCount = 0;  // a lesson (or its solution) starts from its own field
      reported.deleteTimes = 0;
    }
  }
  reported.lessonPage = Lessons.page;
  reported.lessonPhase = Lessons.phase;
  ReportRings();
  reported.screenPhase = HOW_TO_PLAY_SCREEN;
  return true;
}

void ReportScreens() {
  if (CoreReplayRunning() != reported.replay) TestEvent("replay %d", CoreReplayRunning() ? 1 : 0);
  reported.replay = CoreReplayRunning();
  if (ReportHowToPlay()) return;
  const bool wasTitle = reported.screenPhase == 0 && reported.browser < 0;
  const bool wasPlay = reported.screenPhase == 1 && reported.resultsCounter == 0;
  // "browser <chosen line> <lines>" whenever either changes, "browser -1 0" when it closes.
  const int32_t chosen = Browser.open != 0 ? Browser.chosen : -1;
  const int32_t count = Browser.open != 0 ? Browser.count : 0;
  if (chosen != reported.browser || count != reported.browserCount)
    TestEvent("browser %d %d", chosen, count);
  reported.browser = chosen;
  reported.browserCount = count;
  if (Browser.open != 0) {
    // the browser is the screen: nothing of the title or a game to tell
  } else if (Game.screenPhase == 0) {
    if (!wasTitle || Game.titleSelection != reported.titleSelection)
      TestEvent("title %d", Game.titleSelection);
  } else if (Game.resultsCounter == 0) {
    if (!wasPlay) {
      TestEvent("play %d", Game.mode);
      reported.chainCount = 0;
      reported.deleteTimes = 0;
      reported.cursor = -1;
    }
    ReportRings();
  } else if (Game.resultsCounter > 0 && Game.resultsCounter != reported.resultsCounter) {
    TestEvent("results %d", Game.resultsCounter);
  }
  if (CorePaused() != reported.paused) TestEvent("pause %d", CorePaused() ? 1 : 0);
  reported.paused = CorePaused();
  reported.screenPhase = Game.screenPhase;
  reported.resultsCounter = Game.resultsCounter;
  reported.titleSelection = Game.titleSelection;
}

// The place in the menus the title opens: a row of the options, a slot of the list of
// keys (waiting for a key or not), a row of practice; -1 when none is open.
int32_t MenuPlace() {
  if (OptionsMenu.open && OptionsMenu.keyList)
    return 1000 + 100 * OptionsMenu.keyRow + 10 * OptionsMenu.keySlot +
           (OptionsMenu.capturing ? 1 : 0);
  if (OptionsMenu.open) return OptionsMenu.row;
  if (Practice.open) return 500 + Practice.row;
  return -1;
}

// "options R", "keys R S W" (W 1 while a key is waited for), "practice R".
void ReportMenus() {
  const int32_t place = MenuPlace();
  if (place != reported.menu && place >= 1000) {
    TestEvent("keys %d %d %d", (place - 1000) / 100, (place / 10) % 10, place % 10);
  } else if (place != reported.menu && place >= 500) {
    TestEvent("practice %d", place - 500);
  } else if (place != reported.menu && place >= 0) {
    TestEvent("options %d", place);
  }
  // Closed again: the title is back.
  if (place < 0 && reported.menu >= 0 && Game.screenPhase == 0)
    TestEvent("title %d", Game.titleSelection);
  reported.menu = place;
  if (TheSettings.muted != reported.muted) TestEvent("mute %d", TheSettings.muted);
  reported.muted = TheSettings.muted;
}

void ReportWindow() {
  const PictureRect at = ShownPicture();
  if (at.x != reported.picture.x || at.y != reported.picture.y || at.w != reported.picture.w ||
      at.h != reported.picture.h)
    TestEvent("picture %d %d %d %d", at.x, at.y, at.w, at.h);
  reported.picture = at;
  if (WindowIsFullscreen() == reported.fullscreen) return;
  reported.fullscreen = WindowIsFullscreen();
  TestEvent("fullscreen %d", reported.fullscreen ? 1 : 0);
}

}  // namespace

void TestEventsStartup() {
  const char* path = std::getenv("TIRVAN_TEST_EVENTS");
  if (path == nullptr || path[0] == '\0' || channel != nullptr) return;
  channel = std::fopen(path, "ae");
  if (channel != nullptr) std::setvbuf(channel, nullptr, _IOLBF, 0);
}

void TestEventsShutdown() {
  if (channel != nullptr) std::fclose(channel);
  channel = nullptr;
}

bool TestEventsOn() { return channel != nullptr; }

void TestEvent(const char* format, ...) {
  if (channel == nullptr) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(channel, format, args);
  va_end(args);
  std::fputc('\n', channel);
  std::fflush(channel);
}

void ReportFrameEvents() {
  if (channel == nullptr) return;
  ReportKeys();
  ReportScreens();
  ReportMenus();
  ReportWindow();
  TestEvent("frame %lld", static_cast<long long>(++framesPresented));  // the frame's last line
}
