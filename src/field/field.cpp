// Storage and program-start values of the one playfield.
#include "field/field.h"

Field TheField;

void ResetField() {
  TheField = Field{};
  TheField.rotFrames = 5;
  TheField.rotLength = 5;
  TheField.nextRow = BLOCK_ROWS;
}

namespace {
// The field holds its start values before main() runs.
struct FieldStart {
  FieldStart() { ResetField(); }
} fieldStart;
}  // namespace
