// Draws the game's two bitmap sheets and writes them as 8-bit palette BMP files:
// tiles.bmp (panels, hollow and dim panels, cursor, rubble; 90 x 120) and sprites.bmp
// (the crackling ring outline strokes and the enclosure bursts; 450 x 300).
// Integer arithmetic and a fixed-seed generator only, so every run writes the same bytes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Rgb {
  int32_t r;  // red 0..255
  int32_t g;  // green 0..255
  int32_t b;  // blue 0..255
};

constexpr Rgb BLACK{0, 0, 0};
constexpr Rgb WHITE{255, 255, 255};
constexpr Rgb PANEL_DISC{150, 150, 150};
constexpr Rgb PANEL_CORNER{95, 95, 95};
constexpr Rgb DIM_DISC{128, 128, 128};
constexpr Rgb RUBBLE_GROUND{4, 4, 4};
constexpr Rgb CURSOR_CYAN{51, 204, 255};

struct Image {
  int32_t width;            // pixels
  int32_t height;           // pixels
  std::vector<Rgb> pixels;  // row by row from the top
  Image(int32_t w, int32_t h) : width(w), height(h), pixels(w * h, BLACK) {}
  void Set(int32_t x, int32_t y, Rgb c) {
    if (x >= 0 && y >= 0 && x < width && y < height) pixels[y * width + x] = c;
  }
  Rgb Get(int32_t x, int32_t y) const { return pixels[y * width + x]; }
};

// The sheets' own fixed-seed generator (xorshift32).
uint32_t seedState = 0x7152A3u;
void Seed(uint32_t s) { seedState = s ? s : 1u; }
uint32_t Next() {
  seedState ^= seedState << 13;
  seedState ^= seedState >> 17;
  seedState ^= seedState << 5;
  return seedState;
}
int32_t Below(int32_t n) { return static_cast<int32_t>((Next() >> 8) % static_cast<uint32_t>(n)); }
int32_t Between(int32_t lo, int32_t hi) { return lo + Below(hi - lo + 1); }

// ---------------------------------------------------------------------------------
// TileSheet: 3 x 4 cells of 30 x 30; panel pictures fill pixels 3..29 of their cell.

constexpr int32_t SQUARE = 27;  // panel picture side, pixels
// Corner pixels at each end of the picture's row y: what rounds the square to a disc.
constexpr int32_t CORNER_RUN[SQUARE] = {10, 7, 6, 4, 3, 3, 2, 1, 1, 1, 0, 0, 0, 0,
                                        0,  0, 0, 1, 1, 1, 2, 3, 3, 4, 6, 7, 10};

bool InDisc(int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= SQUARE || y >= SQUARE) return false;
  return x >= CORNER_RUN[y] && x < SQUARE - CORNER_RUN[y];
}

// Origin of cell (column, row)'s picture in the tile sheet.
int32_t PictureX(int32_t column) { return 30 * column + 3; }
int32_t PictureY(int32_t row) { return 30 * row + 3; }

void DrawSolidPanel(Image& img, int32_t column, int32_t row, Rgb disc, Rgb corner) {
  for (int32_t y = 0; y < SQUARE; ++y)
    for (int32_t x = 0; x < SQUARE; ++x)
      img.Set(PictureX(column) + x, PictureY(row) + y, InDisc(x, y) ? disc : corner);
}

// The rising row's panel: the disc's one-pixel rim, and an L bracket in each corner.
void DrawHollowPanel(Image& img, int32_t column, int32_t row, Rgb rim, Rgb bracket) {
  for (int32_t y = 0; y < SQUARE; ++y)
    for (int32_t x = 0; x < SQUARE; ++x) {
      bool edge = InDisc(x, y) && (!InDisc(x - 1, y) || !InDisc(x + 1, y) || !InDisc(x, y - 1) ||
                                   !InDisc(x, y + 1));
      if (edge) img.Set(PictureX(column) + x, PictureY(row) + y, rim);
    }
  constexpr int32_t ARM = 5;  // bracket arm, pixels
  for (int32_t i = 0; i < ARM; ++i) {
    for (int32_t corner = 0; corner < 4; ++corner) {
      int32_t cx = (corner & 1) ? SQUARE - 1 : 0;
      int32_t cy = (corner & 2) ? SQUARE - 1 : 0;
      int32_t sx = (corner & 1) ? -1 : 1;
      int32_t sy = (corner & 2) ? -1 : 1;
      img.Set(PictureX(column) + cx + sx * i, PictureY(row) + cy, bracket);
      img.Set(PictureX(column) + cx, PictureY(row) + cy + sy * i, bracket);
    }
  }
}

