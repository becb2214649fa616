// Painting cost of the field: the play screen's three field routines over a busy field
// (rings, holes, bursts, a half turn and a rising row), the results field and the title
// grid, each into the back buffer from the loaded sheets.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "draw/field_draw.h"
#include "draw/sheets.h"
#include "field/field.h"
#include "game/game_state.h"
#include "ports/pixels.h"
#include "program/program.h"

namespace {

// Every cell a panel, a ring around three holes and an enclosed panel in the middle.
void BusyField() {
  ResetProgram();
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c) {
    for (int32_t r = 0; r < FIELD_ROWS; ++r) TheField.panels[CellIndex(c, r)] = 1;
    TheField.incoming[c] = 1;
    TheField.overflow[c] = c & 1;
  }
  for (int32_t c = 1; c <= 5; ++c)
    for (int32_t r = 4; r <= 8; ++r) {
      int32_t i = CellIndex(c, r);
      bool edge = c == 1 || c == 5 || r == 4 || r == 8;
      TheField.panels[i] = 0;
      if (edge) {
        TheField.marks[i] = MARK_RING;
        TheField.links[i] = (c > 1 && (r == 4 || r == 8) ? LINK_W : 0) |
                            (r > 4 && (c == 1 || c == 5) ? LINK_N : 0) |
                            (c < 5 && (r == 4 || r == 8) ? LINK_E : 0) |
                            (r < 8 && (c == 1 || c == 5) ? LINK_S : 0);
      } else if (c == 3 && r == 6) {
        TheField.marks[i] = MARK_ENCLOSED;
      } else {
        TheField.holes[i] = HOLE;
      }
    }
  TheField.cursorX = 2;
  TheField.cursorY = 0;
  TheField.rotFrames = 2;
  Game.glowLevel = 6000;
}

void BM_PlayField(benchmark::State& state) {
  LoadSheets();
  BusyField();
  for (auto _ : state) {
    FillRect(BackBuffer, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, Colour{0, 0, 0});
    DrawRotationFlash(BackBuffer, 12);
    DrawGridLines(BackBuffer, 12, 0);
    DrawField(BackBuffer, 12);
    benchmark::DoNotOptimize(BackBuffer.pixels[0]);
  }
}
BENCHMARK(BM_PlayField);

void BM_ResultsField(benchmark::State& state) {
  LoadSheets();
  BusyField();
  for (auto _ : state) {
    FillRect(BackBuffer, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, Colour{0, 0, 0});
    DrawGridLines(BackBuffer, 0, -64);
    DrawResultsField(BackBuffer, 7, -64);
    benchmark::DoNotOptimize(BackBuffer.pixels[0]);
  }
}
BENCHMARK(BM_ResultsField);

void BM_TitleGrid(benchmark::State& state) {
  LoadSheets();
  BusyField();
  for (auto _ : state) {
    FillRect(BackBuffer, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, Colour{0, 0, 0});
    DrawGridLines(BackBuffer, 0, 0);
    DrawTitleHighlight(BackBuffer);
    benchmark::DoNotOptimize(BackBuffer.pixels[0]);
  }
}
BENCHMARK(BM_TitleGrid);

void BM_LoadSheets(benchmark::State& state) {
  for (auto _ : state) LoadSheets();
}
BENCHMARK(BM_LoadSheets);

}  // namespace

BENCHMARK_MAIN();
