// The drawing table pixel by pixel: copies, colour key, blending, the rectangle's
// one-pixel-short fill, pens of width 1 and 3, clipping at every edge, and shading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ports/pixels.h"

// The expected pictures are laid out row by row, as they look.
// clang-format off
namespace {

constexpr uint32_t W = 0xFFFFFF;  // white background
constexpr uint32_t R = 0xFF0000;  // red pen or brush

// A small surface that owns its pixels, drawn and compared as rows of characters.
struct Canvas {
  std::vector<uint32_t> store;
  Surface s;
  Canvas(int32_t w, int32_t h, uint32_t fill = W) : store(w * h, fill), s{store.data(), w, h} {}
  uint32_t At(int32_t x, int32_t y) const { return store[y * s.width + x]; }
  // '#' where the pixel is `ink`, '.' where it is white, '?' for anything else.
  std::string Picture(uint32_t ink) const {
    std::string out;
    for (int32_t y = 0; y < s.height; ++y) {
      for (int32_t x = 0; x < s.width; ++x) {
        uint32_t p = At(x, y);
        out += p == ink ? '#' : p == W ? '.' : '?';
      }
      out += '\n';
    }
    return out;
  }
};

std::string Rows(std::initializer_list<const char*> rows) {
  std::string out;
  for (const char* r : rows) (out += r) += '\n';
  return out;
}

TEST(Rectangle, FillsOnePixelShortOfRightAndBottom) {
  Canvas c(6, 5);
  Rectangle(c.s, 1, 1, 5, 4, Colour{255, 0, 0});  // box 4 x 3 -> fills 3 x 2
  EXPECT_EQ(c.Picture(R), Rows({"......",
                                ".###..",
                                ".###..",
                                "......",
                                "......"}));
}

TEST(Rectangle, A28BoxFillsExactlyAPanel) {
  Canvas c(30, 30);
  Rectangle(c.s, 1, 2, 29, 30, Colour{255, 0, 0});
  int32_t count = 0;
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 30; ++x)
      if (c.At(x, y) == R) {
        ++count;
        EXPECT_TRUE(x >= 1 && x <= 27 && y >= 2 && y <= 28) << x << "," << y;
      }
  EXPECT_EQ(count, 27 * 27);
}

TEST(FillRect, FillsUpToButNotIncludingRightAndBottom) {
  Canvas c(5, 4);
  FillRect(c.s, 1, 1, 4, 3, Colour{255, 0, 0});
  EXPECT_EQ(c.Picture(R), Rows({".....",
                                ".###.",
                                ".###.",
                                "....."}));
}

TEST(Fills, AreClippedAtAllFourEdges) {
  Canvas c(4, 4);
  FillRect(c.s, -3, -2, 2, 1, Colour{255, 0, 0});   // top-left corner
  FillRect(c.s, 3, 3, 100, 100, Colour{255, 0, 0});  // bottom-right corner
  EXPECT_EQ(c.Picture(R), Rows({"##..",
                                "....",
                                "....",
                                "...#"}));
  Canvas d(4, 4);
  Rectangle(d.s, -5, 2, 10, 10, Colour{255, 0, 0});  // wider than the surface
  EXPECT_EQ(d.Picture(R), Rows({"....",
                                "....",
                                "####",
                                "####"}));
  Canvas e(4, 4);
  FillRect(e.s, 4, 0, 9, 4, Colour{255, 0, 0});  // wholly off to the right
  FillRect(e.s, 0, -9, 4, 0, Colour{255, 0, 0});  // wholly above
  FillRect(e.s, 3, 1, 1, 3, Colour{255, 0, 0});   // inverted: empty
  EXPECT_EQ(e.Picture(R), Rows({"....", "....", "....", "...."}));
}

TEST(DrawLine, Width1StopsBeforeTheEndPointInBothDirections) {
  Canvas c(6, 4);
  DrawLine(c.s, 1, 1, 4, 1, 1, Colour{255, 0, 0});  // rightwards: x 1..3
  DrawLine(c.s, 5, 3, 2, 3, 1, Colour{255, 0, 0});  // leftwards: x 5..3
  EXPECT_EQ(c.Picture(R), Rows({"......",
                                ".###..",
                                "......",
                                "...###"}));
  Canvas v(3, 5);
  DrawLine(v.s, 1, 0, 1, 3, 1, Colour{255, 0, 0});  // downwards: y 0..2
  DrawLine(v.s, 2, 4, 2, 2, 1, Colour{255, 0, 0});  // upwards: y 4..3
  EXPECT_EQ(v.Picture(R), Rows({".#.",
                                ".#.",
                                ".#.",
                                "..#",
                                "..#"}));
  Canvas z(3, 3);
  DrawLine(z.s, 1, 1, 1, 1, 3, Colour{255, 0, 0});  // no length, nothing
  EXPECT_EQ(z.Picture(R), Rows({"...", "...", "..."}));
}