// A crumbled panel: speckles thick where the disc was and sparse around it.
void DrawRubble(Image& img, int32_t row, Rgb main, Rgb second) {
  for (int32_t y = 0; y < SQUARE; ++y)
    for (int32_t x = 0; x < SQUARE; ++x) {
      int32_t roll = Below(100);
      int32_t density = InDisc(x, y) ? 46 : 10;  // percent of pixels speckled
      Rgb c = RUBBLE_GROUND;
      if (roll < density) c = Below(3) == 0 ? second : main;
      img.Set(PictureX(2) + x, PictureY(row) + y, c);
    }
}

Image MakeTileSheet() {
  Image img(90, 120);
  DrawSolidPanel(img, 0, 0, PANEL_DISC, PANEL_CORNER);
  DrawSolidPanel(img, 0, 1, PANEL_CORNER, PANEL_DISC);
  DrawHollowPanel(img, 1, 0, PANEL_DISC, PANEL_CORNER);
  DrawHollowPanel(img, 1, 1, PANEL_CORNER, PANEL_DISC);
  DrawSolidPanel(img, 2, 0, DIM_DISC, PANEL_CORNER);
  DrawSolidPanel(img, 2, 1, PANEL_CORNER, DIM_DISC);
  for (int32_t y = 0; y < 60; ++y)  // the cursor, its top-left pixel coloured
    for (int32_t x = 0; x < 60; ++x)
      if ((x + y) % 2 == 0) img.Set(x, 60 + y, CURSOR_CYAN);
  Seed(0x5EED0001u);
  DrawRubble(img, 2, DIM_DISC, PANEL_CORNER);
  DrawRubble(img, 3, PANEL_CORNER, DIM_DISC);
  return img;
}

// ---------------------------------------------------------------------------------
// SpriteSheet: 15 columns (five sprites, three variants each) x 10 glow rows.

constexpr int32_t CELL = 30;    // sprite side, pixels
constexpr int32_t CENTRE = 15;  // where the four strokes of a ring panel meet
constexpr int32_t GLOW_ROWS = 10;

// How one glow row draws a stroke: the colour of the path itself, of the pixels next
// to it (squared distance up to 2) and, in wide strokes, a haze out to distance 2.
// Thin rows stay their pale cyan; wide rows mix in white.
struct GlowStyle {
  Rgb main;        // the row's main colour
  int32_t width;   // 2, 3 (thin) or 5 (wide), pixels
  int32_t core;    // 0 main, 1 dithered with white, 2 white: the path itself
  int32_t inner;   // the same for the pixels next to the path (wide strokes)
  int32_t sparks;  // short side sparks per stroke
};

constexpr GlowStyle STYLES[GLOW_ROWS] = {
    {{204, 255, 255}, 2, 0, 0, 0},  // faint: thin pale cyan
    {{153, 255, 255}, 2, 0, 0, 0}, {{51, 255, 255}, 3, 0, 0, 0},  {{51, 255, 255}, 3, 0, 0, 1},
    {{153, 255, 255}, 5, 1, 0, 1},  // wide, dithered with white from here on
    {{51, 255, 255}, 5, 2, 1, 1},  {{51, 204, 255}, 5, 2, 1, 2},  {{166, 202, 240}, 5, 2, 1, 2},
    {{221, 221, 221}, 5, 2, 1, 2}, {{255, 255, 255}, 5, 2, 2, 3},  // white-hot
};

// Pixels of a stroke's path, in one cell's coordinates.
using Path = std::vector<std::pair<int32_t, int32_t>>;

