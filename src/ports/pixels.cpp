// Pixel-exact drawing operations over XRGB8888 surfaces, the back buffer's storage, and
// the palette BMP decoder (the sheets and the window icon).
// Each operation clips once, then works row by row through local pointers: stores into
// uint32_t pixels may alias a Surface's int32_t fields, so nothing is read through it
// inside the loops.
#include "ports/pixels.h"

#include "ports/bytes.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace {
uint32_t backPixels[SCREEN_WIDTH * SCREEN_HEIGHT];

// Clips a w x h copy from src (sx, sy) to dst (x, y) against both surfaces; false if empty.
bool ClipCopy(const Surface& dst, int32_t& x, int32_t& y, int32_t& w, int32_t& h,
              const Surface& src, int32_t& sx, int32_t& sy) {
  if (sx < 0) {
    x -= sx;
    w += sx;
    sx = 0;
  }
  if (sy < 0) {
    y -= sy;
    h += sy;
    sy = 0;
  }
  if (x < 0) {
    sx -= x;
    w += x;
    x = 0;
  }
  if (y < 0) {
    sy -= y;
    h += y;
    y = 0;
  }
  if (sx + w > src.width) w = src.width - sx;
  if (sy + h > src.height) h = src.height - sy;
  if (x + w > dst.width) w = dst.width - x;
  if (y + h > dst.height) h = dst.height - y;
  return w > 0 && h > 0 && src.pixels != nullptr && dst.pixels != nullptr;
}

// Calls row(d, s) for each of the h clipped rows: d and s point at the row's first pixel.
template <typename RowFn>
void ForEachRow(Surface& dst, int32_t x, int32_t y, int32_t h, const Surface& src, int32_t sx,
                int32_t sy, RowFn row) {
  const int32_t dstStride = dst.width, srcStride = src.width;
  uint32_t* d = dst.pixels + static_cast<std::ptrdiff_t>(y) * dstStride + x;
  const uint32_t* s = src.pixels + static_cast<std::ptrdiff_t>(sy) * srcStride + sx;
  for (int32_t j = 0; j < h; ++j, d += dstStride, s += srcStride) row(d, s);
}

void FillClipped(Surface& dst, int32_t left, int32_t top, int32_t right, int32_t bottom,
                 Colour colour) {
  if (dst.pixels == nullptr) return;
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, dst.width);
  bottom = std::min(bottom, dst.height);
  if (left >= right || top >= bottom) return;
  const uint32_t p = PackColour(colour);
  const int32_t stride = dst.width, w = right - left;
  uint32_t* first = dst.pixels + static_cast<std::ptrdiff_t>(top) * stride + left;
  std::fill_n(first, w, p);
  // The other rows copy the first: the library's memcpy stores far wider than a loop does.
  uint32_t* row = first + stride;
  for (int32_t y = top + 1; y < bottom; ++y, row += stride)
    std::memcpy(row, first, static_cast<size_t>(w) * sizeof(uint32_t));
}

// Four pixels in one value of the compiler's portable vector type (SSE2 / NEON registers):
// the build's -O2 does not vectorise loops of unknown length by itself.
using Pixels4 = uint32_t __attribute__((vector_size(16)));
Pixels4 Load4(const uint32_t* p) {
  Pixels4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
void Store4(uint32_t* p, Pixels4 v) { std::memcpy(p, &v, sizeof v); }

// scaled[a][c] = c * a / 255, truncated: one blend channel is
// scaled[a][src] + scaled[255 - a][dst], the two truncations kept apart.
using ScaleTable = std::array<std::array<uint8_t, 256>, 256>;
const ScaleTable& Scaled() {
  static const ScaleTable table = [] {
    ScaleTable t{};
    for (int32_t a = 0; a < 256; ++a)
      for (int32_t c = 0; c < 256; ++c) t[a][c] = static_cast<uint8_t>(c * a / 255);
    return t;
  }();
  return table;
}
}  // namespace

Surface BackBuffer{backPixels, SCREEN_WIDTH, SCREEN_HEIGHT};
Surface TileSheet{nullptr, 0, 0};
Surface SpriteSheet{nullptr, 0, 0};

Colour ShadeColour(Colour colour, int32_t t) {
  auto shade = [t](int32_t c) { return t > 0 ? c + ((255 - c) * t) / 256 : (c * (t + 256)) / 256; };
  return Colour{shade(colour.r), shade(colour.g), shade(colour.b)};
}

void BitBlt(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
            int32_t sx, int32_t sy) {
  if (!ClipCopy(dst, x, y, w, h, src, sx, sy)) return;
  const size_t bytes = static_cast<size_t>(w) * sizeof(uint32_t);
  // memmove: a surface copied onto itself may overlap.
  ForEachRow(dst, x, y, h, src, sx, sy,
             [bytes](uint32_t* d, const uint32_t* s) { std::memmove(d, s, bytes); });
}

