// icongen: the desktop icon tirvan.png in every hicolor size, cut from the game's own tile
// sheet: four panels in their light and dark shades under the cursor, as a 2 x 2 corner
// of the playfield looks in play. Falls back to drawing the panels itself without a sheet.
//
// Usage: icongen <tiles.bmp or -> <out dir>   writes <out>/<N>x<N>/apps/tirvan.png
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int32_t SHEET_W = 90;     // tile sheet, pixels
constexpr int32_t SHEET_H = 120;
constexpr int32_t CELL = 30;        // one cell of the sheet and of the field, pixels
constexpr int32_t PANEL = 27;       // the drawn part of a panel cell, from (3, 3) of the cell
constexpr int32_t CURSOR = 60;      // the cursor block of the sheet at (0, 60), pixels
constexpr int32_t MASTER = 61;      // the icon's master: two by two cells and a closing gap, pixels
constexpr int32_t CORNER_RADIUS = 5;  // rounded corners of the icon's backdrop, master pixels
constexpr int32_t SIZES[] = {16, 22, 24, 32, 48, 64, 128, 256};  // hicolor sizes, pixels

struct Rgba {
  uint8_t r, g, b, a;  // straight (not premultiplied) colour and coverage
};

struct Sheet {
  Rgba pixel[SHEET_H][SHEET_W];  // top row first
};

// --- the tile sheet ---------------------------------------------------------------

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Reads an uncompressed 8-bit palette BMP of 90 x 120 pixels; false if it is anything else.
bool ReadSheet(const char* path, Sheet& sheet, std::string& why) {
  FILE* f = std::fopen(path, "rb");
  if (!f) { why = "cannot open"; return false; }
  std::vector<uint8_t> bytes;
  uint8_t chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  std::fclose(f);
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') { why = "not a BMP"; return false; }
  const uint32_t pixelOffset = Le32(&bytes[10]);
  const uint32_t headerSize = Le32(&bytes[14]);
  const int32_t width = int32_t(Le32(&bytes[18]));
  const int32_t height = int32_t(Le32(&bytes[22]));
  const uint16_t bits = Le16(&bytes[28]);
  const uint32_t compression = Le32(&bytes[30]);
  uint32_t colours = Le32(&bytes[46]);
  if (bits != 8 || compression != 0) { why = "not an uncompressed 8-bit BMP"; return false; }
  const bool topDown = height < 0;
  if (width != SHEET_W || (topDown ? -height : height) != SHEET_H) { why = "not 90 x 120"; return false; }
  if (colours == 0 || colours > 256) colours = 256;
  const size_t paletteAt = 14 + size_t(headerSize);
  const size_t stride = (size_t(width) + 3) / 4 * 4;
  if (paletteAt + 4 * size_t(colours) > bytes.size() ||
      size_t(pixelOffset) + stride * SHEET_H > bytes.size()) {
    why = "truncated";
    return false;
  }
  for (int32_t y = 0; y < SHEET_H; ++y) {
    const int32_t fileRow = topDown ? y : SHEET_H - 1 - y;
    const uint8_t* row = &bytes[pixelOffset + stride * size_t(fileRow)];
    for (int32_t x = 0; x < SHEET_W; ++x) {
      uint32_t index = row[x];
      if (index >= colours) index = 0;
      const uint8_t* c = &bytes[paletteAt + 4 * index];  // blue, green, red, unused
      sheet.pixel[y][x] = Rgba{c[2], c[1], c[0], 255};
    }
  }
  return true;
}

