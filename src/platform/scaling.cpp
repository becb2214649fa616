// Whole-number scales for the window and "whole pixels": a picture pixel always becomes a
// square block of exactly its colour, so the pixel-exact picture stays pixel-exact at every
// size. "Fill the screen" shrinks a whole-number enlargement, so edges stay sharp.
#include "platform/scaling.h"

int32_t StartScale(int32_t pictureWidth, int32_t pictureHeight, int32_t usableWidth,
                   int32_t usableHeight) {
  int32_t scale = SCALE_MIN;
  auto fits = [&](int32_t s) {
    return int64_t{pictureWidth} * s <= usableWidth &&
           int64_t{pictureHeight} * s + TITLE_BAR_PIXELS <= usableHeight;
  };
  while (scale < SCALE_MAX && fits(scale + 1)) ++scale;
  return scale;
}

Placement FitPicture(int32_t pictureWidth, int32_t pictureHeight, int32_t outputWidth,
                     int32_t outputHeight) {
  int32_t scale = SCALE_MIN;
  if (pictureWidth > 0 && pictureHeight > 0) {
    const int32_t across = outputWidth / pictureWidth, down = outputHeight / pictureHeight;
    scale = across < down ? across : down;
    if (scale < SCALE_MIN) scale = SCALE_MIN;
  }
  return Placement{scale, (outputWidth - pictureWidth * scale) / 2,
                   (outputHeight - pictureHeight * scale) / 2};
}

bool OutputToPicture(const Placement& placement, int32_t pictureWidth, int32_t pictureHeight,
                     int32_t outputX, int32_t outputY, int32_t& pictureX, int32_t& pictureY) {
  const int32_t dx = outputX - placement.x, dy = outputY - placement.y;
  if (dx < 0 || dy < 0) return false;
  pictureX = dx / placement.scale;
  pictureY = dy / placement.scale;
  return pictureX < pictureWidth && pictureY < pictureHeight;
}

FilledPicture FillPicture(int32_t pictureWidth, int32_t pictureHeight, int32_t outputWidth,
                          int32_t outputHeight) {
  FilledPicture f{SCALE_MIN, 0, 0, pictureWidth, pictureHeight};
  if (pictureWidth <= 0 || pictureHeight <= 0 || outputWidth <= 0 || outputHeight <= 0) return f;
  // The full height, unless the width then overflows: then the full width.
  f.h = outputHeight;
  f.w = static_cast<int32_t>(int64_t{outputHeight} * pictureWidth / pictureHeight);
  if (f.w > outputWidth) {
    f.w = outputWidth;
    f.h = static_cast<int32_t>(int64_t{outputWidth} * pictureHeight / pictureWidth);
  }
  f.x = (outputWidth - f.w) / 2;
  f.y = (outputHeight - f.h) / 2;
  while (f.upscale < SCALE_MAX && pictureHeight * f.upscale < f.h) ++f.upscale;
  return f;
}
