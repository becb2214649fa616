// The nine modes: names, start SPEED and PANEL, growth periods and descriptions.
#pragma once
#include <cstdint>

#include "game/game_state.h"  // the mode numbers

struct ModeRow {
  char name[16];            // NUL-terminated ASCII
  int32_t startSpeed;       // SPEED at game start
  int32_t startPanel;       // PANEL at game start
  int32_t speedPeriod;      // rises per SPEED step; 0 = no common growth
  int32_t panelPeriod;      // rises per PANEL step; 0 = no common growth
  const char* description;  // source text (English) of the description; shown through Tr
};
extern const ModeRow* const ModeTable;  // MODE_COUNT rows