// Without a sheet: the panel cells and the cursor block drawn as the sheet holds them.
void DrawSheet(Sheet& sheet) {
  static const int32_t CORNER_RUN[PANEL] = {10, 7, 6, 4, 3, 3, 2, 1, 1, 1, 0, 0, 0, 0,
                                            0,  0, 0, 1, 1, 1, 2, 3, 3, 4, 6, 7, 10};
  const Rgba black{0, 0, 0, 255}, disc{150, 150, 150, 255}, corner{95, 95, 95, 255};
  const Rgba cursor{51, 204, 255, 255};
  for (auto& row : sheet.pixel)
    for (auto& p : row) p = black;
  for (int32_t shade = 0; shade < 2; ++shade) {
    for (int32_t y = 0; y < PANEL; ++y) {
      for (int32_t x = 0; x < PANEL; ++x) {
        const bool inCorner = x < CORNER_RUN[y] || x >= PANEL - CORNER_RUN[y];
        const bool light = inCorner == (shade == 1);
        sheet.pixel[CELL * shade + 3 + y][3 + x] = light ? disc : corner;
      }
    }
  }
  // The cursor block at (0, 60): a checkerboard frame, its top-left pixel coloured.
  for (int32_t y = 0; y < CURSOR; ++y) {
    for (int32_t x = 0; x < CURSOR; ++x) {
      const bool frame = x < 3 || y < 3 || x >= CURSOR - 3 || y >= CURSOR - 3;
      if (frame && (x + y) % 2 == 0) sheet.pixel[2 * CELL + y][x] = cursor;
    }
  }
}

// --- the master picture -----------------------------------------------------------

struct Master {
  Rgba pixel[MASTER][MASTER];
};

bool OutsideRoundedSquare(int32_t x, int32_t y) {
  const int32_t r = CORNER_RADIUS;
  const int32_t cx = x < r ? r : (x >= MASTER - r ? MASTER - 1 - r : x);
  const int32_t cy = y < r ? r : (y >= MASTER - r ? MASTER - 1 - r : y);
  const int32_t dx = x - cx, dy = y - cy;
  return dx * dx + dy * dy > r * r;
}

bool OnPanel(int32_t x, int32_t y) {
  return x % CELL >= 2 && x % CELL < 2 + PANEL && y % CELL >= 2 && y % CELL < 2 + PANEL;
}

// Four panels, light where column + row is even, on a black backdrop with rounded corners;
// the cursor's pattern (black is transparent in its block) shows in the gaps around them,
// so that the icon stays legible at 16 pixels.
void Compose(const Sheet& sheet, Master& m) {
  for (int32_t y = 0; y < MASTER; ++y)
    for (int32_t x = 0; x < MASTER; ++x)
      m.pixel[y][x] = OutsideRoundedSquare(x, y) ? Rgba{0, 0, 0, 0} : Rgba{0, 0, 0, 255};
  for (int32_t r = 0; r < 2; ++r) {
    for (int32_t c = 0; c < 2; ++c) {
      const int32_t shade = (r + c) % 2;
      for (int32_t y = 0; y < PANEL; ++y)
        for (int32_t x = 0; x < PANEL; ++x)
          m.pixel[CELL * r + 2 + y][CELL * c + 2 + x] = sheet.pixel[CELL * shade + 3 + y][3 + x];
    }
  }
  for (int32_t y = 0; y < MASTER; ++y) {
    for (int32_t x = 0; x < MASTER; ++x) {
      const Rgba p = sheet.pixel[2 * CELL + y % CURSOR][x % CURSOR];
      if ((p.r | p.g | p.b) != 0 && m.pixel[y][x].a != 0 && !OnPanel(x, y)) m.pixel[y][x] = p;
    }
  }
}

