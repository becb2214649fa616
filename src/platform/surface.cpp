// Pixel-exact drawing operations over XRGB8888 surfaces, and the back buffer's storage.
#include "platform/surface.h"

namespace {
uint32_t backPixels[SCREEN_WIDTH * SCREEN_HEIGHT];

// Clips a w x h copy from src (sx, sy) to dst (x, y) against both surfaces; false if empty.
bool ClipCopy(const Surface& dst, int32_t& x, int32_t& y, int32_t& w, int32_t& h,
              const Surface& src, int32_t& sx, int32_t& sy) {
  // A negative source origin moves the destination by the same amount, so each source pixel keeps
  // its target: sx -3, x 5, w 10 become sx 0, x 8, w 7. sx is zeroed last because the other two
  // steps read it.
  if (sx < 0) { x -= sx; w += sx; sx = 0; }
  if (sy < 0) { y -= sy; h += sy; sy = 0; }
  // Runs after the source clip and can only raise sx and sy, so they stay non-negative.
  if (x < 0) { sx -= x; w += x; x = 0; }
  if (y < 0) { sy -= y; h += y; y = 0; }
  // The far edges only shrink w and h; an origin past an edge leaves them zero or negative, which
  // the return rejects.
  if (sx + w > src.width) w = src.width - sx;
  if (sy + h > src.height) h = src.height - sy;
  if (x + w > dst.width) w = dst.width - x;
  if (y + h > dst.height) h = dst.height - y;
  return w > 0 && h > 0 && src.pixels != nullptr && dst.pixels != nullptr;
}

// right and bottom are exclusive, and an empty or reversed rectangle draws nothing.
void FillClipped(Surface& dst, int32_t left, int32_t top, int32_t right, int32_t bottom,
                 Colour colour) {
  if (dst.pixels == nullptr) return;
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  if (right > dst.width) right = dst.width;
  if (bottom > dst.height) bottom = dst.height;
  uint32_t p = PackColour(colour);
  for (int32_t y = top; y < bottom; ++y)
    for (int32_t x = left; x < right; ++x) dst.pixels[y * dst.width + x] = p;
}
}  // namespace

Surface BackBuffer{backPixels, SCREEN_WIDTH, SCREEN_HEIGHT};
Surface TileSheet{nullptr, 0, 0};
Surface SpriteSheet{nullptr, 0, 0};

// t runs from -256 (black) through 0 (unchanged) to 256 (white); beyond that a channel can leave
// 0..255. For c 100, t 128 gives 177 and t -128 gives 50.
Colour ShadeColour(Colour colour, int32_t t) {
  auto shade = [t](int32_t c) { return t > 0 ? c + ((255 - c) * t) / 256 : (c * (t + 256)) / 256; };
  return Colour{shade(colour.r), shade(colour.g), shade(colour.b)};
}

void BitBlt(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
            int32_t sx, int32_t sy) {
  if (!ClipCopy(dst, x, y, w, h, src, sx, sy)) return;
  for (int32_t j = 0; j < h; ++j)
    for (int32_t i = 0; i < w; ++i)
      dst.pixels[(y + j) * dst.width + x + i] = src.pixels[(sy + j) * src.width + sx + i];
}

void TransparentBlt(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
                    int32_t sx, int32_t sy) {
  if (!ClipCopy(dst, x, y, w, h, src, sx, sy)) return;
  for (int32_t j = 0; j < h; ++j)
    for (int32_t i = 0; i < w; ++i) {
      // The top byte is masked off before the test, so black is transparent whatever that byte
      // holds.
      uint32_t p = src.pixels[(sy + j) * src.width + sx + i] & 0xFFFFFF;
      if (p != 0) dst.pixels[(y + j) * dst.width + x + i] = p;
    }
}

void AlphaBlend(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
                int32_t sx, int32_t sy, int32_t alpha) {
  if (!ClipCopy(dst, x, y, w, h, src, sx, sy)) return;
  // Both divisions truncate, so mixing equal values can lose one: 100 with 100 at alpha 128 is 50
  // + 49 = 99. Alpha 0 and 255 are exact.
  auto mix = [alpha](int32_t s, int32_t d) { return s * alpha / 255 + d * (255 - alpha) / 255; };
  for (int32_t j = 0; j < h; ++j)
    for (int32_t i = 0; i < w; ++i) {
      uint32_t& d = dst.pixels[(y + j) * dst.width + x + i];
      Colour s = UnpackColour(src.pixels[(sy + j) * src.width + sx + i]);
      Colour o = UnpackColour(d);
      d = PackColour(Colour{mix(s.r, o.r), mix(s.g, o.g), mix(s.b, o.b)});
    }
}

void Rectangle(Surface& dst, int32_t left, int32_t top, int32_t right, int32_t bottom,
               Colour brush) {
  // One column and row short of FillRect: 0 to 10 fills 0..8 here, 0..9 there.
  FillClipped(dst, left, top, right - 1, bottom - 1, brush);
}

void FillRect(Surface& dst, int32_t left, int32_t top, int32_t right, int32_t bottom,
              Colour brush) {
  FillClipped(dst, left, top, right, bottom, brush);
}

// Draws horizontal and vertical lines only; a slanted line, or one whose ends coincide, draws
// nothing.
void DrawLine(Surface& dst, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width,
              Colour pen) {
  int32_t side = width >= 3 ? 1 : 0;  // a 3-pixel pen covers one pixel on each side
  if (y0 == y1) {
    // The start pixel is drawn and the end pixel is not, in either direction: 2 to 6 covers 2..5,
    // 6 to 2 covers 3..6.
    int32_t from = x0 < x1 ? x0 : x1 + 1;
    int32_t to = x0 < x1 ? x1 : x0 + 1;  // exclusive
    FillClipped(dst, from, y0 - side, to, y0 + side + 1, pen);
  } else if (x0 == x1) {
    int32_t from = y0 < y1 ? y0 : y1 + 1;
    int32_t to = y0 < y1 ? y1 : y0 + 1;
    FillClipped(dst, x0 - side, from, x0 + side + 1, to, pen);
  }
}
