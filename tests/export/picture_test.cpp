// The pictures the exporter hands its video encoder: every frame's, through the ring of
// game-size frames and the one encoder picture that only has its changed rows rewritten,
// is byte for byte the plain per-pixel conversion of the back buffer at the scale (each
// scaled pixel its game pixel's BT.601 Y, each chroma sample the rounded mean of the four
// scaled pixels under it). Checked on random frames that change some rows, all or none, at
// scales 1 to 5, and on a corpus game painted as the window paints it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/text_layer.h"
#include "platform/video_picture.h"
#include "ports/pixels.h"
#include "ports/ports.h"
#include "ports/text.h"
#include "program/program.h"

namespace {

constexpr int32_t RING = 8;      // game-size frames between the threads, as in the exporter
constexpr int32_t PADDING = 40;  // bytes past each picture row, as an encoder's frame has

struct Planes {
  int32_t scale, width, height;  // the picture's size in pixels
  std::vector<uint8_t> bytes[3];
  PicturePlanes view;
};

void MakePlanes(Planes& p, int32_t scale) {
  p.scale = scale;
  p.width = SCREEN_WIDTH * scale;
  p.height = SCREEN_HEIGHT * scale;
  const int32_t lines[3] = {p.width + PADDING, p.width / 2 + PADDING, p.width / 2 + PADDING};
  for (int32_t i = 0; i < 3; ++i) {
    p.bytes[i].assign(static_cast<size_t>(lines[i]) * (i == 0 ? p.height : p.height / 2), 0xA5);
    p.view.data[i] = p.bytes[i].data();
    p.view.linesize[i] = lines[i];
  }
}

int32_t Y(uint32_t p) {
  const int32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return 16 + ((66 * r + 129 * g + 25 * b + 128) >> 8);
}
int32_t U(uint32_t p) {
  const int32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return 128 + ((-38 * r - 74 * g + 112 * b + 128) >> 8);
}
int32_t V(uint32_t p) {
  const int32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return 128 + ((112 * r - 94 * g - 18 * b + 128) >> 8);
}

// The first difference between the picture and the plain conversion of screen, or "".
std::string Compare(const Planes& p, const uint32_t* screen) {
  const int32_t s = p.scale;
  auto game = [&](int32_t x, int32_t y) { return screen[(y / s) * SCREEN_WIDTH + x / s]; };
  for (int32_t y = 0; y < p.height; ++y)
    for (int32_t x = 0; x < p.width; ++x) {
      const int32_t got = p.view.data[0][y * p.view.linesize[0] + x];
      if (got != Y(game(x, y)))
        return "Y at " + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(got) +
               " for " + std::to_string(Y(game(x, y)));
    }
  for (int32_t cy = 0; cy < p.height / 2; ++cy)
    for (int32_t cx = 0; cx < p.width / 2; ++cx) {
      int32_t u = 2, v = 2;
      for (int32_t k = 0; k < 4; ++k) {
        u += U(game(2 * cx + k % 2, 2 * cy + k / 2));
        v += V(game(2 * cx + k % 2, 2 * cy + k / 2));
      }
      const int32_t gu = p.view.data[1][cy * p.view.linesize[1] + cx];
      const int32_t gv = p.view.data[2][cy * p.view.linesize[2] + cx];
      if (gu != u / 4 || gv != v / 4)
        return "UV at " + std::to_string(cx) + "," + std::to_string(cy) + ": " +
               std::to_string(gu) + "," + std::to_string(gv) + " for " + std::to_string(u / 4) +
               "," + std::to_string(v / 4);
    }
  return "";
}

// The exporter's two steps for one frame: into the ring's slot, then into the picture.
void Export(YuvConverter& c, YuvScaler& s, GameYuv* ring, int64_t frame, const Surface& screen,
            const Planes& p) {
  GameYuv& slot = ring[frame % RING];
  ConvertFrame(c, screen, slot);
  WritePicture(s, slot, p.view);
}

TEST(ExportPicture, RandomFramesAtEveryScaleMatchThePlainConversion) {
  std::mt19937 random(24);
  std::vector<uint32_t> pixels(SCREEN_WIDTH * SCREEN_HEIGHT);
  const Surface screen{pixels.data(), SCREEN_WIDTH, SCREEN_HEIGHT};
  // A few colours in runs, as the game paints, and any colour at all between them.
  const uint32_t palette[] = {0x000000, 0xFFFFFF, 0x00C0FF, 0x808080, 0xFF0000, 0x0000FF};
  auto paintRow = [&](int32_t y) {
    for (int32_t x = 0; x < SCREEN_WIDTH;) {
      const uint32_t c = random() % 3 == 0 ? random() & 0xFFFFFF : palette[random() % 6];
      for (int32_t n = 1 + random() % 12; n > 0 && x < SCREEN_WIDTH; --n)
        pixels[y * SCREEN_WIDTH + x++] = c;
    }
  };
  std::unique_ptr<GameYuv[]> ring(new GameYuv[RING]);
  for (int32_t scale = 1; scale <= 5; ++scale) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    Planes p;
    MakePlanes(p, scale);
    YuvConverter converter;
    YuvScaler scaler;
    StartYuvScaler(scaler, scale);
    for (int32_t y = 0; y < SCREEN_HEIGHT; ++y) paintRow(y);
    for (int64_t frame = 0; frame < 12; ++frame) {
      // Frame 3 changes nothing, frame 7 every row, the others a few rows here and there
      // (one row alone, so an odd scale's chroma row sees one of its two rows change).
      if (frame == 7) {
        for (int32_t y = 0; y < SCREEN_HEIGHT; ++y) paintRow(y);
      } else if (frame != 3) {
        for (int32_t n = static_cast<int32_t>(random() % 20); n >= 0; --n)
          paintRow(static_cast<int32_t>(random() % SCREEN_HEIGHT));
        pixels[(2 * frame + 1) * SCREEN_WIDTH + 5] ^= 0x010101;  // one pixel of an odd row
      }
      Export(converter, scaler, ring.get(), frame, screen, p);
      const std::string diff = Compare(p, pixels.data());
      ASSERT_EQ(diff, "") << "frame " << frame;
    }
  }
}

TEST(ExportPicture, ACorpusGamePaintedAsInTheWindowMatchesThePlainConversion) {
  UsePosixFiles();
  ResetProgram();
  ASSERT_TRUE(CoreStart(TIRVAN_REPLAY_CORPUS "/speed-attack-game-over.tvr", 1));
  TextLayerStartup();  // without a font the texts are missing, as in the window
  SetTextLayer(DrawTextRun);
  SetSoundSink(nullptr);
  std::unique_ptr<GameYuv[]> ring(new GameYuv[RING]);
  Planes p;
  MakePlanes(p, 2);  // the default scale
  YuvConverter converter;
  YuvScaler scaler;
  StartYuvScaler(scaler, 2);
  int64_t frame = 0, compared = 0;
  for (; CoreFrame(); ++frame) {
    CorePaint(BackBuffer);
    Export(converter, scaler, ring.get(), frame, BackBuffer, p);
    // The start, a stretch of play frame by frame, and every 97th frame to the results.
    if (frame < 3 || (frame >= 600 && frame < 610) || frame % 97 == 0) {
      const std::string diff = Compare(p, BackBuffer.pixels);
      ASSERT_EQ(diff, "") << "frame " << frame;
      ++compared;
    }
  }
  SetTextLayer(nullptr);
  TextLayerShutdown();
  EXPECT_GT(frame, 1800);  // the whole game was played, its results included
  EXPECT_GT(compared, 30);
}

}  // namespace
