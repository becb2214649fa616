// One PaintScreen of each screen into the back buffer: the title, a plain play frame, a
// full field under a long chain, the busiest play frame there can be (every cell drawn
// with every layer, the glow at its strongest, eight popups at the age that shows all
// three texts, a rotation sliding, the warning on) and the results at three stages.
// With the FreeType text layer, as the game draws its texts.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "draw/paint.h"
#include "draw/sheets.h"
#include "draw/text.h"
#include "field/field.h"
#include "field/popups.h"
#include "field/rising.h"
#include "flow/play.h"
#include "game/game_state.h"
#include "modes/records.h"
#include "platform/text_layer.h"
#include "ports/pixels.h"
#include "ports/ports.h"
#include "program/program.h"

namespace {
void Setup() {
  static bool done = false;
  if (!done) {
    TextLayerStartup();
    SetTextLayer(DrawTextRun);
    LoadSheets();
    done = true;
  }
  SetSoundSink(nullptr);
  SetKeySource(nullptr);
  ResetProgram();
  RandomSeed(7);
  for (int32_t& word : RecordTable) word = CLEARED_FLAG | 123456;
}

// A game of the given mode as the frame loop starts one, on its play screen.
void StartPlay(int32_t mode) {
  Setup();
  Game.titleSelection = mode;
  StartGame();
  Game.screenPhase = 1;
  Game.resultsCounter = 0;
}

void Paint(benchmark::State& state) {
  for (auto _ : state) {
    PaintScreen(BackBuffer);
    benchmark::DoNotOptimize(BackBuffer.pixels[SCREEN_WIDTH * 240 + 180]);
    benchmark::ClobberMemory();
  }
}

void BM_PaintTitle(benchmark::State& state) {
  Setup();
  Game.screenPhase = 0;
  Game.titleSelection = 7;  // the longest description
  Game.titleSinceChange = 5;
  Game.titleScroll = 36;
  Paint(state);
}
BENCHMARK(BM_PaintTitle);

// A game a few seconds in: some rows of panels, nothing waiting, no popups.
void BM_PaintPlay(benchmark::State& state) {
  StartPlay(0);
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c)
    for (int32_t r = 7; r < FIELD_ROWS; ++r) TheField.panels[CellIndex(c, r)] = (c + r) % 3 != 0;
  Paint(state);
}
BENCHMARK(BM_PaintPlay);

// A full field under a long chain: a hole in every other cell of the odd rows, every
// other cell a ring panel (an enclosed one with its burst in every third) holding a
// panel turned into it, so each cell is drawn with a dim panel, strokes and a panel.
void BM_PaintPlayLongChain(benchmark::State& state) {
  StartPlay(0);
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c)
    for (int32_t r = 0; r < FIELD_ROWS; ++r) {
      const int32_t i = CellIndex(c, r);
      const bool hole = c % 2 == 1 && r % 2 == 1 && r < ACTIVE_ROWS;
      TheField.panels[i] = hole ? 0 : 1;
      TheField.holes[i] = hole ? HOLE : 0;
      TheField.marks[i] = hole || r >= ACTIVE_ROWS ? 0 : (i % 3 == 0 ? MARK_ENCLOSED : MARK_RING);
      const int32_t straight = c % 2 == 0 ? LINK_N | LINK_S : LINK_W | LINK_E;
      TheField.links[i] = TheField.marks[i] == MARK_RING ? straight : 0;
    }
  TheField.ringCount = 40;
  TheField.cornerCount = 30;
  TheField.enclosedCount = 14;
  Game.pendingScore = 150000;
  Game.glowLevel = 9000;
  Game.scoreFlash = 8000;
  Game.vanishWait = 10;
  TheField.rotX = TheField.cursorX;
  TheField.rotY = TheField.cursorY;
  TheField.rotLength = 5;
  TheField.rotFrames = 2;
  for (int32_t i = 0; i < POPUP_SLOTS; ++i) {
    ScorePopup& p = ScorePopups[i];
    p = ScorePopup{60 + 10 * i, 12 + i, 8, 3, 40, 100 + 20 * i, 200 + 20 * i, 4, 8000};
  }
  Paint(state);
}
BENCHMARK(BM_PaintPlayLongChain);

// The worst case: every cell a lifted panel over a dim panel, a hole square, four link
// strokes and a burst; the glow at its strongest sprite row; the rows rising; popups of
// the largest size in all eight slots; a rotation in progress; the warning showing.
void BM_PaintPlayBusiest(benchmark::State& state) {
  StartPlay(6);  // BIGRING: popups may show in red as well
  for (int32_t i = 0; i < FIELD_COLUMNS * FIELD_ROWS; ++i) {
    TheField.panels[i] = 1;
    TheField.marks[i] = MARK_ENCLOSED;
    TheField.holes[i] = HOLE;
    TheField.links[i] = LINK_W | LINK_N | LINK_E | LINK_S;
  }
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c) {
    TheField.overflow[c] = 1;
    TheField.incoming[c] = 1;
  }
  TheField.ringCount = 60;
  TheField.cornerCount = 40;
  TheField.enclosedCount = 20;
  Game.pendingScore = 999999;
  Game.glowLevel = 20000;
  Game.scoreFlash = 8000;
  Game.vanishWait = 10;
  Game.score = 987654;
  Game.frameCount = 25 * 100;  // the warning sound is due on this frame
  RiseState.riseFrames = 20;
  RiseState.riseCounter = 10;  // mid-rise: the incoming row is partly shown
  TheField.rotX = TheField.cursorX;
  TheField.rotY = TheField.cursorY;
  TheField.rotLength = 5;
  TheField.rotFrames = 2;
  for (int32_t i = 0; i < POPUP_SLOTS; ++i) {
    ScorePopup& p = ScorePopups[i];
    p.age = 60 + 10 * i;  // 51..149: formula, product and score at once
    p.ringCount = 12 + i;
    p.cornerCount = 8;
    p.enclosedCount = 3;
    p.size = 48;
    p.x = 100 + 20 * i;
    p.y = 200 + 20 * i;
    p.shake = 4;
    p.fade = 8000;
  }
  Paint(state);
}
BENCHMARK(BM_PaintPlayBusiest);

// The results at the start (field greying), half dark, and with the whole table shown.
void BM_PaintResults(benchmark::State& state) {
  StartPlay(0);
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c)
    for (int32_t r = 0; r < FIELD_ROWS; ++r) TheField.panels[CellIndex(c, r)] = 1;
  Game.screenPhase = 1;
  Game.resultsCounter = static_cast<int32_t>(state.range(0));
  Game.score = 54321;
  Paint(state);
}
BENCHMARK(BM_PaintResults)->Arg(10)->Arg(96)->Arg(124);
}  // namespace

BENCHMARK_MAIN();
