// The conversion of the back buffer into the encoders' pictures. The game's picture is
// mostly still and scaled by whole pixels, so only the rows that moved cost anything: they
// are converted at the game's size and widened; at an even scale the chroma samples are
// the game pixels' own, copied, with no mean to take.
#include "platform/video_picture.h"

#include <cstddef>
#include <cstring>

namespace {

// Each of n bytes of in, scale times over, into out.
template <int32_t SCALE>
void WidenBy(uint8_t* out, const uint8_t* in, int32_t n) {
  for (int32_t i = 0; i < n; ++i)
    for (int32_t k = 0; k < SCALE; ++k) out[i * SCALE + k] = in[i];
}

// The same twice over, the default scale's, four bytes at a time: abcd spread to aabbccdd
// by shifts that read the same on either byte order.
template <>
void WidenBy<2>(uint8_t* out, const uint8_t* in, int32_t n) {
  const int32_t whole = n / 4 * 4;
  for (int32_t i = 0; i < whole; i += 4) {
    uint32_t four;
    std::memcpy(&four, in + i, sizeof four);
    uint64_t t = four;
    t = (t | (t << 16)) & 0x0000FFFF0000FFFFull;
    t = (t | (t << 8)) & 0x00FF00FF00FF00FFull;
    t |= t << 8;
    std::memcpy(out + 2 * i, &t, sizeof t);
  }
  for (int32_t i = whole; i < n; ++i) out[2 * i] = out[2 * i + 1] = in[i];
}

void Widen(uint8_t* out, const uint8_t* in, int32_t n, int32_t scale) {
  switch (scale) {
    case 1:
      std::memcpy(out, in, static_cast<size_t>(n));
      return;
    case 2:
      return WidenBy<2>(out, in, n);
    case 3:
      return WidenBy<3>(out, in, n);
    case 4:
      return WidenBy<4>(out, in, n);
    default:
      for (int32_t i = 0; i < n; ++i) std::memset(out + i * scale, in[i], scale);
  }
}

uint8_t Mean4(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  return static_cast<uint8_t>((a + b + c + d + 2) / 4);
}

// One row of game pixels to their Y, U and V (BT.601, limited range); written without
// branches, so that the compiler does many pixels at once.
void ConvertRow(const uint32_t* __restrict now, uint8_t* __restrict y, uint8_t* __restrict u,
                uint8_t* __restrict v) {
  for (int32_t x = 0; x < SCREEN_WIDTH; ++x) {
    const uint32_t p = now[x];
    const int32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    y[x] = static_cast<uint8_t>(16 + ((66 * r + 129 * g + 25 * b + 128) >> 8));
    u[x] = static_cast<uint8_t>(128 + ((-38 * r - 74 * g + 112 * b + 128) >> 8));
    v[x] = static_cast<uint8_t>(128 + ((112 * r - 94 * g - 18 * b + 128) >> 8));
  }
}

}  // namespace

void ConvertFrame(YuvConverter& c, const Surface& screen, GameYuv& out) {
  const bool first = c.last.empty();
  if (first) c.last.resize(SCREEN_WIDTH * SCREEN_HEIGHT);
  for (int32_t gy = 0; gy < SCREEN_HEIGHT; ++gy) {
    const uint32_t* now = screen.pixels + gy * SCREEN_WIDTH;
    uint32_t* was = c.last.data() + gy * SCREEN_WIDTH;
    out.changed[gy] = first || std::memcmp(now, was, SCREEN_WIDTH * sizeof(uint32_t)) != 0;
    if (!out.changed[gy]) continue;
    std::memcpy(was, now, SCREEN_WIDTH * sizeof(uint32_t));
    ConvertRow(now, out.y + gy * SCREEN_WIDTH, out.u + gy * SCREEN_WIDTH,
               out.v + gy * SCREEN_WIDTH);
  }
}

void StartYuvScaler(YuvScaler& s, int32_t scale) {
  s = YuvScaler{};
  s.scale = scale;
  s.y.resize(SCREEN_WIDTH * SCREEN_HEIGHT);
  s.u.resize(s.y.size());
  s.v.resize(s.y.size());
  for (int32_t cx = 0; cx < SCREEN_WIDTH * scale / 2; ++cx) {
    s.left.push_back((2 * cx) / scale);
    s.right.push_back((2 * cx + 1) / scale);
  }
  for (int32_t cy = 0; cy < SCREEN_HEIGHT * scale / 2; ++cy) {
    s.top.push_back((2 * cy) / scale);
    s.bottom.push_back((2 * cy + 1) / scale);
  }
}

void WritePicture(YuvScaler& s, const GameYuv& frame, const PicturePlanes& picture) {
  const int32_t scale = s.scale, width = SCREEN_WIDTH * scale;
  for (int32_t gy = 0; gy < SCREEN_HEIGHT; ++gy) {
    if (!frame.changed[gy]) continue;
    const int32_t at = gy * SCREEN_WIDTH;
    std::memcpy(s.y.data() + at, frame.y + at, SCREEN_WIDTH);
    std::memcpy(s.u.data() + at, frame.u + at, SCREEN_WIDTH);
    std::memcpy(s.v.data() + at, frame.v + at, SCREEN_WIDTH);
    uint8_t* row = picture.data[0] + static_cast<ptrdiff_t>(gy * scale) * picture.linesize[0];
    Widen(row, s.y.data() + at, SCREEN_WIDTH, scale);
    for (int32_t k = 1; k < scale; ++k)
      std::memcpy(row + static_cast<ptrdiff_t>(k) * picture.linesize[0], row,
                  static_cast<size_t>(width));
  }
  const int32_t cw = static_cast<int32_t>(s.left.size()), ch = static_cast<int32_t>(s.top.size());
  for (int32_t cy = 0; cy < ch; ++cy) {
    const int32_t top = s.top[cy], bottom = s.bottom[cy];
    if (!frame.changed[top] && !frame.changed[bottom]) continue;
    uint8_t* ur = picture.data[1] + static_cast<ptrdiff_t>(cy) * picture.linesize[1];
    uint8_t* vr = picture.data[2] + static_cast<ptrdiff_t>(cy) * picture.linesize[2];
    const int32_t t = top * SCREEN_WIDTH, b = bottom * SCREEN_WIDTH;
    if (scale % 2 == 0) {  // one game row, each of its pixels scale / 2 samples wide
      Widen(ur, s.u.data() + t, SCREEN_WIDTH, scale / 2);
      Widen(vr, s.v.data() + t, SCREEN_WIDTH, scale / 2);
      continue;
    }
    for (int32_t cx = 0; cx < cw; ++cx) {
      const int32_t l = s.left[cx], r = s.right[cx];
      ur[cx] = Mean4(s.u[t + l], s.u[t + r], s.u[b + l], s.u[b + r]);
      vr[cx] = Mean4(s.v[t + l], s.v[t + r], s.v[b + l], s.v[b + r]);
    }
  }
}
