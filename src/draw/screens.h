// The text layers of the screens: the title list and info box, the play screen's score
// and side panel, the score popups, the pause label, the danger warning and the results
// table; the options and the practice choice.
#pragma once
#include <cstdint>

#include "ports/pixels.h"

constexpr int32_t TITLE_LIST_TOP = 60;  // pixels: top of the first title row and its bar

void DrawTitleList(Surface& target);
void DrawTitleInfo(Surface& target);
void DrawScore(Surface& target, int32_t brightness);
void DrawSidePanel(Surface& target, int32_t brightness);
void DrawScorePopups(Surface& target);
void DrawPauseLabel(Surface& target);  // "PAUSE", centred over the field
// "WARNING!!" while panels lie in the top two rows; with sound, every 25 frames it
// restarts the warning sound too (false when the frame is painted again).
void DrawWarning(Surface& target, bool sound);
void DrawResults(Surface& target, int32_t step);
// The menus the title opens: OPTIONS (or its list of keys) and PRACTICE.
void DrawOptionsScreen(Surface& target);
void DrawPracticeScreen(Surface& target);