void TransparentBlt(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
                    int32_t sx, int32_t sy) {
  if (!ClipCopy(dst, x, y, w, h, src, sx, sy)) return;
  // Exactly black keeps the destination. Masked rather than branched (sprites mix black
  // and colour too often to predict), four pixels at a time, the rest of a row one by one.
  ForEachRow(dst, x, y, h, src, sx, sy, [w](uint32_t* d, const uint32_t* s) {
    int32_t i = 0;
    for (; i + 4 <= w; i += 4) {
      const Pixels4 p = Load4(s + i) & 0xFFFFFF;
      const Pixels4 keep = reinterpret_cast<Pixels4>(p == 0);  // all ones where black
      Store4(d + i, p | (Load4(d + i) & keep));
    }
    for (; i < w; ++i) {
      const uint32_t p = s[i] & 0xFFFFFF;
      if (p != 0) d[i] = p;
    }
  });
}

void AlphaBlend(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
                int32_t sx, int32_t sy, int32_t alpha) {
  if (!ClipCopy(dst, x, y, w, h, src, sx, sy)) return;
  alpha = std::clamp(alpha, 0, 255);                    // a byte: the tables hold 0..255 only
  const uint8_t* ofSrc = Scaled()[alpha].data();        // c * alpha / 255
  const uint8_t* ofDst = Scaled()[255 - alpha].data();  // c * (255 - alpha) / 255
  auto mix = [ofSrc, ofDst](uint32_t s, uint32_t d, int32_t shift) {
    return static_cast<uint32_t>(ofSrc[(s >> shift) & 0xFF] + ofDst[(d >> shift) & 0xFF]) << shift;
  };
  ForEachRow(dst, x, y, h, src, sx, sy, [w, mix](uint32_t* d, const uint32_t* s) {
    for (int32_t i = 0; i < w; ++i)
      d[i] = mix(s[i], d[i], 16) | mix(s[i], d[i], 8) | mix(s[i], d[i], 0);
  });
}

void Rectangle(Surface& dst, int32_t left, int32_t top, int32_t right, int32_t bottom,
               Colour brush) {
  FillClipped(dst, left, top, right - 1, bottom - 1, brush);
}

void FillRect(Surface& dst, int32_t left, int32_t top, int32_t right, int32_t bottom,
              Colour brush) {
  FillClipped(dst, left, top, right, bottom, brush);
}

void DrawLine(Surface& dst, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width,
              Colour pen) {
  int32_t side = width >= 3 ? 1 : 0;  // a 3-pixel pen covers one pixel on each side
  if (y0 == y1) {
    int32_t from = x0 < x1 ? x0 : x1 + 1;
    int32_t to = x0 < x1 ? x1 : x0 + 1;  // exclusive
    FillClipped(dst, from, y0 - side, to, y0 + side + 1, pen);
  } else if (x0 == x1) {
    int32_t from = y0 < y1 ? y0 : y1 + 1;
    int32_t to = y0 < y1 ? y1 : y0 + 1;
    FillClipped(dst, x0 - side, from, x0 + side + 1, to, pen);
  }
}

bool DecodePaletteBmp(const uint8_t* data, int32_t size, uint32_t* pixels, int32_t capacity,
                      int32_t& width, int32_t& height) {
  constexpr int32_t FILE_HEADER = 14;  // bytes before the info header
  if (data == nullptr || size < FILE_HEADER + 40 || data[0] != 'B' || data[1] != 'M') return false;
  uint32_t pixelOffset = GetWord(data + 10);
  uint32_t infoSize = GetWord(data + 14);
  int32_t w = static_cast<int32_t>(GetWord(data + 18));
  int32_t rawH = static_cast<int32_t>(GetWord(data + 22));
  uint32_t bits = GetHalfWord(data + 28);
  uint32_t compression = GetWord(data + 30);
  uint32_t colours = GetWord(data + 46);
  if (infoSize < 40 || infoSize > 1024 || bits != 8 || compression != 0) return false;
  if (colours == 0) colours = 256;
  if (colours > 256) return false;
  bool topDown = rawH < 0;
  if (rawH == INT32_MIN) return false;
  int32_t h = topDown ? -rawH : rawH;
  if (w <= 0 || h <= 0 || w > 65536 || h > 65536) return false;
  if (static_cast<int64_t>(w) * h > capacity) return false;
  uint32_t paletteAt = FILE_HEADER + infoSize;
  if (paletteAt + 4 * colours > static_cast<uint32_t>(size)) return false;
  uint32_t stride = (static_cast<uint32_t>(w) + 3u) & ~3u;
  if (static_cast<uint64_t>(pixelOffset) + static_cast<uint64_t>(stride) * h >
      static_cast<uint64_t>(size))
    return false;
  const uint8_t* palette = data + paletteAt;
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* row =
        data + pixelOffset + stride * static_cast<uint32_t>(topDown ? y : h - 1 - y);
    for (int32_t x = 0; x < w; ++x) {
      uint32_t index = row[x];
      if (index >= colours) return false;
      const uint8_t* e = palette + 4 * index;  // blue, green, red, unused
      pixels[y * w + x] =
          (static_cast<uint32_t>(e[2]) << 16) | (static_cast<uint32_t>(e[1]) << 8) | e[0];
    }
  }
  width = w;
  height = h;
  return true;
}
