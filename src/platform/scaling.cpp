// Whole-number scales only: a picture pixel always becomes a square block of exactly its
// colour, so the pixel-exact picture stays pixel-exact at every size.
#include "platform/scaling.h"

int32_t StartScale(int32_t pictureWidth, int32_t pictureHeight, int32_t usableWidth,
                   int32_t usableHeight) {
  int32_t scale = SCALE_MIN;
  // 64-bit products: a desktop's size times ten stays far from overflow either way.
  auto fits = [&](int32_t s) {
    return int64_t{pictureWidth} * s * 10 <= int64_t{usableWidth} * SCALE_DESKTOP_TENTHS &&
           int64_t{pictureHeight} * s * 10 <= int64_t{usableHeight} * SCALE_DESKTOP_TENTHS;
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
