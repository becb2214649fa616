// Ring detection, enclosure, linking and counting on text-drawn fields.
#include "field/rings.h"

#include <gtest/gtest.h>

#include "field/cursor.h"
#include "field_fixture.h"
#include "field_picture.h"
#include "modes/vanish.h"

namespace {

struct RingCounts {
  int32_t newRingPanels;  // DetectRings result
  int32_t ringCount;
  int32_t cornerCount;
  int32_t enclosedCount;
  int32_t value;  // chain value of the counts
};

struct RingCase {
  const char* name;
  picture::Rows sideBySide;  // each row: the panels before, two spaces, the expected marks
  const char* row12;         // panels of the rising row, or nullptr
  RingCounts want;
};

// clang-format off
const RingCase RING_CASES[] = {
    {"single3x3", {
         ".......  .......",
         ".###...  .RRR...",
         ".#.#...  .RoR...",
         ".###...  .RRR...",
     }, nullptr, {8, 8, 4, 0, 160}},
    {"twoRingsSharingAWall", {  // the middle top and bottom cells count two corners each
         "#####..  RRRRR..",
         "#.#.#..  RoRoR..",
         "#####..  RRRRR..",
     }, nullptr, {13, 13, 8, 0, 720}},
    {"twoRingsSideBySide", {  // walls facing each other with no hole between: not joined
         "######.  RRRRRR.",
         "#.##.#.  RoRRoR.",
         "######.  RRRRRR.",
     }, nullptr, {16, 16, 8, 0, 960}},
    {"ringAroundALonePanel", {  // the lone panel is marked a ring panel first, then enclosed
         ".......  .......",
         ".#####.  .RRRRR.",
         ".#...#.  .RoooR.",
         ".#.#.#.  .RoEoR.",
         ".#...#.  .RoooR.",
         ".#####.  .RRRRR.",
     }, nullptr, {17, 16, 4, 1, 840}},
    {"diagonalGap", {  // the open centre reaches the open corner diagonally
         ".......  .......",
         "...##..  ...##..",
         "..#.#..  ..#.#..",
         "..###..  ..###..",
     }, nullptr, {0, 0, 0, 0, 0}},
    {"loopOnRow11", {
         ".......  .......", ".......  .......", ".......  .......",
         ".......  .......", ".......  .......", ".......  .......",
         ".......  .......", ".......  .......", ".......  .......",
         "..###..  ..RRR..",
         "..#.#..  ..RoR..",
         "..###..  ..RRR..",
     }, nullptr, {8, 8, 4, 0, 160}},
    {"loopNeedingRow12", {  // open cells of row 11 touch the border
         ".......  .......", ".......  .......", ".......  .......",
         ".......  .......", ".......  .......", ".......  .......",
         ".......  .......", ".......  .......", ".......  .......",
         ".......  .......",
         "..###..  ..###..",
         "..#.#..  ..#.#..",
     }, "..###..", {0, 0, 0, 0, 0}},
    {"loopOnColumn0", {  // the border seeds only open cells
         ".......  .......",
         "###....  RRR....",
         "#.#....  RoR....",
         "###....  RRR....",
     }, nullptr, {8, 8, 4, 0, 160}},
    {"tallHole", {
         ".###...  .RRR...",
         ".#.#...  .RoR...",
         ".#.#...  .RoR...",
         ".###...  .RRR...",
     }, nullptr, {10, 10, 4, 0, 240}},
    {"blockInsideARingOfHoles", {  // the centre touches no hole but is cut off
         "#######  RRRRRRR",
         "#.....#  RoooooR",
         "#.###.#  RoEEEoR",
         "#.###.#  RoEEEoR",
         "#.###.#  RoEEEoR",
         "#.....#  RoooooR",
         "#######  RRRRRRR",
     }, nullptr, {32, 24, 4, 9, 6200}},
    {"plusOfHoles", {  // holes meeting diagonally: only the centre is cut off
         ".......  .......",
         ".#####.  .#RRR#.",
         ".##.##.  .RRoRR.",
         ".#.#.#.  .RoEoR.",
         ".##.##.  .RRoRR.",
         ".#####.  .#RRR#.",
     }, nullptr, {17, 16, 12, 1, 1800}},
    {"emptyField", {}, nullptr, {0, 0, 0, 0, 0}},
    {"scatteredPanels", {
         "#.#.#.#  #.#.#.#",
         ".#.#.#.  .#.#.#.",
         "#.#.#.#  #.#.#.#",
         ".......  .......",
         "##..##.  ##..##.",
         "#....#.  #....#.",
     }, nullptr, {0, 0, 0, 0, 0}},
};
// clang-format on

picture::Rows Column(const picture::Rows& sideBySide, size_t from) {
  picture::Rows out;
  for (const std::string& row : sideBySide) out.push_back(row.substr(from, FIELD_COLUMNS));
  return out;
}

void PrintTo(const RingCase& k, std::ostream* os) { *os << k.name; }

class RingsTest : public FieldTest, public ::testing::WithParamInterface<RingCase> {};

TEST_P(RingsTest, DetectionMarksCountsAndValue) {
  const RingCase& k = GetParam();
  picture::Load(Column(k.sideBySide, 0));
  if (k.row12)
    for (int32_t c = 0; c < FIELD_COLUMNS; ++c)
      TheField.panels[CellIndex(c, 12)] = k.row12[c] == '#' ? 1 : 0;

  const picture::Counts got = picture::Detect();

  EXPECT_EQ(picture::Show(), picture::Padded(Column(k.sideBySide, FIELD_COLUMNS + 2)));
  EXPECT_EQ(got.newRingPanels, k.want.newRingPanels);
  EXPECT_EQ(got.ringCount, k.want.ringCount);
  EXPECT_EQ(got.cornerCount, k.want.cornerCount);
  EXPECT_EQ(got.enclosedCount, k.want.enclosedCount);
  EXPECT_EQ(ChainValue(got.ringCount, got.cornerCount, got.enclosedCount), k.want.value);
  EXPECT_EQ(Game.chainCount, k.want.newRingPanels > 0 ? 1 : 0);
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c) {  // row 12 is never marked
    EXPECT_EQ(TheField.marks[CellIndex(c, 12)], 0);
    EXPECT_EQ(TheField.holes[CellIndex(c, 12)], 0);
    EXPECT_EQ(TheField.links[CellIndex(c, 12)], 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Pictures, RingsTest, ::testing::ValuesIn(RING_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FieldTest, LinksTraceTheInnerOutlineOfARing) {
  picture::Load({".......", ".###...", ".#.#...", ".###..."});
  picture::Detect();
  const int32_t W = LINK_W, N = LINK_N, E = LINK_E, S = LINK_S;
  const int32_t expected[3][3] = {{E | S, W | E, W | S}, {N | S, 0, N | S}, {N | E, W | E, N | W}};
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t c = 0; c < 3; ++c)
      EXPECT_EQ(TheField.links[CellIndex(1 + c, 1 + r)], expected[r][c]) << c << "," << r;
}

TEST_F(FieldTest, TwoRingsInOneChainAreCountedTogether) {
  picture::Load({".......", ".###...", ".#.#...", ".###...", ".......", ".......", "...###.",
                 "...#.#.", "...###."});
  // Only the upper ring first: hide the lower one.
  for (int32_t r = 6; r <= 8; ++r) TheField.panels[CellIndex(4, r)] = 0;
  picture::Counts first = picture::Detect();
  EXPECT_EQ(first.newRingPanels, 8);
  EXPECT_EQ(Game.chainCount, 1);
  EXPECT_EQ(ChainValue(first.ringCount, first.cornerCount, first.enclosedCount), 160);

  // The second ring is closed in a later frame, before the vanish.
  for (int32_t r = 6; r <= 8; ++r) TheField.panels[CellIndex(4, r)] = r == 7 ? 0 : 1;
  picture::Counts second = picture::Detect();
  EXPECT_EQ(second.newRingPanels, 8);
  EXPECT_EQ(Game.chainCount, 2);
  EXPECT_EQ(second.ringCount, 16);
  EXPECT_EQ(second.cornerCount, 8);
  EXPECT_EQ(second.enclosedCount, 0);
  EXPECT_EQ(ChainValue(second.ringCount, second.cornerCount, second.enclosedCount), 960);
}

TEST_F(FieldTest, AMarkedRingIsNotFoundAgainEvenWhenBroken) {
  picture::Load({".......", ".###...", ".#.#...", ".###..."});
  ASSERT_EQ(picture::Detect().newRingPanels, 8);
  const picture::Rows marked = picture::Show();

  EXPECT_EQ(DetectRings(Game.chainCount), 0);
  EXPECT_EQ(Game.chainCount, 1);

  // A panel from outside rotated into a ring cell: the cell keeps its mark.
  TheField.panels[CellIndex(0, 0)] = 1;
  TheField.cursorX = 0;
  TheField.cursorY = 0;
  int32_t pressed[KEY_CODES] = {};
  pressed[VK_Z_CODE] = 1;
  MoveAndRotate(pressed);
  EXPECT_EQ(picture::Show()[1], ".rRR...");
  EXPECT_EQ(DetectRings(Game.chainCount), 0);
  EXPECT_EQ(Game.chainCount, 1);
  picture::Rows now = picture::Show();
  now[1][1] = 'R';
  EXPECT_EQ(now, marked);
}

TEST_F(FieldTest, APanelRotatedIntoAHoleLeavesItOpenAndSurvivesTheVanish) {
  picture::Load({".......", ".###...", ".#.#...", ".###..."});
  TheField.panels[CellIndex(0, 0)] = 1;
  ASSERT_EQ(picture::Detect().newRingPanels, 8);
  int32_t pressed[KEY_CODES] = {};
  pressed[VK_Z_CODE] = 1;
  TheField.cursorX = 0;  // outside corner into the ring corner
  TheField.cursorY = 0;
  MoveAndRotate(pressed);
  TheField.cursorX = 1;  // ring corner into the hole
  TheField.cursorY = 1;
  MoveAndRotate(pressed);
  EXPECT_EQ(picture::Show()[2], ".R@R...");

  EXPECT_EQ(DetectRings(Game.chainCount), 0);
  EXPECT_EQ(TheField.holes[CellIndex(2, 2)], HOLE);
  EXPECT_EQ(Game.chainCount, 1);

  Vanish(Game.chainCount);
  EXPECT_EQ(picture::Show(), picture::Padded({".......", ".......", "..#...."}));
}

TEST_F(FieldTest, ANewRingMayUseTheWallsOfAMarkedOne) {
  picture::Load({"###....", "#.#....", "###...."});
  ASSERT_EQ(picture::Detect().newRingPanels, 8);
  // Close a second ring whose west side is the marked east side of the first.
  for (int32_t c = 3; c <= 4; ++c)
    for (int32_t r = 0; r <= 2; ++r) TheField.panels[CellIndex(c, r)] = (c == 3 && r == 1) ? 0 : 1;
  const picture::Counts k = picture::Detect();
  EXPECT_EQ(k.newRingPanels, 5);  // the shared side was marked already
  EXPECT_EQ(Game.chainCount, 2);
  EXPECT_EQ(picture::Show(), picture::Padded({"RRRRR..", "RoRoR..", "RRRRR.."}));
  EXPECT_EQ(k.ringCount, 13);
  EXPECT_EQ(k.cornerCount, 8);
}

TEST_F(FieldTest, APanelInAnEnclosedCellIsTakenByTheNextDetectionOfTheChain) {
  picture::Load({".......", ".#####.", ".#...#.", ".#.#.#.", ".#...#.", ".#####.", ".......",
                 "###....", "#.#....", "###...."});
  TheField.panels[CellIndex(1, 8)] = 1;  // the lower ring stays open until later
  ASSERT_EQ(picture::Detect().newRingPanels, 17);
  TheField.panels[CellIndex(3, 3)] = 1;  // as a rotation across the holes would leave it
  TheField.panels[CellIndex(2, 2)] = 1;  // and one in a hole
  ASSERT_EQ(picture::Show()[3], ".RoeoR.");

  TheField.panels[CellIndex(1, 8)] = 0;  // the second ring of the chain closes
  const picture::Counts k = picture::Detect();
  EXPECT_EQ(k.newRingPanels, 8);
  EXPECT_EQ(k.enclosedCount, 1);  // the whole chain's, counted again
  EXPECT_EQ(picture::Show()[3], ".RoEoR.");
  EXPECT_EQ(picture::Show()[2], ".R@ooR.");
}

TEST_F(FieldTest, FloodFillReachesOnlyFromTheBorderThroughTheValue) {
  // 0 = open, 1 = wall; a pocket of 0 in the middle stays 0 with 4 and with 8 steps,
  // a diagonal channel is open only with 8.
  int32_t work[FIELD_COLUMNS * ACTIVE_ROWS];
  auto at = [&](int32_t c, int32_t r) -> int32_t& { return work[c * ACTIVE_ROWS + r]; };
  for (int32_t& w : work) w = 1;
  at(3, 5) = 0;  // pocket
  at(0, 0) = 0;  // border cell, and a diagonal chain from it
  at(1, 1) = 0;
  at(2, 2) = 0;
  int32_t copy[FIELD_COLUMNS * ACTIVE_ROWS];
  std::copy(std::begin(work), std::end(work), copy);

  FloodFill(work, 0, 4);
  EXPECT_EQ(at(0, 0), -1);
  EXPECT_EQ(at(1, 1), 0);
  EXPECT_EQ(at(3, 5), 0);

  std::copy(std::begin(copy), std::end(copy), work);
  FloodFill(work, 0, 8);
  EXPECT_EQ(at(0, 0), -1);
  EXPECT_EQ(at(1, 1), -1);
  EXPECT_EQ(at(2, 2), -1);
  EXPECT_EQ(at(3, 5), 0);
  int32_t walls = 0;
  for (int32_t w : work) walls += w == 1;
  EXPECT_EQ(walls, FIELD_COLUMNS * ACTIVE_ROWS - 4);  // other values untouched
}

}  // namespace