TEST(DrawLine, Width3CoversOnePixelOnEachSide) {
  Canvas c(7, 5);
  DrawLine(c.s, 1, 2, 5, 2, 3, Colour{255, 0, 0});
  EXPECT_EQ(c.Picture(R), Rows({".......",
                                ".####..",
                                ".####..",
                                ".####..",
                                "......."}));
  Canvas v(5, 6);
  DrawLine(v.s, 2, 1, 2, 4, 3, Colour{255, 0, 0});
  EXPECT_EQ(v.Picture(R), Rows({".....",
                                ".###.",
                                ".###.",
                                ".###.",
                                ".....",
                                "....."}));
}

TEST(DrawLine, IsClippedAtAllFourEdges) {
  Canvas c(4, 4);
  DrawLine(c.s, -5, 0, 2, 0, 3, Colour{255, 0, 0});  // top edge, from off the left
  DrawLine(c.s, 3, 9, 3, 2, 3, Colour{255, 0, 0});   // right edge, from below
  EXPECT_EQ(c.Picture(R), Rows({"##..",
                                "##..",
                                "....",
                                "..##"}));
  Canvas far(4, 4);
  DrawLine(far.s, -10, 6, 10, 6, 3, Colour{255, 0, 0});  // two rows below: off
  DrawLine(far.s, -2, -10, -2, 10, 3, Colour{255, 0, 0});  // two columns left: off
  EXPECT_EQ(far.Picture(R), Rows({"....", "....", "....", "...."}));
}

// A 3 x 3 source: a red frame around a black centre, one blue pixel at its top left.
Canvas Source() {
  Canvas src(3, 3, R);
  src.store[0] = 0x0000FF;
  src.store[4] = 0x000000;
  return src;
}

TEST(BitBlt, CopiesTheBlockUnchangedAndClips) {
  Canvas src = Source();
  Canvas c(4, 4);
  BitBlt(c.s, 1, 1, 3, 3, src.s, 0, 0);
  EXPECT_EQ(c.At(1, 1), 0x0000FFu);
  EXPECT_EQ(c.At(2, 2), 0x000000u);  // black is copied too
  EXPECT_EQ(c.At(3, 3), R);
  EXPECT_EQ(c.At(0, 0), W);
  Canvas e(4, 4);  // off the top left: only the source's lower-right 2 x 2 lands
  BitBlt(e.s, -1, -1, 3, 3, src.s, 0, 0);
  EXPECT_EQ(e.At(0, 0), 0x000000u);
  EXPECT_EQ(e.At(1, 1), R);
  EXPECT_EQ(e.At(2, 0), W);
  EXPECT_EQ(e.At(0, 2), W);
  Canvas b(4, 4);  // off the bottom right: only the source's top-left 1 x 1 lands
  BitBlt(b.s, 3, 3, 3, 3, src.s, 0, 0);
  EXPECT_EQ(b.At(3, 3), 0x0000FFu);
  EXPECT_EQ(b.At(2, 3), W);
  Canvas r(4, 4);  // reading past the source's edge copies only what exists
  BitBlt(r.s, 0, 0, 4, 4, src.s, 1, 1);
  EXPECT_EQ(r.At(0, 0), 0x000000u);
  EXPECT_EQ(r.At(1, 1), R);
  EXPECT_EQ(r.At(2, 0), W);
  EXPECT_EQ(r.At(0, 2), W);
}

TEST(BitBlt, FromAnEmptySheetDrawsNothing) {
  Canvas c(4, 4);
  Surface empty{nullptr, 0, 0};
  BitBlt(c.s, 0, 0, 4, 4, empty, 0, 0);
  TransparentBlt(c.s, 0, 0, 4, 4, empty, 0, 0);
  AlphaBlend(c.s, 0, 0, 4, 4, empty, 0, 0, 127);
  EXPECT_EQ(c.Picture(R), Rows({"....", "....", "....", "...."}));
}

