// The text layers of the screens: the title list and info box, the play screen's score
// and side panel, the score popups, the pause label and hints, the danger warning, the
// results table, HOW TO PLAY, the options and the practice choice.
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
// Under "PAUSE": how to go on and how to abandon, with the controller's buttons when one is
// connected; the text it draws.
void DrawPauseHints(Surface& target);
const char* PauseHintText();

// HOW TO PLAY: the lesson or the page of keys shown; the status line of the lesson's
// header; the source texts of the page of keys in their order (returns how many).
void PaintHowToPlay(Surface& target);
const char* LessonStatusText();
int32_t KeysPageLines(const char** lines, int32_t max);
// "WARNING!!" while panels lie in the top two rows; with sound, every 25 frames it
// restarts the warning sound too (false when the frame is painted again).
void DrawWarning(Surface& target, bool sound);
void DrawResults(Surface& target, int32_t step);
// The menus the title opens: OPTIONS (or its list of keys) and PRACTICE.
void DrawOptionsScreen(Surface& target);
void DrawPracticeScreen(Surface& target);
