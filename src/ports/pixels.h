// The 360 x 480 back buffer and the sheets as plain XRGB8888 pixel arrays, the handful
// of pixel operations the screens are built from, each pixel-exact and clipped to its
// surface, and the decoding of an 8-bit palette BMP into pixels. No library behind it.
#pragma once
#include <cstdint>

struct Colour {
  int32_t r;  // red 0..255
  int32_t g;  // green 0..255
  int32_t b;  // blue 0..255
};

struct Surface {
  uint32_t* pixels;  // width * height pixels, row by row, 0x00RRGGBB
  int32_t width;     // pixels
  int32_t height;    // pixels
};

constexpr int32_t SCREEN_WIDTH = 360;   // pixels
constexpr int32_t SCREEN_HEIGHT = 480;  // pixels

extern Surface BackBuffer;   // what every screen is drawn into
extern Surface TileSheet;    // 90 x 120 once loaded, 0 x 0 (draws nothing) before
extern Surface SpriteSheet;  // 450 x 300 once loaded

inline uint32_t PackColour(Colour c) {
  return (static_cast<uint32_t>(c.r) << 16) | (static_cast<uint32_t>(c.g) << 8) |
         static_cast<uint32_t>(c.b);
}
inline Colour UnpackColour(uint32_t p) {
  return Colour{static_cast<int32_t>((p >> 16) & 0xFF), static_cast<int32_t>((p >> 8) & 0xFF),
                static_cast<int32_t>(p & 0xFF)};
}

// Shades a colour by t (normally -256..256): towards white for t > 0, black for t <= 0.
Colour ShadeColour(Colour colour, int32_t t);

// Copies the w x h block at (sx, sy) of src to (x, y) of dst.
void BitBlt(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
            int32_t sx, int32_t sy);
// As BitBlt, but source pixels that are exactly black leave the destination alone.
void TransparentBlt(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
                    int32_t sx, int32_t sy);
// Each channel becomes src * alpha / 255 + dst * (255 - alpha) / 255.
void AlphaBlend(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
                int32_t sx, int32_t sy, int32_t alpha);
// Null pen, solid brush: fills (left, top)..(right - 2, bottom - 2) inclusive.
void Rectangle(Surface& dst, int32_t left, int32_t top, int32_t right, int32_t bottom,
               Colour brush);
// Fills left..right - 1 by top..bottom - 1.
void FillRect(Surface& dst, int32_t left, int32_t top, int32_t right, int32_t bottom, Colour brush);
// A horizontal or vertical pen line from (x0, y0) up to but not including (x1, y1);
// width 3 also covers one pixel on each side of it.
void DrawLine(Surface& dst, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width,
              Colour pen);

// Decodes an 8-bit palette BMP into pixels (width * height capacity); false if not one.
bool DecodePaletteBmp(const uint8_t* data, int32_t size, uint32_t* pixels, int32_t capacity,
                      int32_t& width, int32_t& height);