// Area-averaged resampling to size x size, weighting colour by coverage.
std::vector<Rgba> Resample(const Master& m, int32_t size) {
  // Output pixel i covers [i * MASTER, (i + 1) * MASTER) and source pixel s covers
  // [s * size, (s + 1) * size) on a common grid of MASTER * size units.
  auto overlap = [size](int32_t out, int32_t src) {
    const int32_t lo = std::max(out * MASTER, src * size);
    const int32_t hi = std::min((out + 1) * MASTER, (src + 1) * size);
    return hi > lo ? hi - lo : 0;
  };
  std::vector<Rgba> out(size_t(size) * size);
  for (int32_t oy = 0; oy < size; ++oy) {
    for (int32_t ox = 0; ox < size; ++ox) {
      int64_t r = 0, g = 0, b = 0, a = 0;
      const int32_t sy0 = oy * MASTER / size, sy1 = ((oy + 1) * MASTER - 1) / size;
      const int32_t sx0 = ox * MASTER / size, sx1 = ((ox + 1) * MASTER - 1) / size;
      for (int32_t sy = sy0; sy <= sy1; ++sy) {
        for (int32_t sx = sx0; sx <= sx1; ++sx) {
          const int64_t w = int64_t(overlap(oy, sy)) * overlap(ox, sx);
          const Rgba p = m.pixel[sy][sx];
          r += w * p.a * p.r;
          g += w * p.a * p.g;
          b += w * p.a * p.b;
          a += w * p.a;
        }
      }
      const int64_t area = int64_t(MASTER) * MASTER;
      Rgba& o = out[size_t(oy) * size + ox];
      o.a = uint8_t((a + area / 2) / area);
      o.r = a ? uint8_t((r + a / 2) / a) : 0;
      o.g = a ? uint8_t((g + a / 2) / a) : 0;
      o.b = a ? uint8_t((b + a / 2) / a) : 0;
    }
  }
  return out;
}

// --- PNG: RGBA, 8 bits per channel, a zlib stream of stored deflate blocks ---------------

uint32_t Crc32(const uint8_t* data, size_t n, uint32_t crc = 0) {
  static uint32_t table[256];
  if (table[1] == 0) {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
  }
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void PutBe32(std::vector<uint8_t>& v, uint32_t x) {
  for (int s = 24; s >= 0; s -= 8) v.push_back(uint8_t(x >> s));
}

void PutChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& body) {
  PutBe32(png, uint32_t(body.size()));
  std::vector<uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), body.begin(), body.end());
  png.insert(png.end(), typed.begin(), typed.end());
  PutBe32(png, Crc32(typed.data(), typed.size()));
}

std::vector<uint8_t> ZlibStored(const std::vector<uint8_t>& raw) {
  std::vector<uint8_t> z = {0x78, 0x01};
  size_t at = 0;
  do {
    const size_t len = std::min<size_t>(65535, raw.size() - at);
    const bool last = at + len == raw.size();
    z.push_back(last ? 1 : 0);
    z.push_back(uint8_t(len));
    z.push_back(uint8_t(len >> 8));
    z.push_back(uint8_t(~len));
    z.push_back(uint8_t(~len >> 8));
    z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + len));
    at += len;
  } while (at < raw.size());
  uint32_t a = 1, b = 0;
  for (uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutBe32(z, b << 16 | a);
  return z;
}

bool WritePng(const std::filesystem::path& path, const std::vector<Rgba>& px, int32_t size) {
  std::vector<uint8_t> raw;
  raw.reserve(size_t(size) * (size_t(size) * 4 + 1));
  for (int32_t y = 0; y < size; ++y) {
    raw.push_back(0);  // filter: none
    for (int32_t x = 0; x < size; ++x) {
      const Rgba p = px[size_t(y) * size + x];
      raw.insert(raw.end(), {p.r, p.g, p.b, p.a});
    }
  }
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBe32(header, uint32_t(size));
  PutBe32(header, uint32_t(size));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter set, no interlace
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", ZlibStored(raw));
  PutChunk(png, "IEND", {});
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: icongen <tiles.bmp or -> <out dir>\n");
    return 2;
  }
  static Sheet sheet;
  static Master master;
  if (std::strcmp(argv[1], "-") == 0) {
    DrawSheet(sheet);
  } else {
    std::string why;
    if (!ReadSheet(argv[1], sheet, why)) {
      std::fprintf(stderr, "icongen: %s: %s\n", argv[1], why.c_str());
      return 1;
    }
  }
  Compose(sheet, master);
  for (int32_t size : SIZES) {
    const std::string dir = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path out = std::filesystem::path(argv[2]) / dir / "apps";
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (!WritePng(out / "tirvan.png", Resample(master, size), size)) {
      std::fprintf(stderr, "icongen: cannot write %s\n", (out / "tirvan.png").c_str());
      return 1;
    }
  }
  return 0;
}
