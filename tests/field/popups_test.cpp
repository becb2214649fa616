// Score popups: size, shake, fade and place at creation, ageing, the eight slots.
#include "field/popups.h"

#include <gtest/gtest.h>

#include "field_fixture.h"

namespace {

struct PopupCase {
  int32_t value;
  int32_t size, shake;
};

TEST_F(FieldTest, PopupSizeAndShakeFollowTheValue) {
  const PopupCase cases[] = {{160, 20, 0},    {1000, 20, 4},   {1250, 21, 5},   {8000, 48, 32},
                             {10000, 48, 40}, {15999, 48, 63}, {16000, 48, 64}, {40000, 48, 64}};
  for (const PopupCase& k : cases) {
    Game.pendingScore = k.value;
    AddScorePopup();
    const ScorePopup& p = ScorePopups[(nextPopup + POPUP_SLOTS - 1) % POPUP_SLOTS];
    EXPECT_EQ(p.size, k.size) << k.value;
    EXPECT_EQ(p.shake, k.shake) << k.value;
    EXPECT_EQ(p.fade, k.value);
    EXPECT_EQ(p.age, 1);
  }
}

TEST_F(FieldTest, APopupCopiesTheCountsAndSitsAwayFromTheCursor) {
  TheField.ringCount = 16;
  TheField.cornerCount = 4;
  TheField.enclosedCount = 1;
  Game.pendingScore = 840;
  const struct {
    int32_t cx, cy, x, y;
  } places[] = {{0, 0, 285, 120}, {2, 5, 285, 270}, {3, 5, 75, 270}, {5, 10, 75, 420}};
  for (const auto& k : places) {
    TheField.cursorX = k.cx;
    TheField.cursorY = k.cy;
    const int32_t slot = nextPopup;
    AddScorePopup();
    const ScorePopup& p = ScorePopups[slot];
    EXPECT_EQ(p.x, k.x) << k.cx;
    EXPECT_EQ(p.y, k.y) << k.cy;
    EXPECT_EQ(p.ringCount, 16);
    EXPECT_EQ(p.cornerCount, 4);
    EXPECT_EQ(p.enclosedCount, 1);
  }
}

TEST_F(FieldTest, AMinimalRingFadesOutInThreeFramesAndLives249) {
  Game.pendingScore = 160;
  AddScorePopup();
  const int32_t fades[] = {100, 40, 0, 0};
  for (int32_t f : fades) {
    AgeScorePopups();
    EXPECT_EQ(ScorePopups[0].fade, f);
  }
  EXPECT_EQ(ScorePopups[0].age, 5);
  while (ScorePopups[0].age < 249) AgeScorePopups();
  AgeScorePopups();
  EXPECT_EQ(ScorePopups[0].age, 0);  // free again
  const ScorePopup freed = ScorePopups[0];
  AgeScorePopups();
  EXPECT_EQ(ScorePopups[0].fade, freed.fade);  // free slots do not age
  EXPECT_EQ(ScorePopups[0].age, 0);
}

TEST_F(FieldTest, ShakeCalmsDownByOnePerFrame) {
  Game.pendingScore = 10000;
  AddScorePopup();
  for (int32_t i = 0; i < 10; ++i) AgeScorePopups();
  EXPECT_EQ(ScorePopups[0].shake, 30);
  for (int32_t i = 0; i < 40; ++i) AgeScorePopups();
  EXPECT_EQ(ScorePopups[0].shake, 0);
  EXPECT_EQ(ScorePopups[0].fade, 10000 - 50 * 60);
}

TEST_F(FieldTest, TheNinthPopupReplacesTheFirst) {
  for (int32_t i = 1; i <= 9; ++i) {
    Game.pendingScore = 1000 * i;
    AddScorePopup();
    AgeScorePopups();
  }
  EXPECT_EQ(nextPopup, 1);
  EXPECT_EQ(ScorePopups[0].age, 2);  // the ninth, aged once
  EXPECT_EQ(ScorePopups[0].fade, 9000 - 60);
  EXPECT_EQ(ScorePopups[1].age, 9);  // the second is now the oldest
}

TEST_F(FieldTest, ScoreFlashFallsBy40NotBelow0) {
  Game.scoreFlash = 100;
  AgeScorePopups();
  EXPECT_EQ(Game.scoreFlash, 60);
  AgeScorePopups();
  EXPECT_EQ(Game.scoreFlash, 20);
  AgeScorePopups();
  EXPECT_EQ(Game.scoreFlash, 0);
}

}  // namespace
