// Drawing of the field: grid lines, panels, rising rows, cursor, rotation animation,
// ring outline sprites, holes and bursts; the results rubble and the title highlight.
#pragma once
#include <cstdint>

#include "platform/surface.h"

void DrawGridLines(Surface& target, int32_t riseOffset, int32_t brightness);
void DrawField(Surface& target, int32_t riseOffset);
void DrawRotationFlash(Surface& target, int32_t riseOffset);
void DrawResultsField(Surface& target, int32_t greyRows, int32_t brightness);
void DrawTitleHighlight(Surface& target);
