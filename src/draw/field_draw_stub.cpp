// Placeholder field drawing: draws nothing until the real routines land.
#include "draw/field_draw.h"

void DrawGridLines(Surface&, int32_t, int32_t) {}
void DrawField(Surface&, int32_t) {}
void DrawRotationFlash(Surface&, int32_t) {}
void DrawResultsField(Surface&, int32_t, int32_t) {}
void DrawTitleHighlight(Surface&) {}
