// Cost of the playfield rules in one play frame: ring detection with its passes on a
// busy field, and a quiet frame (rise, cursor, popups, a detection that finds nothing).
#include <benchmark/benchmark.h>

#include <cstring>

#include "field/cursor.h"
#include "field/field.h"
#include "field/popups.h"
#include "field/rings.h"
#include "field/rising.h"
#include "game/game_state.h"
#include "program/program.h"

namespace {

// Three rings closed at once (one around a lone panel), with loose panels around them.
const char* const BUSY[ACTIVE_ROWS] = {
    "#.#.#.#", ".###.#.", ".#.#..#", ".###.#.", "#.#####", "..#...#",
    "#.#.#.#", "..#...#", "#.#####", "###.###", "#.#.#.#", "###.###",
};

Field BusyField() {
  ResetProgram();
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c) {
    for (int32_t r = 0; r < ACTIVE_ROWS; ++r) TheField.panels[CellIndex(c, r)] = BUSY[r][c] == '#';
    TheField.panels[CellIndex(c, 12)] = c % 2;
  }
  return TheField;
}

// The detection frame: new rings, then the passes whose results the play step stores.
void BM_DetectionFrameBusyField(benchmark::State& state) {
  const Field start = BusyField();
  int32_t found = 0;
  for (auto _ : state) {
    std::memcpy(&TheField, &start, sizeof TheField);  // ~1.5 KB, part of the figure
    Game.chainCount = 0;
    found = DetectRings(Game.chainCount);
    CountPendingChain();
    benchmark::DoNotOptimize(TheField.ringCount);
  }
  state.counters["newRingPanels"] = found;
  state.counters["ringCount"] = TheField.ringCount;
  state.counters["cornerCount"] = TheField.cornerCount;
  state.counters["enclosedCount"] = TheField.enclosedCount;
}
BENCHMARK(BM_DetectionFrameBusyField);

// A frame while rings wait: cursor, popups and a detection that finds nothing new.
void BM_WaitingFrameBusyField(benchmark::State& state) {
  BusyField();
  DetectRings(Game.chainCount);
  TheField.enclosedCount = MarkEnclosed();
  LinkRingPanels();
  for (ScorePopup& p : ScorePopups) p = ScorePopup{};
  nextPopup = 0;
  Game.pendingScore = 5000;
  for (int32_t i = 0; i < POPUP_SLOTS; ++i) AddScorePopup();
  int32_t pressed[KEY_CODES] = {};
  for (auto _ : state) {
    MoveAndRotate(pressed);
    AgeScorePopups();
    benchmark::DoNotOptimize(DetectRings(Game.chainCount));
  }
}
BENCHMARK(BM_WaitingFrameBusyField);

// A rising frame: SPEED 200 pushes every 11 frames, each push may build a block.
void BM_RisingFrame(benchmark::State& state) {
  BusyField();
  RiseState = RISE_START;
  Game.speed = 200;
  Game.panel = 40;
  int32_t pressed[KEY_CODES] = {};
  for (auto _ : state) {
    Rise(0);
    MoveAndRotate(pressed);
    benchmark::DoNotOptimize(DetectRings(Game.chainCount));
    // Keep the field from filling up: empty rows 0..5 after each push.
    if (RiseState.riseCounter == RiseState.riseFrames + 1)
      for (int32_t c = 0; c < FIELD_COLUMNS; ++c)
        for (int32_t r = 0; r < 6; ++r) TheField.panels[CellIndex(c, r)] = 0;
  }
}
BENCHMARK(BM_RisingFrame);

}  // namespace

BENCHMARK_MAIN();
