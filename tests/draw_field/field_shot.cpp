// Renders sample play screens (grid, rings with holes and bursts, a half turn under
// way) and a results screen into PPM files, to look at the field's drawing with one's own eyes.
#include <cstdio>
#include <cstring>
#include <string>

#include "draw/field_draw.h"
#include "draw/sheets.h"
#include "field/field.h"
#include "game/game_state.h"
#include "ports/pixels.h"
#include "program/program.h"

namespace {

// The sample field: '#' panel, 'o' ring panel, '*' enclosed panel, '.' hole, ' ' empty.
const char* const SAMPLE[13] = {
    // clang-format off
    "       ",
    "       ",
    "#      ",
    "##  #  ",
    "ooo ## ",
    "o.o  ##",
    "ooo# ##",
    "#oooo##",
    "#o.*o##",
    "#o..o #",
    "#oooo##",
    "## ####",
    "# ## ##",
    // clang-format on
};

bool Ring(int32_t c, int32_t r) {
  if (c < 0 || r < 0 || c >= FIELD_COLUMNS || r >= ACTIVE_ROWS) return false;
  return SAMPLE[r][c] == 'o';
}

void BuildSample() {
  ResetProgram();
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c)
    for (int32_t r = 0; r < FIELD_ROWS; ++r) {
      char ch = SAMPLE[r][c];
      int32_t i = CellIndex(c, r);
      TheField.panels[i] = (ch == '#' || ch == 'o' || ch == '*') ? 1 : 0;
      TheField.marks[i] = ch == 'o' ? MARK_RING : (ch == '*' ? MARK_ENCLOSED : 0);
      TheField.holes[i] = ch == '.' ? HOLE : 0;
      if (ch == 'o')
        TheField.links[i] = (Ring(c - 1, r) ? LINK_W : 0) | (Ring(c, r - 1) ? LINK_N : 0) |
                            (Ring(c + 1, r) ? LINK_E : 0) | (Ring(c, r + 1) ? LINK_S : 0);
    }
  // The ring panels have vanished from under their marks, as they do while a chain waits.
  for (int32_t i = 0; i < FIELD_COLUMNS * FIELD_ROWS; ++i)
    if (TheField.marks[i] != 0) TheField.panels[i] = 0;
  TheField.panels[CellIndex(1, 4)] = 1;  // one turned back into a ring cell: lifted
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c) TheField.incoming[c] = (c * 5 + 1) % 3 != 0;
  TheField.cursorX = 4;
  TheField.cursorY = 2;
  TheField.rotX = 4;
  TheField.rotY = 2;
  TheField.rotFrames = 2;
  TheField.rotLength = 5;
}

bool WritePpm(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  std::fprintf(f, "P6\n%d %d\n255\n", SCREEN_WIDTH, SCREEN_HEIGHT);
  for (int32_t i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i) {
    uint32_t p = BackBuffer.pixels[i];
    unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                            static_cast<unsigned char>(p)};
    std::fwrite(rgb, 1, 3, f);
  }
  return std::fclose(f) == 0;
}

}  // namespace

// field_shot DIR: writes DIR/play_<glowLevel>.ppm for a few glow levels.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: field_shot OUTPUT_DIR\n");
    return 2;
  }
  LoadSheets();
  BuildSample();
  for (int32_t glow : {0, 1000, 3000, 6000, 8000, 10000, 13000}) {
    Game.glowLevel = glow;
    int32_t o = 12;
    FillRect(BackBuffer, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, Colour{0, 0, 0});
    DrawRotationFlash(BackBuffer, o);
    DrawGridLines(BackBuffer, o, 0);
    DrawField(BackBuffer, o);
    if (!WritePpm(std::string(argv[1]) + "/play_" + std::to_string(glow) + ".ppm")) return 1;
  }
  // The results screen half way: seven rows of rubble, the picture fading.
  FillRect(BackBuffer, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, Colour{0, 0, 0});
  DrawGridLines(BackBuffer, 0, -40);
  DrawResultsField(BackBuffer, 7, -40);
  return WritePpm(std::string(argv[1]) + "/results.ppm") ? 0 : 1;
}
