// The playfield's record: four 7 x 13 cell grids stored column by column, the rows pushed
// out and waiting to enter, the row generator's block, the cursor, the rotation
// animation, the counts of the chain waiting to vanish and the shading phase.
#pragma once
#include <cstdint>

constexpr int32_t FIELD_COLUMNS = 7;    // columns 0..6
constexpr int32_t FIELD_ROWS = 13;      // rows 0..12; row 12 is rising into view
constexpr int32_t ACTIVE_ROWS = 12;     // rows 0..11 take part in rings
constexpr int32_t BLOCK_ROWS = 6;       // rows of one generator block
constexpr int32_t ROTATION_FRAMES = 5;  // frames of the half-turn animation

constexpr int32_t MARK_RING = 1;      // marks: a wall touching a hole
constexpr int32_t MARK_ENCLOSED = 3;  // marks: cut off from the border by holes
constexpr int32_t HOLE = 2;           // holes: an enclosed empty cell
constexpr int32_t LINK_W = 1;         // links: joined to the cell to the west
constexpr int32_t LINK_N = 2;         // links: to the cell above
constexpr int32_t LINK_E = 4;         // links: to the east
constexpr int32_t LINK_S = 8;         // links: to the cell below

struct Field {
  int32_t panels[FIELD_COLUMNS * FIELD_ROWS];  // 1 = a panel in the cell, index c * 13 + r
  int32_t marks[FIELD_COLUMNS * FIELD_ROWS];   // 0, MARK_RING or MARK_ENCLOSED
  int32_t holes[FIELD_COLUMNS * FIELD_ROWS];   // 0 or HOLE
  int32_t links[FIELD_COLUMNS * FIELD_ROWS];   // LINK_* bits of the ring outline
  int32_t overflow[FIELD_COLUMNS];             // row 0 as it was before the last push
  int32_t incoming[FIELD_COLUMNS];             // the row that enters as row 12 next
  int32_t block[FIELD_COLUMNS * BLOCK_ROWS];   // generator block, index c * 6 + k
  int32_t nextRow;                             // block row handed out next; 6 = used up
  int32_t cursorX;                             // left column of the cursor, 0..5
  int32_t cursorY;                             // upper row of the cursor, 0..10
  int32_t rotX;                                // cursorX at the last rotation
  int32_t rotY;                                // cursorY at the last rotation
  int32_t rotFrames;                           // frames since the last rotation
  int32_t rotLength;                           // rotation animation length, ROTATION_FRAMES
  int32_t ringCount;                           // cells marked MARK_RING in rows 0..11
  int32_t cornerCount;                         // corners of the ring outline
  int32_t enclosedCount;                       // cells marked by the last enclosure pass
  int32_t shadePhase;                          // 0/1, flips at every push
};

inline int32_t CellIndex(int32_t c, int32_t r) { return c * FIELD_ROWS + r; }

// An empty field, no rotation under way (its 5-frame animation already over) and the
// generator's block used up, so its first call builds a fresh one.
constexpr Field FIELD_START = [] {
  Field f{};
  f.rotFrames = ROTATION_FRAMES;
  f.rotLength = ROTATION_FRAMES;
  f.nextRow = BLOCK_ROWS;
  return f;
}();
