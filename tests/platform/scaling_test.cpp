// Whole-number scaling: the scale a window starts with on a desktop, where a picture sits
// centred in a larger output, and which picture pixel a click lands on.
#include "platform/scaling.h"

#include <gtest/gtest.h>

namespace {

TEST(Scaling, TheStartScaleIsTheLargestThatFitsNinetyPercentOfTheDesktop) {
  struct Case {
    int32_t usableWidth, usableHeight;  // the desktop's usable area
    int32_t scale;                      // 360 x 480 times this
  };
  const Case cases[] = {
      {1024, 768, 1},                     // 480 fits 691
      {1920, 1080, 2},                    // 960 fits 972
      {3840, 2160, 4},                    // 1920 fits 1944
      {2560, 1440, 2},                    // 1440 does not fit 1296
      {800, 600, 1},                      // the end-to-end tests' screen
      {640, 600, 1},                      // the measuring screen
      {1366, 768, 1},  {1920, 1067, 2},   // 960 x 10 <= 1067 x 9 exactly
      {1920, 1066, 1},                    // and one pixel less does not fit
      {1920, 1040, 1},                    // a 1080 screen with a 40-pixel panel
      {7680, 4320, 8}, {15360, 8640, 8},  // never above 8
      {300, 200, 1},                      // never below 1, even when 1 does not fit
      {1080, 1920, 2},                    // portrait: the width decides
      {0, 0, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StartScale(360, 480, c.usableWidth, c.usableHeight), c.scale)
        << c.usableWidth << " x " << c.usableHeight;
}

TEST(Scaling, APictureIsCentredAtTheLargestWholeScaleThatFits) {
  struct Case {
    int32_t width, height;  // the picture
    int32_t outputWidth, outputHeight;
    Placement at;
  };
  const Case cases[] = {
      {360, 480, 360, 480, {1, 0, 0}},
      {360, 480, 720, 960, {2, 0, 0}},
      {360, 480, 1920, 1080, {2, 600, 60}},
      {360, 480, 3840, 2160, {4, 1200, 120}},
      {360, 480, 1024, 768, {1, 332, 144}},
      {360, 480, 1921, 1081, {2, 600, 60}},   // an odd pixel left over goes right and down
      {360, 480, 1079, 1439, {2, 179, 239}},  // one pixel short of 3 in both directions
      {360, 480, 300, 400, {1, -30, -40}},    // smaller than the picture: 1, cut evenly
      {320, 132, 960, 396, {3, 0, 0}},        // the damaged-file dialog at scale 3
      {0, 0, 100, 100, {1, 50, 50}},
  };
  for (const Case& c : cases) {
    const Placement at = FitPicture(c.width, c.height, c.outputWidth, c.outputHeight);
    SCOPED_TRACE(testing::Message()
                 << c.width << "x" << c.height << " in " << c.outputWidth << "x" << c.outputHeight);
    EXPECT_EQ(at.scale, c.at.scale);
    EXPECT_EQ(at.x, c.at.x);
    EXPECT_EQ(at.y, c.at.y);
  }
}

TEST(Scaling, AnOutputPixelFindsThePicturePixelItShows) {
  const Placement at{2, 600, 60};
  struct Case {
    int32_t x, y;    // output pixel
    bool inside;     // on the picture
    int32_t px, py;  // the picture pixel, when inside
  };
  const Case cases[] = {
      {600, 60, true, 0, 0},        {601, 61, true, 0, 0},   {602, 61, true, 1, 0},
      {1319, 1019, true, 359, 479}, {1320, 60, false, 0, 0}, {600, 1020, false, 0, 0},
      {599, 60, false, 0, 0},       {600, 59, false, 0, 0},  {0, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    int32_t px = -1, py = -1;
    EXPECT_EQ(OutputToPicture(at, 360, 480, c.x, c.y, px, py), c.inside) << c.x << "," << c.y;
    if (c.inside) {
      EXPECT_EQ(px, c.px) << c.x << "," << c.y;
      EXPECT_EQ(py, c.py) << c.x << "," << c.y;
    }
  }
  // The damaged-file dialog's OK button (220..307 x 98..121) at scale 3.
  int32_t px = 0, py = 0;
  ASSERT_TRUE(OutputToPicture(Placement{3, 0, 0}, 320, 132, 264 * 3 + 2, 110 * 3 + 2, px, py));
  EXPECT_EQ(px, 264);
  EXPECT_EQ(py, 110);
}

}  // namespace
