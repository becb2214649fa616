// The nine modes: names, start SPEED and PANEL, growth periods and descriptions.
#pragma once
#include <cstdint>

constexpr int32_t MODE_COUNT = 9;
constexpr int32_t MODE_ENDLESS = 0, MODE_3MIN = 1, MODE_100LINE = 2, MODE_PANEL_ATTACK = 3,
                  MODE_SPEED_ATTACK = 4, MODE_BRAIN = 5, MODE_BIGRING = 6, MODE_FULL = 7,
                  MODE_ULTIMATE = 8;

struct ModeRow {
  char name[16];          // NUL-terminated ASCII
  int32_t startSpeed;     // SPEED at game start
  int32_t startPanel;     // PANEL at game start
  int32_t speedPeriod;    // rises per SPEED step; 0 = no common growth
  int32_t panelPeriod;    // rises per PANEL step; 0 = no common growth
  char description[128];  // NUL-terminated Shift-JIS (code page 932)
};
extern const ModeRow* const ModeTable;  // MODE_COUNT rows
