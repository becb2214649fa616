// The text layers of the screens: the title list and info box, the play screen's score
// and side panel, the score popups, the danger warning and the results table.
#pragma once
#include <cstdint>

#include "platform/surface.h"

void DrawTitleList(Surface& target);
void DrawTitleInfo(Surface& target);
void DrawScore(Surface& target, int32_t brightness);
void DrawSidePanel(Surface& target, int32_t brightness);
void DrawScorePopups(Surface& target);
void DrawWarning(Surface& target);
void DrawResults(Surface& target, int32_t step);
