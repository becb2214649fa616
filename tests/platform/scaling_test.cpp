// Scaling: the scale a window starts with on a desktop, where a picture sits centred in a
// larger output, the picture that fills a screen, and which picture pixel a click lands on.
#include "platform/scaling.h"

#include <gtest/gtest.h>

namespace {

TEST(Scaling, TheStartScaleIsTheLargestWhoseWindowAndTitleBarFitTheWorkArea) {
  struct Case {
    int32_t usableWidth, usableHeight;  // the desktop's work area
    int32_t scale;                      // 360 x 480 times this
  };
  const Case cases[] = {
      {1920, 1040, 2},                    // 1920 x 1080 with a 40-pixel task bar
      {1366, 728, 1},                     // 1366 x 768 with a task bar
      {1366, 768, 1},                     // ...and without one
      {2560, 1560, 3},                    // 2560 x 1600 with a task bar: 1440 + 48
      {3840, 2120, 4},                    // 3840 x 2160 with a task bar: 1920 + 48
      {3840, 2160, 4},                    // ...and without one
      {1600, 860, 1},                     // 1600 x 900: 960 + 48 does not fit
      {1920, 1008, 2}, {1920, 1007, 1},   // exactly 960 + 48, and one pixel less
      {719, 1200, 1},                     // the width decides too
      {1024, 768, 1},  {800, 600, 1},     // the end-to-end tests' screen
      {640, 600, 1},                      // the measuring screen
      {7680, 4320, 8}, {15360, 8640, 8},  // never above 8
      {300, 200, 1},                      // never below 1, even when 1 does not fit
      {1080, 1920, 3},                    // portrait: the width decides
      {0, 0, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StartScale(360, 480, c.usableWidth, c.usableHeight), c.scale)
        << c.usableWidth << " x " << c.usableHeight;
}

// "Fill the screen" in fullscreen: as tall (or as wide) as the screen, centred, from a
// sharp whole-number enlargement at least that large.
TEST(Scaling, FillingTheScreenShrinksAWholeNumberEnlargementToTheScreen) {
  struct Case {
    int32_t outputWidth, outputHeight;
    FilledPicture f;
  };
  const Case cases[] = {
      {1366, 768, {2, 395, 0, 576, 768}},  // a 768-line laptop: 768 tall, not 480
      {1600, 900, {2, 462, 0, 675, 900}},
      {1920, 1080, {3, 555, 0, 810, 1080}},  // 1440 shrunk to 1080
      {3840, 2160, {5, 1110, 0, 1620, 2160}},
      {360, 480, {1, 0, 0, 360, 480}},        // the picture's own size: as it is
      {1080, 1920, {3, 0, 240, 1080, 1440}},  // portrait: the width decides
      {0, 0, {1, 0, 0, 360, 480}},
  };
  for (const Case& c : cases) {
    const FilledPicture f = FillPicture(360, 480, c.outputWidth, c.outputHeight);
    SCOPED_TRACE(testing::Message() << c.outputWidth << "x" << c.outputHeight);
    EXPECT_EQ(f.upscale, c.f.upscale);
    EXPECT_EQ(f.x, c.f.x);
    EXPECT_EQ(f.y, c.f.y);
    EXPECT_EQ(f.w, c.f.w);
    EXPECT_EQ(f.h, c.f.h);
    if (c.outputHeight >= 768) {
      EXPECT_GE(f.h, 700);
    }
  }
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
