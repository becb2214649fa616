// Renders labels with the game's own text layer so the acceptance tests can compare the
// window's pixels with what a text should look like. Each line on stdin is
// "height divisor bold underline x y background r g b|text"; for each line the whole
// 360 x 480 picture (black, then that one label) goes to stdout as raw RGB bytes.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "draw/text.h"
#include "platform/text_layer.h"
#include "ports/pixels.h"

namespace {
void WritePicture(std::vector<unsigned char>& rgb) {
  for (int32_t i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i) {
    const uint32_t p = BackBuffer.pixels[i];
    rgb[3 * i] = static_cast<unsigned char>(p >> 16);
    rgb[3 * i + 1] = static_cast<unsigned char>(p >> 8);
    rgb[3 * i + 2] = static_cast<unsigned char>(p);
  }
  std::fwrite(rgb.data(), 1, rgb.size(), stdout);
}
}  // namespace

int main() {
  if (!TextLayerStartup()) return 1;
  SetTextLayer(DrawTextRun);
  std::vector<unsigned char> rgb(static_cast<size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT * 3);
  char line[512];
  while (std::fgets(line, sizeof line, stdin) != nullptr) {
    char* bar = std::strchr(line, '|');
    if (bar == nullptr) return 2;
    *bar = '\0';
    std::string text(bar + 1);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    int h, div, bold, ul, x, y, bg, r, g, b;
    if (std::sscanf(line, "%d %d %d %d %d %d %d %d %d %d", &h, &div, &bold, &ul, &x, &y, &bg, &r,
                    &g, &b) != 10)
      return 2;
    FillRect(BackBuffer, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, Colour{0, 0, 0});
    DrawLabel(BackBuffer, h, div, static_cast<LabelWeight>(bold), static_cast<LabelUnderline>(ul),
              x, y, static_cast<LabelBackground>(bg), Colour{r, g, b}, text.c_str());
    WritePicture(rgb);
  }
  std::fflush(stdout);
  TextLayerShutdown();
  return 0;
}
