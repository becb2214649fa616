// The floating score popups: which of the three texts shows at which age, their shake,
// drift, centring and fade, and BIGRING's red subtracted value.
#include "draw/screens.h"
#include "modes/mode_table.h"
#include "recording_text.h"

namespace screens_test {
namespace {

// Fills slots of the global ScorePopups by hand, calls DrawScorePopups and checks the runs that
// the recording text layer collected in Runs(). Popup() supplies one standard popup whose three
// texts are the constants below, so age and fade can vary while the wording stays fixed. Checks by
// index rely on the drawing order: formula, product, value within a popup, and popups by slot.
constexpr Colour FORMULA_BASE{112, 112, 112};
constexpr Colour PRODUCT_BASE{144, 112, 80};
constexpr Colour GOLD{208, 160, 16};

// Rings of 8 panels, 4 corners and 2 enclosed panels: (4 + 3 x 2) x (8 - 4) x 10 = 400.
ScorePopup Popup(int32_t age, int32_t fade = 0, int32_t shake = 3) {
  // The helper takes fade before shake, but the struct holds shake before fade, so the last two
  // swap places here.
  return ScorePopup{age, 8, 4, 2, 20, 285, 150, shake, fade};
}
const std::string FORMULA = "  {8 - 4} \r\n {4 + 3x2}";
const std::string PRODUCT = "[04 x 10 x 10]";
const std::string VALUE = "[400]";

// True asks for exactly one run with that text at this age, false for none.
struct AgeCase {
  int32_t age;
  bool formula, product, value;
};
class PopupAgeTest : public ScreenTest, public ::testing::WithParamInterface<AgeCase> {};

TEST_P(PopupAgeTest, TextsByAgeWithShakeAndDrift) {
  const AgeCase& c = GetParam();
  ScorePopups[3] = Popup(c.age);
  DrawScorePopups(surface);
  EXPECT_EQ(Count(FORMULA), c.formula ? 1 : 0);
  EXPECT_EQ(Count(PRODUCT), c.product ? 1 : 0);
  EXPECT_EQ(Count(VALUE), c.value ? 1 : 0);
  if (c.formula) {
    const TextCall* r = Find(FORMULA);
    ASSERT_NE(r, nullptr);
    // Height 10, 2 pixels a character; shakes 3 pixels right on odd ages, left on even.
    EXPECT_EQ(r->height, 10);
    EXPECT_EQ(r->advance, 2);
    // Five characters of 2 pixels give an offset of 10: 285 + 3 - 10 = 278 on odd ages, 285 - 3 -
    // 10 = 272 on even ones.
    EXPECT_EQ(r->x, c.age % 2 != 0 ? 278 : 272);
    EXPECT_EQ(r->y, 150);
    EXPECT_EQ(r->underline, 0);
    EXPECT_EQ(r->opaque, 0);
  }
  if (c.product) {
    const TextCall* r = Find(PRODUCT);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->height, 20);
    EXPECT_EQ(r->advance, 5);
    // 14 characters of 5 pixels are 70 wide, so centring on 285 starts the text at 285 - 35.
    EXPECT_EQ(r->x, 250);
    // Rises one pixel per six steps of age after 25: still 150 at age 26, 146 at age 50.
    EXPECT_EQ(r->y, 150 - (c.age - 25) / 6);
    EXPECT_EQ(r->underline, 0);
    EXPECT_EQ(r->opaque, 0);
  }
  if (c.value) {
    const TextCall* r = Find(VALUE);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->height, 20);
    EXPECT_EQ(r->x, 273);  // 285 - 5 x 5 / 2, centred on the anchor
    EXPECT_EQ(r->y, 150 - (c.age - 50) / 2);
    EXPECT_EQ(r->underline, 1);
    EXPECT_EQ(r->opaque, 0);
  }
}

// The ages pair up around the changes: 25/26 brings the product, 50/51 the value, 149/150 ends the
// formula and 174/175 the product.
INSTANTIATE_TEST_SUITE_P(
    Ages, PopupAgeTest,
    ::testing::Values(AgeCase{1, true, false, false}, AgeCase{25, true, false, false},
                      AgeCase{26, true, true, false}, AgeCase{50, true, true, false},
                      AgeCase{51, true, true, true}, AgeCase{100, true, true, true},
                      AgeCase{149, true, true, true}, AgeCase{150, false, true, true},
                      AgeCase{174, false, true, true}, AgeCase{175, false, false, true},
                      AgeCase{249, false, false, true}));

// A TEST_F on a parameterised fixture has no parameter, so GetParam() must not be called here.
TEST_F(PopupAgeTest, DriftAtTheEndsOfEachText) {
  ScorePopups[0] = Popup(174);
  ScorePopups[1] = Popup(249);
  DrawScorePopups(surface);
  const TextCall* product = Find(PRODUCT);
  ASSERT_NE(product, nullptr);
  EXPECT_EQ(product->y, 150 - 24);
  // Find demands a single match, so two equal values have to be read by index. Slot 0 records
  // product and value, slot 1 the value alone, which puts the values at runs 1 and 2.
  ASSERT_EQ(Count(VALUE), 2);
  EXPECT_EQ(Runs()[1].y, 150 - 62);  // slot 0's value at 174
  EXPECT_EQ(Runs()[2].y, 150 - 99);  // slot 1's value at 249
}

struct FadeCase {
  int32_t fade;
  int32_t formula, product, value;  // shade amounts
};
class PopupFadeTest : public ScreenTest, public ::testing::WithParamInterface<FadeCase> {};

