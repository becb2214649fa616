// How big the 360 x 480 picture is shown: the whole-number scale a window starts with on
// a given desktop, and where a picture sits, scaled and centred, inside a larger output.
#pragma once
#include <cstdint>

constexpr int32_t SCALE_MIN = 1;        // one window pixel per picture pixel
constexpr int32_t SCALE_MAX = 8;        // the largest scale --scale takes
constexpr int32_t SCALE_AUTOMATIC = 0;  // no scale asked for: the largest that fits
// Room left above the picture for the window manager's title bar, pixels.
constexpr int32_t TITLE_BAR_PIXELS = 48;

// The largest scale whose pictureWidth x pictureHeight window, with a title bar above it,
// fits the usable desktop (usableWidth x usableHeight); SCALE_MIN when even 1 does not fit.
int32_t StartScale(int32_t pictureWidth, int32_t pictureHeight, int32_t usableWidth,
                   int32_t usableHeight);

// A picture placed in an output: each picture pixel becomes a scale x scale block.
struct Placement {
  int32_t scale;  // whole number, at least 1
  int32_t x, y;   // output pixel of the picture's top-left corner
};
// The largest whole scale at which the picture fits the output (at least 1), centred
// (rounded towards the top left).
Placement FitPicture(int32_t pictureWidth, int32_t pictureHeight, int32_t outputWidth,
                     int32_t outputHeight);
// "Fill the screen": the picture is first made `upscale` times larger with whole pixels
// (the smallest whole number at which it covers the output), then smoothly shrunk to the
// largest rectangle of its own shape that fits the output, centred.
struct FilledPicture {
  int32_t upscale;     // whole-number scale of the sharp intermediate picture
  int32_t x, y, w, h;  // output rectangle it is shrunk into
};
FilledPicture FillPicture(int32_t pictureWidth, int32_t pictureHeight, int32_t outputWidth,
                          int32_t outputHeight);
// The picture pixel under an output pixel, false when it lies outside the picture.
bool OutputToPicture(const Placement& placement, int32_t pictureWidth, int32_t pictureHeight,
                     int32_t outputX, int32_t outputY, int32_t& pictureX, int32_t& pictureY);