TEST(TransparentBlt, LeavesTheDestinationWhereTheSourceIsExactlyBlack) {
  Canvas src = Source();
  src.store[8] = 0x010000;  // nearly black is not the key
  Canvas c(3, 3, 0x00FF00);
  TransparentBlt(c.s, 0, 0, 3, 3, src.s, 0, 0);
  EXPECT_EQ(c.At(0, 0), 0x0000FFu);
  EXPECT_EQ(c.At(1, 1), 0x00FF00u);  // kept
  EXPECT_EQ(c.At(2, 2), 0x010000u);
  EXPECT_EQ(c.At(1, 0), R);
  Canvas e(3, 3, 0x00FF00);  // clipped at the right and bottom edges
  TransparentBlt(e.s, 1, 1, 3, 3, src.s, 0, 0);
  EXPECT_EQ(e.At(1, 1), 0x0000FFu);
  EXPECT_EQ(e.At(2, 2), 0x00FF00u);  // source centre is black: kept
  EXPECT_EQ(e.At(0, 0), 0x00FF00u);
}

TEST(AlphaBlend, MixesEachChannelWithTruncatedSums) {
  struct Case {
    int32_t alpha;
    Colour src, dst, want;
  };
  // src * a / 255 + dst * (255 - a) / 255, each term truncated.
  const Case cases[] = {
      {127, {200, 100, 0}, {10, 255, 255}, {99 + 5, 49 + 128, 0 + 128}},
      {254, {200, 100, 0}, {10, 255, 255}, {199 + 0, 99 + 1, 0 + 1}},
      {127, {255, 255, 255}, {255, 255, 255}, {127 + 128, 127 + 128, 127 + 128}},
      {254, {1, 0, 255}, {0, 1, 254}, {0, 0, 254 + 0}},
  };
  for (const Case& k : cases) {
    Canvas src(2, 2, PackColour(k.src));
    Canvas c(3, 3, PackColour(k.dst));
    AlphaBlend(c.s, 1, 1, 2, 2, src.s, 0, 0, k.alpha);
    Colour got = UnpackColour(c.At(2, 2));
    EXPECT_EQ(got.r, k.want.r) << "alpha " << k.alpha;
    EXPECT_EQ(got.g, k.want.g) << "alpha " << k.alpha;
    EXPECT_EQ(got.b, k.want.b) << "alpha " << k.alpha;
    EXPECT_EQ(c.At(0, 0), PackColour(k.dst));  // outside the block untouched
  }
}

TEST(AlphaBlend, IsClippedAtTheEdges) {
  Canvas src(3, 3, 0x000000);
  Canvas c(3, 3);
  AlphaBlend(c.s, -2, 2, 3, 3, src.s, 0, 0, 254);
  EXPECT_EQ(c.At(0, 2), PackColour(Colour{1, 1, 1}));  // 255 * 1 / 255
  EXPECT_EQ(c.At(1, 2), W);
  EXPECT_EQ(c.At(0, 1), W);
}

TEST(ShadeColour, ShadesTowardsWhiteOrBlackWithTruncation) {
  struct Case {
    int32_t t;
    Colour want;
  };
  const Case cases[] = {
      {-128, {0, 50, 63}},     // c * 128 / 256
      {128, {127, 177, 191}},  // c + (255 - c) * 128 / 256
      {256, {255, 255, 255}},
      {-256, {0, 0, 0}},
      {0, {0, 100, 127}},
      {1, {0, 100, 127}},      // (255 - 100) / 256 truncates to 0
      {-1, {0, 99, 126}},
  };
  for (const Case& k : cases) {
    Colour got = ShadeColour(Colour{0, 100, 127}, k.t);
    EXPECT_EQ(got.r, k.want.r) << "t " << k.t;
    EXPECT_EQ(got.g, k.want.g) << "t " << k.t;
    EXPECT_EQ(got.b, k.want.b) << "t " << k.t;
  }
}

TEST(BackBuffer, IsTheWholeScreen) {
  EXPECT_EQ(BackBuffer.width, 360);
  EXPECT_EQ(BackBuffer.height, 480);
  ASSERT_NE(BackBuffer.pixels, nullptr);
  FillRect(BackBuffer, 0, 0, 360, 480, Colour{1, 2, 3});
  EXPECT_EQ(BackBuffer.pixels[360 * 480 - 1], 0x010203u);
}

}  // namespace
// clang-format on
