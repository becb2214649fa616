// Ring detection and enclosure over rows 0..11: the flood fill from the border, new
// holes and the ring panels around them, the panels the holes cut off, the ring
// outline in links and the counts the chain value is made of.
#include "field/rings.h"

#include "field/field.h"

namespace {

constexpr int32_t WORK_CELLS = FIELD_COLUMNS * ACTIVE_ROWS;  // 7 x 12 work grid
constexpr int32_t REACHED = -1;                              // work value of a flooded cell

struct Step {
  int32_t dc;  // column offset
  int32_t dr;  // row offset; -1 is the row above
};
// West, north, east, south, then the diagonals: the first four are the 4-neighbourhood.
constexpr Step NEIGHBOURS[8] = {{-1, 0},  {0, -1}, {1, 0}, {0, 1},
                                {-1, -1}, {1, -1}, {1, 1}, {-1, 1}};

inline int32_t WorkIndex(int32_t c, int32_t r) { return c * ACTIVE_ROWS + r; }

// Walls: panels, ring panels and enclosed panels; a hole stays open even with a panel in it.
inline bool IsWall(int32_t c, int32_t r) {
  const int32_t i = CellIndex(c, r);
  return TheField.panels[i] + TheField.marks[i] - TheField.holes[i] > 0;
}

}  // namespace

// A stack walk instead of repeated passes: the reached set is the same, and the
// stack never holds more than the 84 cells of the grid.
void FloodFill(int32_t* work, int32_t v, int32_t n) {
  if (v == REACHED) return;  // already the reached value: nothing could change
  int32_t stack[WORK_CELLS];
  int32_t top = 0;
  auto seed = [&](int32_t c, int32_t r) {
    const int32_t i = WorkIndex(c, r);
    if (work[i] == v) {
      work[i] = REACHED;
      stack[top++] = i;
    }
  };
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c) {
    seed(c, 0);
    seed(c, ACTIVE_ROWS - 1);
  }
  for (int32_t r = 0; r < ACTIVE_ROWS; ++r) {
    seed(0, r);
    seed(FIELD_COLUMNS - 1, r);
  }
  while (top > 0) {
    const int32_t i = stack[--top];
    const int32_t c = i / ACTIVE_ROWS;
    const int32_t r = i % ACTIVE_ROWS;
    for (int32_t k = 0; k < n; ++k) {
      const int32_t nc = c + NEIGHBOURS[k].dc;
      const int32_t nr = r + NEIGHBOURS[k].dr;
      if (nc < 0 || nc >= FIELD_COLUMNS || nr < 0 || nr >= ACTIVE_ROWS) continue;
      const int32_t j = WorkIndex(nc, nr);
      if (work[j] == v) {
        work[j] = REACHED;
        stack[top++] = j;
      }
    }
  }
}

int32_t DetectRings(int32_t& chainCount) {
  int32_t work[WORK_CELLS];
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c)
    for (int32_t r = 0; r < ACTIVE_ROWS; ++r) work[WorkIndex(c, r)] = IsWall(c, r) ? 1 : 0;
  // Open cells that reach the border, diagonal steps allowed, are not enclosed.
  FloodFill(work, 0, 8);

  int32_t count = 0;
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c) {
    for (int32_t r = 0; r < ACTIVE_ROWS; ++r) {
      if (work[WorkIndex(c, r)] != 0 || TheField.holes[CellIndex(c, r)] != 0) continue;
      TheField.holes[CellIndex(c, r)] = HOLE;
      // An enclosed cell never lies on the border, so all eight neighbours exist.
      for (const Step& s : NEIGHBOURS) {
        const int32_t nc = c + s.dc;
        const int32_t nr = r + s.dr;
        const int32_t w = WorkIndex(nc, nr);
        const int32_t f = CellIndex(nc, nr);
        if (work[w] == 1 && TheField.marks[f] == 0) {
          TheField.panels[f] = 0;
          TheField.marks[f] = MARK_RING;
          work[w] = REACHED;
          ++count;
        }
      }
    }
  }
  if (count > 0) ++chainCount;
  return count;
}

