// One paint: the screen that screenPhase and resultsCounter select, drawn into the
// target in a fixed order over a black background. The rules' state is only read; the
// first paint of a play frame changes two things of its own: the sprite picker advances
// the painter's generator, and the warning restarts its sound every 25 frames. Painting
// the same frame again (a pause the window asked for shows it once more on resuming)
// draws the same picture and changes nothing.
#include "draw/paint.h"

#include "draw/browser_draw.h"
#include "draw/field_draw.h"
#include "draw/replay_label.h"
#include "draw/screens.h"
#include "flow/browser.h"
#include "flow/frame_loop.h"
#include "flow/how_to_play.h"
#include "flow/options_screen.h"
#include "flow/practice_screen.h"
#include "game/game_state.h"

namespace {
constexpr Colour BLACK = {0, 0, 0};
constexpr int32_t RESULTS_STEP_BASE = 121;  // results counter before the table's first step

void PaintTitle(Surface& target) {
  DrawGridLines(target, 0, 0);
  DrawTitleHighlight(target);
  DrawTitleList(target);
  DrawTitleInfo(target);
}

void PaintPlay(Surface& target) {
  const bool firstPaint = BeginSpriteFrame(PlayFramesRun());
  const int32_t offset = RiseOffset();
  DrawRotationFlash(target, offset);
  DrawGridLines(target, offset, 0);
  DrawField(target, offset);
  DrawScore(target, 0);
  DrawSidePanel(target, 0);
  DrawScorePopups(target);
  DrawWarning(target, firstPaint);
}

// A paused game hides its field, popups and warning, so a pause gives no time to study
// the field; everything shown stands still until the game goes on.
void PaintPause(Surface& target) {
  DrawBareGridLines(target);
  DrawScore(target, 0);
  DrawSidePanel(target, 0);
  DrawPauseLabel(target);
  DrawPauseHints(target);
}

void PaintResults(Surface& target) {
  const int32_t n = Game.resultsCounter;
  const int32_t brightness = ResultsBrightness(n);
  DrawGridLines(target, 0, brightness);
  DrawResultsField(target, ResultsGreyRows(n), brightness);
  DrawScore(target, brightness);
  DrawSidePanel(target, brightness);
  DrawResults(target, n - RESULTS_STEP_BASE);
}
}  // namespace

void PaintScreen(Surface& target) {
  // The game is over and the title is due: keep the last picture.
  if (Game.screenPhase == 1 && Game.resultsCounter < 0) return;
  FillRect(target, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, BLACK);
  if (Browser.open != 0) {
    PaintBrowser(target);
  } else if (HowToPlayOpen()) {
    PaintHowToPlay(target);
  } else if (Game.screenPhase == 0 && OptionsMenu.open) {
    DrawOptionsScreen(target);
  } else if (Game.screenPhase == 0 && Practice.open) {
    DrawPracticeScreen(target);
  } else if (Game.screenPhase == 0) {
    PaintTitle(target);
  } else if (Game.resultsCounter == 0) {
    if (GamePaused()) {
      PaintPause(target);
    } else {
      PaintPlay(target);
    }
  } else {
    PaintResults(target);
  }
  if (Game.screenPhase == 1) DrawReplayLabel(target);
}
