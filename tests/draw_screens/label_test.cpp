// How a label's arguments become the run the text layer draws: the advance, the flags
// that count only at their exact values, the clip box to the screen's edges, and the
// labels that draw nothing.
#include <cctype>
#include <string>

#include "draw/text.h"
#include "recording_text.h"

namespace screens_test {
namespace {

struct LabelCase {
  const char* what;
  int32_t height, divisor, bold, underline, background;
  int32_t advance, wantBold, wantUnderline, wantOpaque;
};

class LabelTest : public ScreenTest, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(LabelTest, ArgumentsBecomeTheRun) {
  const LabelCase& c = GetParam();
  DrawLabel(surface, c.height, c.divisor, static_cast<LabelWeight>(c.bold),
            static_cast<LabelUnderline>(c.underline), 17, 23,
            static_cast<LabelBackground>(c.background), Colour{1, 2, 3}, "AB");
  ASSERT_EQ(Runs().size(), 1u) << c.what;
  const TextCall& r = Runs()[0];
  EXPECT_EQ(r.text, "AB");
  EXPECT_EQ(r.height, c.height) << c.what;
  EXPECT_EQ(r.advance, c.advance) << c.what;
  EXPECT_EQ(r.bold, c.wantBold) << c.what;
  EXPECT_EQ(r.underline, c.wantUnderline) << c.what;
  EXPECT_EQ(r.opaque, c.wantOpaque) << c.what;
  EXPECT_EQ(r.wordBreak, 0) << c.what;
  EXPECT_EQ(r.x, 17);
  EXPECT_EQ(r.y, 23);
  // Clipped at the label's own corner and the screen's right and bottom edges.
  EXPECT_EQ((std::vector<int32_t>{r.clipLeft, r.clipTop, r.clipRight, r.clipBottom}),
            (std::vector<int32_t>{17, 23, 360, 480}));
  EXPECT_EQ(r.colour, (Colour{1, 2, 3}));
}

INSTANTIATE_TEST_SUITE_P(
    Flags, LabelTest,
    ::testing::Values(LabelCase{"title", 48, 1, 1, 0, BK_TRANSPARENT, 48, 1, 0, 0},
                      LabelCase{"warning", 16, 3, 1, 1, BK_TRANSPARENT, 5, 1, 1, 0},
                      LabelCase{"popup", 22, 4, 0, 1, BK_TRANSPARENT, 5, 0, 1, 0},
                      LabelCase{"side panel", 12, 2, 0, 1, BK_OPAQUE, 6, 0, 1, 1},
                      // Only 1 means bold; any non-zero underline underlines.
                      LabelCase{"bold 2 is normal", 24, 2, 2, 0, BK_OPAQUE, 12, 0, 0, 1},
                      LabelCase{"bold -1 is normal", 24, 2, -1, 0, BK_OPAQUE, 12, 0, 0, 1},
                      LabelCase{"underline 7", 24, 2, 0, 7, BK_TRANSPARENT, 12, 0, 1, 0},
                      LabelCase{"underline -1", 24, 2, 0, -1, BK_TRANSPARENT, 12, 0, 1, 0}),
    [](const ::testing::TestParamInfo<LabelCase>& info) {
      std::string name = info.param.what;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

using LabelGuardTest = ScreenTest;

TEST_F(LabelGuardTest, EmptyOrSizelessLabelsDrawNothing) {
  DrawLabel(surface, 24, 2, WEIGHT_BOLD, UNDERLINED, 5, 5, BK_OPAQUE, Colour{255, 0, 0}, "");
  DrawLabel(surface, 24, 2, WEIGHT_BOLD, UNDERLINED, 5, 5, BK_OPAQUE, Colour{255, 0, 0}, nullptr);
  DrawLabel(surface, 0, 2, WEIGHT_NORMAL, NO_UNDERLINE, 5, 5, BK_OPAQUE, Colour{255, 0, 0}, "A");
  DrawLabel(surface, 24, 0, WEIGHT_NORMAL, NO_UNDERLINE, 5, 5, BK_OPAQUE, Colour{255, 0, 0}, "A");
  EXPECT_TRUE(Runs().empty());
}

}  // namespace
}  // namespace screens_test
