// Renders sample screens with the real glyph layer into PNG files: the title (fresh
// records, and every mode open), a busy play screen, the three results steps, the options
// and the practice choice.
// Usage: screens_shot OUTPUT_DIR
#include <cstdio>
#include <string>

#include "draw/paint.h"
#include "draw/sheets.h"
#include "draw/text.h"
#include "field/field.h"
#include "field/popups.h"
#include "field/rings.h"
#include "field/rising.h"
#include "flow/options_screen.h"
#include "flow/play.h"
#include "flow/practice_screen.h"
#include "game/game_state.h"
#include "game/settings.h"
#include "modes/mode_table.h"
#include "modes/records.h"
#include "modes/vanish.h"
#include "platform/text_layer.h"
#include "png_file.h"
#include "ports/pixels.h"
#include "program/program.h"

namespace {

std::string outDir;
int32_t failures = 0;

void Shot(const char* name) {
  PaintScreen(BackBuffer);
  const std::string path = outDir + "/" + name;
  if (!WritePngRgb(path.c_str(), BackBuffer.pixels, BackBuffer.width, BackBuffer.height)) {
    std::fprintf(stderr, "screens_shot: cannot write %s\n", path.c_str());
    ++failures;
  } else {
    std::printf("%s\n", path.c_str());
  }
}

void Fresh() { ResetProgram(); }

void Titles() {
  Fresh();
  ComputeUnlockStage();
  Shot("title.png");

  Fresh();
  const int32_t records[MODE_COUNT] = {312400, 52310, 91200, 64020, 100800,
                                       30870,  80120, 57,    75500};
  for (int32_t m = 0; m < MODE_COUNT; ++m) RecordTable[m] = records[m] | CLEARED_FLAG;
  ComputeUnlockStage();
  Game.titleSelection = MODE_FULL;  // the longest description
  Shot("title-open.png");
}

// A field with panels in row 1 (the warning) and a ring around (2, 8) waiting to vanish.
void BusyField() {
  const char* rows[ACTIVE_ROWS] = {".......", "#......", "##.....", "#.#...#",
                                   "##.#.##", "#.##.#.", "##.##.#", ".###.##",
                                   "##.#.#.", ".###.##", "#.#.##.", "##.#.##"};
  for (int32_t r = 0; r < ACTIVE_ROWS; ++r)
    for (int32_t c = 0; c < FIELD_COLUMNS; ++c)
      TheField.panels[CellIndex(c, r)] = rows[r][c] == '#' ? 1 : 0;
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c) TheField.incoming[c] = (c % 3) != 1 ? 1 : 0;
  TheField.cursorX = 1;
  TheField.cursorY = 5;
  if (DetectRings(Game.chainCount) > 0) {
    CountPendingChain();
    Game.pendingScore =
        ChainValue(TheField.ringCount, TheField.cornerCount, TheField.enclosedCount);
    Game.vanishWait = 12;
    Game.glowLevel = GlowLevel(Game.pendingScore, Game.vanishWait);
  }
}

void PlayScreen() {
  Fresh();
  Game.mode = MODE_BRAIN;
  Game.screenPhase = 1;
  Game.resultsCounter = 0;
  Game.score = 48210;
  Game.speed = 12;
  Game.panel = 37;
  Game.level = 24;
  Game.upline = 143;
  Game.frameCount = 50 * (4 * 60 + 37) + 7;
  Game.clearCounter = 50;
  Game.rotationsSinceRise = 2;
  Game.scoreFlash = 1800;
  RecordTable[MODE_BRAIN] = 31870;
  RiseState.riseFrames = 20;
  RiseState.riseCounter = 21;  // no rise under way
  BusyField();
  // Popups of three ages: formula and product, all three, and the value alone.
  ScorePopups[0] = ScorePopup{40, 9, 6, 1, 24, 285, 150, 0, 900};
  ScorePopups[1] = ScorePopup{100, 12, 10, 3, 36, 285, 330, 0, 2400};
  ScorePopups[2] = ScorePopup{200, 8, 4, 0, 20, 75, 420, 0, 0};
  Shot("play.png");
}

void ResultsScreens() {
  Fresh();
  Game.mode = MODE_ENDLESS;
  Game.screenPhase = 1;
  Game.score = 48210;
  Game.speed = 23;
  Game.panel = 15;
  Game.level = 19;
  Game.upline = 143;
  Game.deletes = 412;
  Game.deleteTimes = 37;
  Game.maxScore = 6420;
  Game.frameCount = 50 * (6 * 60 + 12);
  Game.clearCounter = 50;
  RecordTable[MODE_ENDLESS] = 31870 | CLEARED_FLAG;
  BusyField();
  const char* names[3] = {"results-1.png", "results-2.png", "results-3.png"};
  for (int32_t step = 1; step <= 3; ++step) {
    Game.resultsCounter = 121 + step;
    Shot(names[step - 1]);
  }
}

// The menus the title opens: the options, the list of keys waiting for a key, practice.
void Menus() {
  Fresh();
  OptionsMenu.open = true;
  OptionsMenu.row = OPTION_PICTURE;
  Shot("options.png");
  OptionsMenu.keyList = true;
  OptionsMenu.keyRow = ACTION_TURN;
  OptionsMenu.keySlot = 1;
  OptionsMenu.capturing = true;
  Shot("options-keys.png");
  Fresh();
  Practice.open = true;
  Practice.mode = MODE_SPEED_ATTACK;
  Practice.speed = 64;
  Practice.panel = 12;
  Practice.row = PRACTICE_SPEED;
  Shot("practice.png");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: screens_shot OUTPUT_DIR\n");
    return 2;
  }
  outDir = argv[1];
  if (!TextLayerStartup()) {
    std::fprintf(stderr, "screens_shot: no font for the text layer\n");
    return 1;
  }
  SetTextLayer(DrawTextRun);
  LoadSheets();
  Titles();
  PlayScreen();
  ResultsScreens();
  Menus();
  TextLayerShutdown();
  return failures == 0 ? 0 : 1;
}
