// Helpers of the game-flow tests: everything back to program start, frames with the keys
// held during them, the sounds each frame sent, and fields drawn as 7 x 12 text.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "field/field.h"
#include "field/popups.h"
#include "field/rising.h"
#include "flow/frame_loop.h"
#include "game/game_state.h"
#include "modes/progression.h"
#include "modes/records.h"
#include "program/program.h"
#include "support/fakes.h"

namespace flowtest {

using Sounds = std::vector<std::string>;

// The whole process as it is at start-up, with recording fakes plugged in.
inline void ResetAll(uint32_t seed = 1) {
  ResetProgram();
  RandomSeed(seed);
  fakes::RecordSounds();
  fakes::ScriptKeys();
  fakes::UseFakeClock();
}

// Every mode can be chosen on the title (takes effect at the next title entry).
inline void OpenAllModes() {
  for (int32_t& word : RecordTable) word = CLEARED_FLAG;
}

// One paced frame's logic with exactly these keys held; returns the sounds it sent.
inline Sounds Frame(std::initializer_list<int32_t> held = {}) {
  fakes::ReleaseAll();
  for (int32_t key : held) fakes::Hold(key);
  fakes::SoundLog().clear();
  RunToPacePoint();
  return fakes::SoundLog();
}

inline int32_t Count(const Sounds& sounds, const std::string& command) {
  int32_t n = 0;
  for (const std::string& s : sounds) n += s == command ? 1 : 0;
  return n;
}

// From program start: selects `mode` and starts it with 'Z'; the call also runs the
// game's first play frame.
inline Sounds StartMode(int32_t mode) {
  Game.titleSelection = mode;
  return Frame({VK_Z_CODE});
}

// Rows 0..11 of the field from text, '#' a panel and '.' an empty cell; row 12 and all
// marks, holes and links are cleared.
inline void LoadField(const char* const rows[ACTIVE_ROWS]) {
  for (int32_t i = 0; i < FIELD_COLUMNS * FIELD_ROWS; ++i) {
    TheField.panels[i] = 0;
    TheField.marks[i] = 0;
    TheField.holes[i] = 0;
    TheField.links[i] = 0;
  }
  for (int32_t r = 0; r < ACTIVE_ROWS; ++r)
    for (int32_t c = 0; c < FIELD_COLUMNS; ++c)
      TheField.panels[CellIndex(c, r)] = rows[r][c] == '#' ? 1 : 0;
}

// Two 3 x 3 rings, each one rotation short of closing: ring A around (2, 8) closes by a
// rotation at (2, 9), ring B around (4, 3) by a rotation at (4, 4).
inline const char* const TWO_OPEN_RINGS[ACTIVE_ROWS] = {
    ".......",  // 0
    ".......",  // 1
    "...###.",  // 2
    "...#.#.",  // 3
    "...##..",  // 4
    "....##.",  // 5
    ".......",  // 6
    ".###...",  // 7
    ".#.#...",  // 8
    ".##....",  // 9
    "..##...",  // 10
    ".......",  // 11
};

inline void PutCursor(int32_t x, int32_t y) {
  TheField.cursorX = x;
  TheField.cursorY = y;
}

// Loads the two open rings and closes ring A with this frame's 'Z' (plus `more` keys).
inline Sounds CloseRingA(std::initializer_list<int32_t> more = {}) {
  LoadField(TWO_OPEN_RINGS);
  PutCursor(2, 9);
  fakes::ReleaseAll();
  fakes::Hold(VK_Z_CODE);
  for (int32_t key : more) fakes::Hold(key);
  fakes::SoundLog().clear();
  RunToPacePoint();
  return fakes::SoundLog();
}

}  // namespace flowtest
