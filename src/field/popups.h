// Score popups: eight slots of floating score texts, used in turn.
#pragma once
#include <cstdint>

#include "game/game_state.h"  // ScorePopups, nextPopup

constexpr int32_t POPUP_LIFE = 250;  // frames; drawn with ages 1..249

void AddScorePopup();
void AgeScorePopups();