// The value's amount is fade x 256 / 8000; the product gets two thirds of that and the formula one
// third. Fade 6000 gives 192, 128 and 64.
TEST_P(PopupFadeTest, ThirdsOfTheFade) {
  const FadeCase& c = GetParam();
  ScorePopups[0] = Popup(100, c.fade);
  DrawScorePopups(surface);
  ASSERT_EQ(Runs().size(), 3u);
  EXPECT_EQ(Runs()[0].colour, ShadeColour(FORMULA_BASE, c.formula));
  EXPECT_EQ(Runs()[1].colour, ShadeColour(PRODUCT_BASE, c.product));
  EXPECT_EQ(Runs()[2].colour, ShadeColour(GOLD, c.value));
}

// The cap applies after the split: 9000 gives 288, hence 192 and 96 rather than thirds of 256.
// 2000000000 x 256 does not fit in 32 bits but must still end at 256, and a negative fade must
// give 0.
INSTANTIATE_TEST_SUITE_P(Fades, PopupFadeTest,
                         ::testing::Values(FadeCase{0, 0, 0, 0}, FadeCase{160, 1, 3, 5},
                                           FadeCase{6000, 64, 128, 192},
                                           FadeCase{9000, 96, 192, 256},  // 288 cut to 256
                                           FadeCase{24000, 256, 256, 256},
                                           FadeCase{2000000000, 256, 256, 256},
                                           FadeCase{-60, 0, 0, 0}));

struct BigringCase {
  int32_t mode, rings, corners, enclosed;
  const char* text;
  bool red;
};
class PopupValueTest : public ScreenTest, public ::testing::WithParamInterface<BigringCase> {};

TEST_P(PopupValueTest, SubtractedValuesOfBigringInRed) {
  const BigringCase& c = GetParam();
  Game.mode = c.mode;
  // At age 200 the value stands alone, risen by (200 - 50) / 2 = 75; size 40 makes its characters
  // 10 pixels wide.
  ScorePopups[5] = ScorePopup{200, c.rings, c.corners, c.enclosed, 40, 75, 300, 0, 3000};
  DrawScorePopups(surface);
  ASSERT_EQ(Runs().size(), 1u);
  const TextCall& r = Runs()[0];
  EXPECT_EQ(r.text, c.text);
  const int32_t n = static_cast<int32_t>(r.text.size());
  // The minus sign counts towards the length: "[-400]" starts at 75 - 30 = 45, "[400]" at 75 - 25
  // = 50.
  EXPECT_EQ(r.x, 75 - (10 * n) / 2);
  EXPECT_EQ(r.y, 300 - 75);
  // The red is expected at full strength although the fade is 3000, whereas gold is shaded.
  EXPECT_EQ(r.colour, c.red ? (Colour{255, 0, 0}) : ShadeColour(GOLD, 96));  // 3000 x 256 / 8000
}

INSTANTIATE_TEST_SUITE_P(
    Values, PopupValueTest,
    ::testing::Values(BigringCase{MODE_BIGRING, 8, 4, 2, "[-400]", true},
                      BigringCase{MODE_BIGRING, 17, 2, 7, "[-2990]", true},    // 23 x 13 x 10
                      BigringCase{MODE_BIGRING, 10, 20, 10, "[3000]", false},  // 50 x 6 x 10
                      BigringCase{MODE_BIGRING, 20, 40, 20, "[16000]", false},
                      BigringCase{MODE_ENDLESS, 8, 4, 2, "[400]", false}));

TEST_F(PopupAgeTest, FreeSlotsDrawNothingAndLiveOnesGoInSlotOrder) {
  DrawScorePopups(surface);
  EXPECT_TRUE(Runs().empty());
  // Slot 6 is filled before slot 2 so that slot order and filling order differ. Slot 2 is worth (9
  // - 4) x 10 x 10 = 500, which tells the two apart.
  ScorePopups[6] = ScorePopup{200, 8, 4, 2, 20, 75, 100, 0, 0};
  ScorePopups[2] = ScorePopup{200, 9, 4, 2, 20, 75, 100, 0, 0};
  DrawScorePopups(surface);
  ASSERT_EQ(Runs().size(), 2u);
  EXPECT_EQ(Runs()[0].text, "[500]");
  EXPECT_EQ(Runs()[1].text, "[400]");
}

TEST_F(PopupAgeTest, LargePopupGeometry) {
  // size 48: formula height 24 (6 a character), offset 5 x 6 = 30; product 12 a character.
  ScorePopups[0] = ScorePopup{60, 12, 10, 5, 48, 75, 240, 40, 0};
  DrawScorePopups(surface);
  ASSERT_EQ(Runs().size(), 3u);
  EXPECT_EQ(Runs()[0].text, "  {12 - 4} \r\n {10 + 3x5}");
  EXPECT_EQ(Runs()[0].height, 24);
  EXPECT_EQ(Runs()[0].advance, 6);
  // Age 60 is even, so the shake of 40 goes left.
  EXPECT_EQ(Runs()[0].x, 75 - 40 - 30);
  EXPECT_EQ(Runs()[1].text, "[08 x 25 x 10]");
  EXPECT_EQ(Runs()[1].advance, 12);
  EXPECT_EQ(Runs()[1].x, 75 - 84);
  EXPECT_EQ(Runs()[1].y, 240 - 5);
  EXPECT_EQ(Runs()[2].text, "[2000]");
  EXPECT_EQ(Runs()[2].x, 75 - 36);
  EXPECT_EQ(Runs()[2].y, 240 - 5);
}

}  // namespace
}  // namespace screens_test
