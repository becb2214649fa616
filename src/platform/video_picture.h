// The back buffer as the video encoders take it: BT.601 limited-range YUV 4:2:0 at a whole
// scale. Each frame's changed rows are converted once at the game's size (on the game's
// thread), then widened into the one picture the encoder is handed, which holds the frame
// before (on the encoder's thread).
#pragma once
#include <cstdint>
#include <vector>

#include "ports/pixels.h"

// One frame at the game's size; only the rows marked changed are this frame's.
struct GameYuv {
  uint8_t y[SCREEN_WIDTH * SCREEN_HEIGHT];  // per game pixel
  uint8_t u[SCREEN_WIDTH * SCREEN_HEIGHT];
  uint8_t v[SCREEN_WIDTH * SCREEN_HEIGHT];
  bool changed[SCREEN_HEIGHT];  // per game row: differs from the frame before (all: the first)
};

// The game's side: the frame before, to see which rows changed.
struct YuvConverter {
  std::vector<uint32_t> last;  // the back buffer as last converted, empty before the first
};

// Converts the rows of screen that differ from the last frame's into out and marks them;
// out's other rows are left as they are.
void ConvertFrame(YuvConverter& c, const Surface& screen, GameYuv& out);

// A picture in three planes, as an encoder's frame lays it out.
struct PicturePlanes {
  uint8_t* data[3];     // Y (width x height), U and V (half of each)
  int32_t linesize[3];  // bytes from one row of a plane to the next
};

// The encoder's side: the whole frame before at the game's size, and where each chroma
// sample looks.
struct YuvScaler {
  int32_t scale = 1;                 // each game pixel as scale x scale
  std::vector<uint8_t> y, u, v;      // per game pixel, every row the latest
  std::vector<int32_t> left, right;  // per chroma column: the game columns it covers
  std::vector<int32_t> top, bottom;  // per chroma row: the game rows it covers
};

void StartYuvScaler(YuvScaler& s, int32_t scale);
// Takes frame's changed rows and rewrites them in a picture that holds the frame before
// (or, for the first frame, whose every row is marked, anything). A luma pixel is its game
// pixel's Y; a chroma sample is the mean, rounded, of the four scaled pixels it covers (at
// an even scale four times one game pixel, so that pixel's U and V).
void WritePicture(YuvScaler& s, const GameYuv& frame, const PicturePlanes& picture);
