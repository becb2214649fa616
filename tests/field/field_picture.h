// Text pictures of the 7 x 12 active field for the playfield tests: '#' a panel,
// '.' an empty cell going in; coming out also 'R' ring panel, 'E' enclosed panel,
// 'o' hole, '@' a hole holding a panel, 'r'/'e' a marked cell holding a panel.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "field/field.h"
#include "field/rings.h"
#include "game/game_state.h"

namespace picture {

using Rows = std::vector<std::string>;  // up to 12 rows of 7 characters, row 0 first

// Fills panels of rows 0..11 from the picture; missing rows are empty.
inline void Load(const Rows& rows) {
  for (int32_t r = 0; r < ACTIVE_ROWS; ++r)
    for (int32_t c = 0; c < FIELD_COLUMNS; ++c) {
      const bool panel = r < static_cast<int32_t>(rows.size()) &&
                         c < static_cast<int32_t>(rows[r].size()) && rows[r][c] == '#';
      TheField.panels[CellIndex(c, r)] = panel ? 1 : 0;
    }
}

// The same picture padded with empty rows below to a full 12 rows.
inline Rows Padded(const Rows& rows) {
  Rows out = rows;
  while (out.size() < static_cast<size_t>(ACTIVE_ROWS)) out.push_back(".......");
  return out;
}

inline char CellChar(int32_t c, int32_t r) {
  const int32_t i = CellIndex(c, r);
  const bool panel = TheField.panels[i] != 0;
  if (TheField.holes[i] == HOLE) return panel ? '@' : 'o';
  if (TheField.marks[i] == MARK_RING) return panel ? 'r' : 'R';
  if (TheField.marks[i] == MARK_ENCLOSED) return panel ? 'e' : 'E';
  return panel ? '#' : '.';
}

// Rows 0..11 as text.
inline Rows Show() {
  Rows out;
  for (int32_t r = 0; r < ACTIVE_ROWS; ++r) {
    std::string row;
    for (int32_t c = 0; c < FIELD_COLUMNS; ++c) row += CellChar(c, r);
    out.push_back(row);
  }
  return out;
}

struct Counts {
  int32_t newRingPanels;  // DetectRings result
  int32_t ringCount;
  int32_t cornerCount;
  int32_t enclosedCount;
};

// One detection as the play step runs it: the passes in their order, counts stored
// only when something new was found.
inline Counts Detect() {
  Counts k{};
  k.newRingPanels = DetectRings(Game.chainCount);
  if (k.newRingPanels > 0) {
    TheField.enclosedCount = MarkEnclosed();
    LinkRingPanels();
    TheField.cornerCount = CountCorners();
    TheField.ringCount = CountRingPanels();
  }
  k.ringCount = TheField.ringCount;
  k.cornerCount = TheField.cornerCount;
  k.enclosedCount = TheField.enclosedCount;
  return k;
}

}  // namespace picture
