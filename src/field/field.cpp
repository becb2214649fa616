// Storage and program-start values of the one playfield.
#include "field/field.h"

namespace {
// An empty field, no rotation under way (its 5-frame animation already over) and the
// generator's block used up, so its first call builds a fresh one.
constexpr Field FIELD_START = [] {
  Field f{};
  f.rotFrames = ROTATION_FRAMES;
  f.rotLength = ROTATION_FRAMES;
  f.nextRow = BLOCK_ROWS;
  return f;
}();
}  // namespace

// Constant-initialised, so the field holds its start values before main() runs.
Field TheField = FIELD_START;

void ResetField() { TheField = FIELD_START; }