// Runs over every hole of the pending chain, so the result is the chain's total.
int32_t MarkEnclosed() {
  int32_t work[WORK_CELLS];
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c)
    for (int32_t r = 0; r < ACTIVE_ROWS; ++r)
      work[WorkIndex(c, r)] = TheField.holes[CellIndex(c, r)] == HOLE ? HOLE : 0;
  // The way out is by orthogonal steps only: two holes touching at a corner already
  // close the gap between them.
  FloodFill(work, 0, 4);

  int32_t count = 0;
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c) {
    for (int32_t r = 0; r < ACTIVE_ROWS; ++r) {
      if (work[WorkIndex(c, r)] != 0) continue;
      // Every cut-off cell is emptied, also one a panel was rotated into since an earlier
      // detection of this chain: that panel goes with the chain, although a panel rotated
      // into a ring cell or a hole survives the vanish.
      TheField.marks[CellIndex(c, r)] = MARK_ENCLOSED;
      TheField.panels[CellIndex(c, r)] = 0;
      ++count;
    }
  }
  return count;
}

// Joins two orthogonally neighbouring ring panels that face a hole across a 2 x 2 window,
// which traces the inner outline of every ring.
void LinkRingPanels() {
  constexpr int32_t OTHER = 0, RING = 1, OPEN_HOLE = 2;  // kinds of cell in a window
  int32_t kind[WORK_CELLS];
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c) {
    for (int32_t r = 0; r < ACTIVE_ROWS; ++r) {
      const int32_t f = CellIndex(c, r);
      kind[WorkIndex(c, r)] = TheField.marks[f] == MARK_RING ? RING
                              : TheField.holes[f] == HOLE    ? OPEN_HOLE
                                                             : OTHER;
    }
  }
  for (int32_t c = 0; c + 1 < FIELD_COLUMNS; ++c) {
    for (int32_t r = 0; r + 1 < ACTIVE_ROWS; ++r) {
      const int32_t tl = kind[WorkIndex(c, r)], tr = kind[WorkIndex(c + 1, r)];
      const int32_t br = kind[WorkIndex(c + 1, r + 1)], bl = kind[WorkIndex(c, r + 1)];
      if (tl == OTHER || tr == OTHER || br == OTHER || bl == OTHER) continue;
      if (tl == RING && tr == RING && br == RING && bl == RING) continue;
      int32_t* links = TheField.links;
      if (tl == RING && tr == RING) {
        links[CellIndex(c, r)] |= LINK_E;
        links[CellIndex(c + 1, r)] |= LINK_W;
      }
      if (tr == RING && br == RING) {
        links[CellIndex(c + 1, r)] |= LINK_S;
        links[CellIndex(c + 1, r + 1)] |= LINK_N;
      }
      if (br == RING && bl == RING) {
        links[CellIndex(c + 1, r + 1)] |= LINK_W;
        links[CellIndex(c, r + 1)] |= LINK_E;
      }
      if (bl == RING && tl == RING) {
        links[CellIndex(c, r + 1)] |= LINK_N;
        links[CellIndex(c, r)] |= LINK_S;
      }
    }
  }
}

// A corner is a pair of neighbouring directions both linked: W+N, N+E, E+S, S+W.
int32_t CountCorners() {
  int32_t count = 0;
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c) {
    for (int32_t r = 0; r < ACTIVE_ROWS; ++r) {
      const int32_t l = TheField.links[CellIndex(c, r)];
      const bool w = (l & LINK_W) != 0, n = (l & LINK_N) != 0;
      const bool e = (l & LINK_E) != 0, s = (l & LINK_S) != 0;
      count += (w && n) + (n && e) + (e && s) + (s && w);
    }
  }
  return count;
}

int32_t CountRingPanels() {
  int32_t count = 0;
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c)
    for (int32_t r = 0; r < ACTIVE_ROWS; ++r)
      count += TheField.marks[CellIndex(c, r)] == MARK_RING ? 1 : 0;
  return count;
}

void CountPendingChain() {
  TheField.enclosedCount = MarkEnclosed();
  LinkRingPanels();
  TheField.cornerCount = CountCorners();
  TheField.ringCount = CountRingPanels();
}
