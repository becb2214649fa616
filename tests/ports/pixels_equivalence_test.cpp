// The drawing table's row-wise fast paths against plain per-pixel versions of each rule,
// over random surfaces, blocks reaching off every edge, every alpha and full 32-bit pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "ports/pixels.h"

namespace {

// The Surface holds a raw pointer into store, so the two must stay together. Moving a Canvas keeps
// the pointer good, because the vector hands over its buffer, but copying one leaves the copy's
// s.pixels aimed at the original's store until it is set again.
struct Canvas {
  std::vector<uint32_t> store;
  Surface s;
};

// A w x h canvas of random pixels, the unused top byte included; 0 x 0 has no pixels.
Canvas RandomCanvas(std::mt19937& rng, int32_t w, int32_t h) {
  Canvas c{std::vector<uint32_t>(static_cast<size_t>(w) * h), Surface{nullptr, w, h}};
  for (uint32_t& p : c.store) {
    p = rng();
    // Only the colour bits are cleared, so the random top byte stays: 0xAB000000 must still count
    // as black for the colour key.
    if (rng() % 4 == 0) p &= 0xFF000000;  // plenty of exactly-black pixels for the colour key
  }
  c.s.pixels = c.store.empty() ? nullptr : c.store.data();
  return c;
}

bool Inside(const Surface& s, int32_t x, int32_t y) {
  return x >= 0 && y >= 0 && x < s.width && y < s.height;
}

// Visits each pixel of the block whose source and destination both lie on their surfaces.
template <typename PixelFn>
void EachPixel(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
               int32_t sx, int32_t sy, PixelFn pixel) {
  // A null surface stands for an empty sheet, which draws nothing.
  if (dst.pixels == nullptr || src.pixels == nullptr) return;
  for (int32_t j = 0; j < h; ++j)
    for (int32_t i = 0; i < w; ++i)
      if (Inside(dst, x + i, y + j) && Inside(src, sx + i, sy + j))
        pixel(dst.pixels[(y + j) * dst.width + x + i], src.pixels[(sy + j) * src.width + sx + i]);
}

// Right and bottom are left out, so an inverted or empty box never enters the loops.
void RefFill(Surface& dst, int32_t left, int32_t top, int32_t right, int32_t bottom, Colour c) {
  for (int32_t y = top; y < bottom; ++y)
    for (int32_t x = left; x < right; ++x)
      if (Inside(dst, x, y)) dst.pixels[y * dst.width + x] = PackColour(c);
}

// Each term is divided and truncated on its own before the sum. Blending 1 over 1 at alpha 127
// gives 127 / 255 + 128 / 255 = 0, where a single division of the sum would give 1.
uint32_t RefBlend(uint32_t s, uint32_t d, int32_t a) {
  Colour cs = UnpackColour(s), cd = UnpackColour(d);
  auto mix = [a](int32_t u, int32_t v) { return u * a / 255 + v * (255 - a) / 255; };
  return PackColour(Colour{mix(cs.r, cd.r), mix(cs.g, cd.g), mix(cs.b, cd.b)});
}

struct Block {
  int32_t x, y, w, h, sx, sy;
};

// GoogleTest builds a new fixture for each test, so each starts from the same seed and a failing
// trial number comes up again on the next run.
class SurfaceEquivalence : public ::testing::Test {
 protected:
  std::mt19937 rng{20261218};
  // Both ends are included and hi must not be below lo: Between(-3, 70) adds 0..73 to -3.
  int32_t Between(int32_t lo, int32_t hi) {
    return lo + static_cast<int32_t>(rng() % (hi - lo + 1));
  }
  Block RandomBlock() {
    // Canvases are at most 45 pixels a side, so these ranges give blocks partly or wholly off each
    // edge, and sizes of zero or less that must draw nothing.
    return Block{Between(-40, 50), Between(-40, 50), Between(-3, 70),
                 Between(-3, 70),  Between(-40, 50), Between(-40, 50)};
  }
  Colour RandomColour() { return UnpackColour(rng() & 0xFFFFFF); }
};

TEST_F(SurfaceEquivalence, CopiesMatchThePerPixelRules) {
  for (int32_t trial = 0; trial < 3000; ++trial) {
    Canvas src = RandomCanvas(rng, Between(0, 45), Between(0, 45));
    // A sheet with one side of zero becomes 0 x 0, the one empty form used here.
    if (src.s.width == 0 || src.s.height == 0) src = RandomCanvas(rng, 0, 0);
    Canvas fast = RandomCanvas(rng, Between(1, 45), Between(1, 45));
    Canvas ref = fast;
    // Without this the reference would draw into fast.store as well, and its own store would keep
    // the starting picture.
    ref.s.pixels = ref.store.data();
    Block b = RandomBlock();
    int32_t alpha = trial % 256;
    switch (trial % 3) {
      case 0:
        BitBlt(fast.s, b.x, b.y, b.w, b.h, src.s, b.sx, b.sy);
        // A plain copy carries all 32 bits, the unused top byte included.
        EachPixel(ref.s, b.x, b.y, b.w, b.h, src.s, b.sx, b.sy,
                  [](uint32_t& d, uint32_t s) { d = s; });
        break;
      case 1:
        TransparentBlt(fast.s, b.x, b.y, b.w, b.h, src.s, b.sx, b.sy);
        // The key looks at the colour bits alone, and a drawn pixel loses its top byte: 0xAB010000
        // lands as 0x010000, while 0xAB000000 leaves the destination's full 32 bits alone.
        EachPixel(ref.s, b.x, b.y, b.w, b.h, src.s, b.sx, b.sy, [](uint32_t& d, uint32_t s) {
          if ((s & 0xFFFFFF) != 0) d = s & 0xFFFFFF;
        });
        break;
      default:
        alpha = static_cast<int32_t>(rng() % 256);
        AlphaBlend(fast.s, b.x, b.y, b.w, b.h, src.s, b.sx, b.sy, alpha);
        EachPixel(ref.s, b.x, b.y, b.w, b.h, src.s, b.sx, b.sy,
                  [alpha](uint32_t& d, uint32_t s) { d = RefBlend(s, d, alpha); });
    }
    // Comparing the whole stores also catches a write outside the block.
    ASSERT_EQ(fast.store, ref.store)
        << "trial " << trial << " op " << trial % 3 << " block " << b.x << "," << b.y << " " << b.w
        << "x" << b.h << " from " << b.sx << "," << b.sy << " alpha " << alpha;
  }
}

TEST_F(SurfaceEquivalence, EveryAlphaBlendsEveryChannelPairExactly) {
  // 256 x 256 source and destination values side by side, each alpha in turn.
  std::vector<uint32_t> srcPixels(256 * 256), dstPixels(256 * 256), start(256 * 256);
  for (int32_t s = 0; s < 256; ++s)
    for (int32_t d = 0; d < 256; ++d) {
      // Red meets the pair (s, d), green (d, s) and blue (255 - s, 255 - d), so each channel runs
      // through all 65536 pairs, and a mix-up of channels shows.
      srcPixels[s * 256 + d] = PackColour(Colour{s, d, 255 - s});
      start[s * 256 + d] = PackColour(Colour{d, s, 255 - d});
    }
  Surface src{srcPixels.data(), 256, 256};
  for (int32_t alpha = 0; alpha < 256; ++alpha) {
    // The blend overwrites its destination, so each alpha needs the starting values back.
    dstPixels = start;
    Surface dst{dstPixels.data(), 256, 256};
    AlphaBlend(dst, 0, 0, 256, 256, src, 0, 0, alpha);
    for (size_t k = 0; k < start.size(); ++k)
      ASSERT_EQ(dstPixels[k], RefBlend(srcPixels[k], start[k], alpha)) << "alpha " << alpha;
  }
}

TEST_F(SurfaceEquivalence, FillsAndLinesMatchThePerPixelRules) {
  for (int32_t trial = 0; trial < 3000; ++trial) {
    Canvas fast = RandomCanvas(rng, Between(1, 45), Between(1, 45));
    Canvas ref = fast;
    ref.s.pixels = ref.store.data();
    // The corners are drawn independently, so many boxes are inverted or wholly off the canvas.
    int32_t l = Between(-20, 50), t = Between(-20, 50), r = Between(-20, 60), b = Between(-20, 60);
    Colour c = RandomColour();
    switch (trial % 4) {
      case 0:
        FillRect(fast.s, l, t, r, b, c);
        RefFill(ref.s, l, t, r, b, c);
        break;
      case 1:
        Rectangle(fast.s, l, t, r, b, c);
        // Rectangle stops one pixel short of the right and bottom that FillRect would reach.
        RefFill(ref.s, l, t, r - 1, b - 1, c);
        break;
      case 2: {  // horizontal line from (l, t) towards (r, t), the end point left out
        // In this case trial % 8 is 2 or 6, so pens of width 1 and 3 take turns.
        int32_t side = trial % 8 < 4 ? 0 : 1;
        DrawLine(fast.s, l, t, r, t, side ? 3 : 1, c);
        // The start is drawn and the end is not, whichever way the line runs. From 5 to 2 it
        // covers x 3..5, which as a half-open range is 3 to 6.
        int32_t from = l < r ? l : r + 1, to = l < r ? r : l + 1;
        if (l != r) RefFill(ref.s, from, t - side, to, t + side + 1, c);
        break;
      }
      default: {  // vertical line from (l, t) towards (l, b)
        int32_t side = trial % 8 < 4 ? 0 : 1;
        DrawLine(fast.s, l, t, l, b, side ? 3 : 1, c);
        // The same rule for rows: from 4 up to 2 covers y 3..4, the range 3 to 5.
        int32_t from = t < b ? t : b + 1, to = t < b ? b : t + 1;
        if (t != b) RefFill(ref.s, l - side, from, l + side + 1, to, c);
      }
    }
    ASSERT_EQ(fast.store, ref.store) << "trial " << trial << " op " << trial % 4 << " box " << l
                                     << "," << t << ".." << r << "," << b;
  }
}

}  // namespace
