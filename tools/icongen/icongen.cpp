// icongen: the desktop icon in every hicolor size and as a scalable SVG, made from the
// game's own tile sheet with the same picture the window shows as its icon.
//
// Usage: icongen <tiles.bmp> <out dir> <icon name> <size>...
//   writes <out>/<N>x<N>/apps/<icon name>.png for each size N and
//   <out>/scalable/apps/<icon name>.svg
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "draw/sheets.h"
#include "platform/icon_picture.h"
#include "png_file.h"

namespace {

constexpr int32_t SHEET_PIXELS = 90 * 120;  // the tile sheet's
constexpr int32_t MAX_SIZE = 1024;          // the largest icon made, pixels

bool ReadFile(const char* path, std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path, "rb");
  if (f == nullptr) return false;
  uint8_t chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
    bytes.insert(bytes.end(), chunk, chunk + n);
  const bool ok = std::ferror(f) == 0;
  std::fclose(f);
  return ok;
}

// The master picture as SVG: one path per colour, a rectangle per run of equal pixels in
// a row, drawn with crisp edges so it scales as the pixel picture it is.
std::string Svg(const IconPixel (&master)[ICON_MASTER][ICON_MASTER]) {
  std::map<uint32_t, std::string> paths;  // 0xRRGGBB -> path data
  for (int32_t y = 0; y < ICON_MASTER; ++y) {
    for (int32_t x = 0; x < ICON_MASTER;) {
      const IconPixel p = master[y][x];
      int32_t run = 1;
      while (x + run < ICON_MASTER && master[y][x + run].a == p.a && master[y][x + run].r == p.r &&
             master[y][x + run].g == p.g && master[y][x + run].b == p.b)
        ++run;
      if (p.a != 0) {
        const uint32_t rgb = uint32_t{p.r} << 16 | uint32_t{p.g} << 8 | p.b;
        paths[rgb] += "M" + std::to_string(x) + " " + std::to_string(y) + "h" +
                      std::to_string(run) + "v1h-" + std::to_string(run) + "z";
      }
      x += run;
    }
  }
  const std::string side = std::to_string(ICON_MASTER);
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
      side + "\" height=\"" + side + "\" viewBox=\"0 0 " + side + " " + side +
      "\" shape-rendering=\"crispEdges\">\n";
  for (const auto& [rgb, d] : paths) {
    char colour[8];
    std::snprintf(colour, sizeof colour, "#%06x", static_cast<unsigned>(rgb));
    svg += "<path fill=\"" + std::string(colour) + "\" d=\"" + d + "\"/>\n";
  }
  return svg + "</svg>\n";
}

bool WriteText(const std::filesystem::path& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

std::filesystem::path AppsDir(const char* out, const std::string& size) {
  const std::filesystem::path dir = std::filesystem::path(out) / size / "apps";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: icongen <tiles.bmp> <out dir> <icon name> <size>...\n");
    return 2;
  }
  std::vector<uint8_t> file;
  static uint32_t tiles[SHEET_PIXELS];
  static IconPixel master[ICON_MASTER][ICON_MASTER];
  int32_t width = 0, height = 0;
  if (!ReadFile(argv[1], file)) {
    std::fprintf(stderr, "icongen: cannot read %s\n", argv[1]);
    return 1;
  }
  if (!DecodePaletteBmp(file.data(), static_cast<int32_t>(file.size()), tiles, SHEET_PIXELS, width,
                        height) ||
      !ComposeIcon(tiles, width, height, master)) {
    std::fprintf(stderr, "icongen: %s is not the 90 x 120 8-bit tile sheet\n", argv[1]);
    return 1;
  }
  const std::string name = argv[3];
  for (int i = 4; i < argc; ++i) {
    char* end = nullptr;
    const long size = std::strtol(argv[i], &end, 10);
    if (*end != '\0' || size < 1 || size > MAX_SIZE) {
      std::fprintf(stderr, "icongen: bad size '%s'\n", argv[i]);
      return 2;
    }
    std::vector<IconPixel> pixels(static_cast<size_t>(size) * static_cast<size_t>(size));
    ResampleIcon(master, static_cast<int32_t>(size), pixels.data());
    const std::string side = std::to_string(size);
    const std::filesystem::path png = AppsDir(argv[2], side + "x" + side) / (name + ".png");
    if (!WritePngRgba(png.c_str(), &pixels[0].r, static_cast<int32_t>(size),
                      static_cast<int32_t>(size))) {
      std::fprintf(stderr, "icongen: cannot write %s\n", png.c_str());
      return 1;
    }
  }
  const std::filesystem::path svg = AppsDir(argv[2], "scalable") / (name + ".svg");
  if (!WriteText(svg, Svg(master))) {
    std::fprintf(stderr, "icongen: cannot write %s\n", svg.c_str());
    return 1;
  }
  return 0;
}