void AddLine(Path& path, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  int32_t dx = x1 > x0 ? x1 - x0 : x0 - x1;
  int32_t dy = y1 > y0 ? y0 - y1 : y1 - y0;
  int32_t sx = x0 < x1 ? 1 : -1;
  int32_t sy = y0 < y1 ? 1 : -1;
  int32_t err = dx + dy;
  for (;;) {
    path.emplace_back(x0, y0);
    if (x0 == x1 && y0 == y1) break;
    int32_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void AddPolyline(Path& path, const std::vector<std::pair<int32_t, int32_t>>& points) {
  for (size_t i = 1; i < points.size(); ++i)
    AddLine(path, points[i - 1].first, points[i - 1].second, points[i].first, points[i].second);
}

// Colour of a layer mode at sheet pixel (x, y): the white dither follows the sheet's
// own checkerboard, which every 30-pixel cell (and so every screen cell) shares.
Rgb LayerColour(int32_t mode, Rgb main, int32_t x, int32_t y) {
  if (mode == 2) return WHITE;
  if (mode == 1) return (x + y) % 2 == 0 ? WHITE : main;
  return main;
}

// Thickens a path into the cell at sheet origin (ox, oy) in the row's style, clipped
// to the cell so that a stroke ends exactly at the cell edge it leaves by.
void PaintPath(Image& img, int32_t ox, int32_t oy, const Path& path, const GlowStyle& s,
               int32_t width) {
  for (int32_t y = 0; y < CELL; ++y)
    for (int32_t x = 0; x < CELL; ++x) {
      int32_t best = 1 << 20;
      for (auto [px, py] : path) {
        int32_t d = width == 2 ? ((x == px || x == px + 1) && (y == py || y == py + 1) ? 0 : 99)
                               : (x - px) * (x - px) + (y - py) * (y - py);
        if (d < best) best = d;
      }
      int32_t reach = width == 5 ? 4 : (width == 3 ? 1 : 0);
      if (best > reach) continue;
      int32_t mode = best == 0 ? s.core : (best <= 2 && width == 5 ? s.inner : 0);
      if (width < 5 && best > 0) mode = 0;
      // The outermost pixels of a wide stroke are a see-through haze.
      if (width == 5 && best > 2 && (ox + x + oy + y) % 2 != 0) continue;
      img.Set(ox + x, oy + y, LayerColour(mode, s.main, ox + x, oy + y));
    }
}

// The jagged path from a cell edge's midpoint to the centre. (ax, ay) is the edge
// point, (ux, uy) the unit step from it towards the centre; the first and last two
// pixels run straight so every variant meets its neighbour's stroke exactly.
std::vector<std::pair<int32_t, int32_t>> JaggedPoints(int32_t ax, int32_t ay, int32_t ux,
                                                      int32_t uy) {
  std::vector<std::pair<int32_t, int32_t>> pts;
  int32_t vx = uy, vy = ux;  // across the stroke
  pts.emplace_back(ax, ay);
  pts.emplace_back(ax + 2 * ux, ay + 2 * uy);
  int32_t sign = Below(2) ? 1 : -1;
  const int32_t along[3] = {5, 8, 11};
  const int32_t swing[3][2] = {{2, 4}, {1, 4}, {0, 2}};  // zigzag amplitude, pixels
  for (int32_t i = 0; i < 3; ++i) {
    int32_t off = sign * Between(swing[i][0], swing[i][1]);
    sign = -sign;
    int32_t t = along[i] + Between(-1, 1);
    pts.emplace_back(ax + t * ux + off * vx, ay + t * uy + off * vy);
  }
  pts.emplace_back(ax + 13 * ux, ay + 13 * uy);
  pts.emplace_back(CENTRE, CENTRE);
  return pts;
}

// Short forks off a stroke: a crackle of 2 to 4 pixels leaving a bend at an angle.
void AddSparks(Image& img, int32_t ox, int32_t oy,
               const std::vector<std::pair<int32_t, int32_t>>& pts, const GlowStyle& s) {
  for (int32_t k = 0; k < s.sparks; ++k) {
    auto [bx, by] = pts[2 + Below(3)];
    int32_t dx = Between(-1, 1), dy = Between(-1, 1);
    if (dx == 0 && dy == 0) dx = 1;
    int32_t len = Between(2, 4);
    Path spark;
    AddLine(spark, bx + dx, by + dy, bx + dx * (len + 1), by + dy * (len + 1) + Between(-1, 1));
    for (auto [x, y] : spark)
      if (x > 1 && y > 1 && x < CELL - 2 && y < CELL - 2)
        img.Set(ox + x, oy + y, k == 0 && s.width == 5 ? WHITE : s.main);  // thin rows stay cyan
  }
}

// The four stroke groups: from the west edge, the north edge, to the east, to the south.
struct StrokeGroup {
  int32_t ax, ay;  // edge midpoint
  int32_t ux, uy;  // unit step towards the centre
};
constexpr StrokeGroup STROKES[4] = {
    {0, CENTRE, 1, 0}, {CENTRE, 0, 0, 1}, {CELL - 1, CENTRE, -1, 0}, {CENTRE, CELL - 1, 0, -1}};

void DrawStroke(Image& img, int32_t group, int32_t variant, int32_t row) {
  int32_t ox = (3 * group + variant) * CELL, oy = row * CELL;
  const StrokeGroup& g = STROKES[group];
  const GlowStyle& s = STYLES[row];
  auto pts = JaggedPoints(g.ax, g.ay, g.ux, g.uy);
  Path path;
  AddPolyline(path, pts);
  PaintPath(img, ox, oy, path, s, s.width);
  AddSparks(img, ox, oy, pts, s);
}

// Directions of 16 compass points, x and y times 1000.
constexpr int32_t DIR16[16][2] = {{1000, 0},  {924, 383},   {707, 707},   {383, 924},
                                  {0, 1000},  {-383, 924},  {-707, 707},  {-924, 383},
                                  {-1000, 0}, {-924, -383}, {-707, -707}, {-383, -924},
                                  {0, -1000}, {383, -924},  {707, -707},  {924, -383}};
int32_t Round1000(int32_t v) { return v >= 0 ? (v + 500) / 1000 : -((-v + 500) / 1000); }
std::pair<int32_t, int32_t> Polar(int32_t dir, int32_t radius) {
  return {CENTRE + Round1000(DIR16[dir & 15][0] * radius),
          CENTRE + Round1000(DIR16[dir & 15][1] * radius)};
}

// The inner ring of the three burst variants in the hottest rows 7, 8 and 9.
constexpr Rgb BURST_INNER[3][3] = {
    {{203, 203, 203}, {178, 178, 178}, {204, 255, 255}},
    {{204, 102, 102}, {203, 203, 203}, {204, 255, 255}},
    {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}},
};

void DrawBurst(Image& img, int32_t variant, int32_t row) {
  int32_t ox = (12 + variant) * CELL, oy = row * CELL;
  const GlowStyle& s = STYLES[row];
  bool blazing = row >= 7;
  if (blazing) {
    // The whole-cell circle and the spokes joining it to the inner ring.
    Path circle;
    std::vector<std::pair<int32_t, int32_t>> rim;
    for (int32_t d = 0; d <= 16; ++d) rim.push_back(Polar(d, 14));
    AddPolyline(circle, rim);
    for (auto [x, y] : circle) img.Set(ox + x, oy + y, s.main);
    int32_t first = Below(2);
    for (int32_t d = first; d < 16; d += 2) {
      auto a = Polar(d, 8);
      auto m = Polar(d + (Below(2) ? 1 : -1), 11);
      auto m2 = Polar(d, 11);
      auto b = Polar(d, 14);
      Path spoke;
      AddLine(spoke, a.first, a.second, (m.first + m2.first) / 2, (m.second + m2.second) / 2);
      AddLine(spoke, (m.first + m2.first) / 2, (m.second + m2.second) / 2, b.first, b.second);
      for (auto [x, y] : spoke) img.Set(ox + x, oy + y, d % 4 == first ? WHITE : s.main);
    }
  } else {
    // Short sparks thrown off the ring.
    int32_t count = 5 + row / 2;
    int32_t start = Below(16);
    for (int32_t k = 0; k < count; ++k) {
      int32_t d = start + (k * 16) / count + Below(2);
      auto a = Polar(d, 9);
      auto b = Polar(d + Between(-1, 1), 10 + Below(3) + row / 3);
      Path spark;
      AddLine(spark, a.first, a.second, b.first, b.second);
      for (auto [x, y] : spark) img.Set(ox + x, oy + y, k % 2 ? WHITE : s.main);
    }
  }
  // The ring, about 13 pixels across, its radius flickering by a pixel.
  std::vector<std::pair<int32_t, int32_t>> pts;
  for (int32_t d = 0; d < 16; d += 2)
    pts.push_back(Polar(d, 6 + (Below(3) == 0 ? Between(-1, 0) : 0)));
  pts.push_back(pts.front());
  Path ring;
  AddPolyline(ring, pts);
  GlowStyle ringStyle = s;
  if (blazing) ringStyle = GlowStyle{BURST_INNER[row - 7][variant], 3, 0, 0, 0};
  PaintPath(img, ox, oy, ring, ringStyle, ringStyle.width == 5 ? 3 : ringStyle.width);
  if (blazing || ringStyle.core == 2) {
    // A hot white centre pixel makes the burst read as a flash.
    img.Set(ox + CENTRE, oy + CENTRE, WHITE);
  }
}

Image MakeSpriteSheet() {
  Image img(450, 300);
  for (int32_t row = 0; row < GLOW_ROWS; ++row)
    for (int32_t variant = 0; variant < 3; ++variant) {
      Seed(0xA11CE000u + static_cast<uint32_t>(row * 16 + variant));
      for (int32_t group = 0; group < 4; ++group) DrawStroke(img, group, variant, row);
      DrawBurst(img, variant, row);
    }
  return img;
}

// ---------------------------------------------------------------------------------
// 8-bit palette BMP, bottom-up rows padded to four bytes; palette sorted, black first.

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
uint32_t Pack(Rgb c) {
  return (static_cast<uint32_t>(c.r) << 16) | (static_cast<uint32_t>(c.g) << 8) |
         static_cast<uint32_t>(c.b);
}

bool WriteBmp(const Image& img, const std::string& path) {
  std::vector<uint32_t> palette;
  for (Rgb c : img.pixels) palette.push_back(Pack(c));
  std::sort(palette.begin(), palette.end());
  palette.erase(std::unique(palette.begin(), palette.end()), palette.end());
  if (palette.size() > 256) {
    std::fprintf(stderr, "sheetgen: %s needs %zu colours\n", path.c_str(), palette.size());
    return false;
  }
  uint32_t stride = (static_cast<uint32_t>(img.width) + 3u) & ~3u;
  uint32_t colours = static_cast<uint32_t>(palette.size());
  uint32_t offset = 14 + 40 + 4 * colours;
  uint32_t imageSize = stride * static_cast<uint32_t>(img.height);
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, offset + imageSize);
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(img.width));
  Put32(out, static_cast<uint32_t>(img.height));  // positive: bottom row first
  Put16(out, 1);
  Put16(out, 8);
  Put32(out, 0);  // no compression
  Put32(out, imageSize);
  Put32(out, 2835);  // 72 dpi
  Put32(out, 2835);
  Put32(out, colours);
  Put32(out, colours);
  for (uint32_t p : palette) {
    out.push_back(static_cast<uint8_t>(p));
    out.push_back(static_cast<uint8_t>(p >> 8));
    out.push_back(static_cast<uint8_t>(p >> 16));
    out.push_back(0);
  }
  for (int32_t y = img.height - 1; y >= 0; --y) {
    for (int32_t x = 0; x < img.width; ++x) {
      uint32_t p = Pack(img.Get(x, y));
      auto at = std::lower_bound(palette.begin(), palette.end(), p);
      out.push_back(static_cast<uint8_t>(at - palette.begin()));
    }
    for (uint32_t pad = static_cast<uint32_t>(img.width); pad < stride; ++pad) out.push_back(0);
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    std::fprintf(stderr, "sheetgen: cannot write %s\n", path.c_str());
    return false;
  }
  bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sheetgen OUTPUT_DIR  (writes tiles.bmp and sprites.bmp)\n");
    return 2;
  }
  std::string dir = argv[1];
  bool ok = WriteBmp(MakeTileSheet(), dir + "/tiles.bmp");
  ok = WriteBmp(MakeSpriteSheet(), dir + "/sprites.bmp") && ok;
  return ok ? 0 : 1;
}
