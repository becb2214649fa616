// Score popups: eight slots of floating score texts, used in turn.
#pragma once
#include <cstdint>

constexpr int32_t POPUP_SLOTS = 8;
constexpr int32_t POPUP_LIFE = 250;  // frames; drawn with ages 1..249

struct ScorePopup {
  int32_t age;        // frames since creation; 0 = free slot
  int32_t ringCount;  // copies of the field counts at creation
  int32_t cornerCount;
  int32_t enclosedCount;
  int32_t size;   // text height in pixels, 20..48
  int32_t x;      // horizontal anchor in pixels
  int32_t y;      // vertical anchor in pixels
  int32_t shake;  // horizontal jitter amplitude in pixels
  int32_t fade;   // brightness that decays to 0
};
extern ScorePopup ScorePopups[POPUP_SLOTS];
extern int32_t nextPopup;  // slot the next popup takes, 0..7

void ResetScorePopups();  // program start: all slots 0, nextPopup 0
void AddScorePopup();
void AgeScorePopups();
