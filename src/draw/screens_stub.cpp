// Placeholder text layers of the screens: draw nothing until the real routines land.
#include "draw/screens.h"

void DrawTitleList(Surface&) {}
void DrawTitleInfo(Surface&) {}
void DrawScore(Surface&, int32_t) {}
void DrawSidePanel(Surface&, int32_t) {}
void DrawScorePopups(Surface&) {}
void DrawWarning(Surface&) {}
void DrawResults(Surface&, int32_t) {}
