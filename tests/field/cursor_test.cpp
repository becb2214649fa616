// Cursor moves at the edges and the half turn of the four cells under the cursor.
#include "field/cursor.h"

#include <gtest/gtest.h>

#include "field_fixture.h"

namespace {

struct MoveCase {
  const char* name;
  int32_t x, y;                // cursor before
  bool left, up, right, down;  // keys pressed this frame
  int32_t wantX, wantY;        // cursor after
};

const MoveCase MOVE_CASES[] = {
    {"right", 3, 5, false, false, true, false, 4, 5},
    {"up", 3, 5, false, true, false, false, 3, 4},
    {"leftAndRightCancel", 3, 5, true, false, true, false, 3, 5},
    {"upAndDownCancel", 3, 5, false, true, false, true, 3, 5},
    {"diagonal", 3, 5, true, false, false, true, 2, 6},
    {"topLeftCorner", 0, 0, true, true, false, false, 0, 0},
    {"bottomRightCorner", 5, 10, false, false, true, true, 5, 10},
    {"rightEdgeSlidesDown", 5, 3, false, false, true, true, 5, 4},
    {"bottomEdgeSlidesLeft", 2, 10, true, false, false, true, 1, 10},
    {"leftEdgeSlidesUp", 0, 4, true, true, false, false, 0, 3},
    {"lastColumnAndRow", 4, 9, false, false, true, true, 5, 10},
};

void PrintTo(const MoveCase& k, std::ostream* os) { *os << k.name; }

class CursorMoveTest : public FieldTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(CursorMoveTest, MovesOneCellPerPressAndStopsAtEachEdge) {
  const MoveCase& k = GetParam();
  TheField.cursorX = k.x;
  TheField.cursorY = k.y;
  int32_t pressed[KEY_CODES] = {};
  pressed[VK_LEFT_CODE] = k.left;
  pressed[VK_UP_CODE] = k.up;
  pressed[VK_RIGHT_CODE] = k.right;
  pressed[VK_DOWN_CODE] = k.down;
  MoveAndRotate(pressed);
  EXPECT_EQ(TheField.cursorX, k.wantX);
  EXPECT_EQ(TheField.cursorY, k.wantY);
  const bool moved = k.wantX != k.x || k.wantY != k.y;
  EXPECT_EQ(Sounds(),
            moved ? std::vector<std::string>{"play cm from 0"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Edges, CursorMoveTest, ::testing::ValuesIn(MOVE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FieldTest, OnlyAPressedFlagOfOneCountsAsAPress) {
  TheField.cursorX = 3;
  TheField.cursorY = 5;
  int32_t pressed[KEY_CODES] = {};
  pressed[VK_RIGHT_CODE] = 2;
  pressed[VK_Z_CODE] = -1;
  MoveAndRotate(pressed);
  EXPECT_EQ(TheField.cursorX, 3);
  EXPECT_EQ(Game.rotationsSinceRise, 0);
  EXPECT_TRUE(Sounds().empty());
}

TEST_F(FieldTest, RotationExchangesDiagonalCellsAndTwiceRestoresThem) {
  TheField.cursorX = 2;
  TheField.cursorY = 6;
  const int32_t p = CellIndex(2, 6), q = CellIndex(3, 6), r = CellIndex(2, 7), s = CellIndex(3, 7);
  TheField.panels[p] = 1;  // P Q     S R
  TheField.panels[q] = 1;  // R S  -> Q P
  TheField.panels[r] = 0;
  TheField.panels[s] = 0;
  TheField.marks[q] = MARK_RING;  // marks and holes stay with their cells
  TheField.holes[s] = HOLE;
  int32_t pressed[KEY_CODES] = {};
  pressed[VK_Z_CODE] = 1;

  MoveAndRotate(pressed);
  EXPECT_EQ(TheField.panels[p], 0);
  EXPECT_EQ(TheField.panels[q], 0);
  EXPECT_EQ(TheField.panels[r], 1);
  EXPECT_EQ(TheField.panels[s], 1);
  EXPECT_EQ(TheField.marks[q], MARK_RING);
  EXPECT_EQ(TheField.holes[s], HOLE);
  EXPECT_EQ(TheField.rotX, 2);
  EXPECT_EQ(TheField.rotY, 6);
  EXPECT_EQ(TheField.rotFrames, 1);  // already 1 when first drawn
  EXPECT_EQ(Game.rotationsSinceRise, 1);

  MoveAndRotate(pressed);
  EXPECT_EQ(TheField.panels[p], 1);
  EXPECT_EQ(TheField.panels[q], 1);
  EXPECT_EQ(TheField.panels[r], 0);
  EXPECT_EQ(TheField.panels[s], 0);
  EXPECT_EQ(Game.rotationsSinceRise, 2);
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c)  // nothing else moved
    for (int32_t row = 0; row < FIELD_ROWS; ++row) {
      const int32_t i = CellIndex(c, row);
      if (i != p && i != q) {
        EXPECT_EQ(TheField.panels[i], 0) << c << "," << row;
      }
    }
}

TEST_F(FieldTest, AMoveAndARotationInOneFrameSoundInThatOrderAtTheNewPlace) {
  TheField.cursorX = 0;
  TheField.cursorY = 0;
  TheField.panels[CellIndex(1, 1)] = 1;
  TheField.panels[CellIndex(1, 2)] = 1;
  int32_t pressed[KEY_CODES] = {};
  pressed[VK_DOWN_CODE] = 1;
  pressed[VK_Z_CODE] = 1;
  MoveAndRotate(pressed);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"play cm from 0", "play pm from 0"}));
  EXPECT_EQ(TheField.rotY, 1);
  EXPECT_EQ(TheField.panels[CellIndex(0, 1)], 1);  // from (1, 2)
  EXPECT_EQ(TheField.panels[CellIndex(0, 2)], 1);  // from (1, 1)
}

TEST_F(FieldTest, RotatingAtACornerWithoutMovingAndEmptyGroupsStillCount) {
  TheField.cursorX = 0;
  TheField.cursorY = 0;
  int32_t pressed[KEY_CODES] = {};
  pressed[VK_LEFT_CODE] = 1;
  pressed[VK_UP_CODE] = 1;
  pressed[VK_Z_CODE] = 1;
  MoveAndRotate(pressed);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"play pm from 0"});
  EXPECT_EQ(TheField.rotX, 0);
  EXPECT_EQ(TheField.rotY, 0);
  EXPECT_EQ(Game.rotationsSinceRise, 1);
}

TEST_F(FieldTest, TheLowestGroupNeverTouchesRow12) {
  TheField.cursorX = 5;
  TheField.cursorY = 10;
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c) TheField.panels[CellIndex(c, 12)] = 1;
  TheField.panels[CellIndex(5, 10)] = 1;
  int32_t pressed[KEY_CODES] = {};
  pressed[VK_DOWN_CODE] = 1;
  pressed[VK_Z_CODE] = 1;
  MoveAndRotate(pressed);
  EXPECT_EQ(TheField.cursorY, 10);
  EXPECT_EQ(TheField.panels[CellIndex(6, 11)], 1);
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c) EXPECT_EQ(TheField.panels[CellIndex(c, 12)], 1);
}

TEST_F(FieldTest, RotFramesCountsOnInEveryFrame) {
  int32_t pressed[KEY_CODES] = {};
  for (int32_t i = 0; i < 7; ++i) MoveAndRotate(pressed);
  EXPECT_EQ(TheField.rotFrames, 12);  // program start 5, plus 7
}

}  // namespace
