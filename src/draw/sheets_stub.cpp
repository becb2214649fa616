// Placeholder sheets: empty until the generated sheets are embedded.
#include "draw/sheets.h"

bool DecodePaletteBmp(const uint8_t*, int32_t, uint32_t*, int32_t, int32_t&, int32_t&) {
  return false;
}
void LoadSheets() {}
