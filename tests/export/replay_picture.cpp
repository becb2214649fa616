// The game's own picture of one frame of a replay, as the window shows it: the replay
// played through the core's face with the sheets and the real text layer, painted every
// frame; writes frame FRAME's back buffer as raw RGB (360 x 480 x 3 bytes) to OUT and
// prints the number of frames the replay shows in all.
// Usage: replay_picture REPLAY FRAME OUT
#include <cstdio>
#include <cstdlib>

#include "platform/files.h"
#include "platform/text_layer.h"
#include "ports/pixels.h"
#include "ports/ports.h"
#include "ports/text.h"
#include "program/program.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const long wanted = std::strtol(argv[2], nullptr, 10);
  UsePosixFiles();
  if (!CoreStart(argv[1], 1) || !TextLayerStartup()) return 1;
  SetTextLayer(DrawTextRun);
  long frames = 0;
  for (;; ++frames) {
    if (!CoreFrame()) break;
    CorePaint(BackBuffer);
    if (frames != wanted) continue;
    std::FILE* out = std::fopen(argv[3], "wb");
    if (out == nullptr) return 1;
    for (int32_t i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i) {
      const uint32_t p = BackBuffer.pixels[i];
      const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16),
                                    static_cast<unsigned char>(p >> 8),
                                    static_cast<unsigned char>(p)};
      std::fwrite(rgb, 1, 3, out);
    }
    std::fclose(out);
  }
  std::printf("%ld\n", frames);
  SetTextLayer(nullptr);
  TextLayerShutdown();
  return 0;
}
