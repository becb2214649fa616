// Tests of the two sheets: the committed bitmaps are exactly what sheetgen draws, the
// BMP decoder reads palette files and refuses others, and the pictures keep the shapes
// and colours the drawing relies on (disc rows, cursor checkerboard, joining strokes).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "draw_field/draw_support.h"

using namespace drawtest;

namespace {

// A file that cannot be opened gives an empty vector rather than an error, so callers have to
// check for emptiness themselves.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SheetFiles, CommittedBitmapsAreWhatTheGeneratorDraws) {
  // mkdtemp overwrites the six X characters in place, so this has to be a writable array and not a
  // pointer to a literal.
  char dir[] = "/tmp/sheetgen_test_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  // Both paths are quoted because std::system hands the line to a shell, which would split a path
  // at its spaces.
  std::string command = std::string("\"") + SHEETGEN_PATH + "\" \"" + dir + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  for (const char* name : {"tiles.bmp", "sprites.bmp"}) {
    std::vector<uint8_t> made = ReadFile(std::string(dir) + "/" + name);
    std::vector<uint8_t> committed = ReadFile(std::string(ASSETS_DIR) + "/" + name);
    // Without this check two unreadable files would compare equal as empty vectors and the test
    // would pass.
    EXPECT_FALSE(made.empty()) << name;
    EXPECT_TRUE(made == committed) << name << " differs: run sheetgen into assets/";
    unlink((std::string(dir) + "/" + name).c_str());
  }
  // rmdir removes only an empty directory, so it has to come after the unlink calls.
  rmdir(dir);
}

// A w x h 8-bit BMP with the given palette (BGR0 entries) and top-down index rows.
std::vector<uint8_t> MakeBmp(int32_t w, int32_t h, bool topDown,
                             const std::vector<uint32_t>& palette,
                             const std::vector<uint8_t>& indices) {
  // Appends the low n bytes of x, least significant first, as BMP headers store them: put(out, 66,
  // 4) adds 66, 0, 0, 0.
  auto put = [](std::vector<uint8_t>& v, uint32_t x, int32_t n) {
    for (int32_t i = 0; i < n; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
  };
  // BMP rows are padded to a multiple of four bytes, so a width of 3 gives a stride of 4.
  int32_t stride = (w + 3) & ~3;
  // The pixels start after the 14-byte file header, the 40-byte info header and four bytes per
  // palette entry: 54 + 12 = 66 for three colours.
  uint32_t offset = 54 + 4 * static_cast<uint32_t>(palette.size());
  std::vector<uint8_t> out = {'B', 'M'};
  put(out, offset + stride * h, 4);
  put(out, 0, 4);
  put(out, offset, 4);
  put(out, 40, 4);
  put(out, static_cast<uint32_t>(w), 4);
  // A negative height marks the rows as top-down. The cast keeps the two's complement bits, so -2
  // is written as FE FF FF FF.
  put(out, static_cast<uint32_t>(topDown ? -h : h), 4);
  put(out, 1, 2);
  // The bit depth lands at byte 28 and the compression field after it at byte 30.
  // RefusesWhatItCannotRead patches those offsets, so the order and sizes of these writes must
  // stay as they are.
  put(out, 8, 2);
  put(out, 0, 4);
  put(out, stride * h, 4);
  put(out, 2835, 4);
  put(out, 2835, 4);
  put(out, static_cast<uint32_t>(palette.size()), 4);
  put(out, 0, 4);
  for (uint32_t rgb : palette) put(out, rgb, 4);  // 0x00RRGGBB is B, G, R, 0 in memory
  for (int32_t row = 0; row < h; ++row) {
    // A bottom-up file begins with the picture's last row: with h = 2, file row 0 takes indices
    // from y = 1.
    int32_t y = topDown ? row : h - 1 - row;
    for (int32_t x = 0; x < stride; ++x) out.push_back(x < w ? indices[y * w + x] : 0);
  }
  return out;
}

const std::vector<uint32_t> PALETTE = {0x000000, 0x123456, 0xFF8000};
const std::vector<uint8_t> INDICES = {0, 1, 2, 2, 1, 0};  // 3 x 2, top row first

TEST(DecodePaletteBmp, ReadsBottomUpAndTopDownRowsWithPadding) {
  for (bool topDown : {false, true}) {
    std::vector<uint8_t> file = MakeBmp(3, 2, topDown, PALETTE, INDICES);
    uint32_t pixels[6] = {};
    int32_t w = 0, h = 0;
    // The capacity of 6 is exactly the 3 x 2 picture, so a full buffer must be accepted. Both row
    // orders have to decode to the same top-first pixels.
    ASSERT_TRUE(DecodePaletteBmp(file.data(), static_cast<int32_t>(file.size()), pixels, 6, w, h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(pixels[i], PALETTE[INDICES[i]]) << i;
  }
}

TEST(DecodePaletteBmp, RefusesWhatItCannotRead) {
  std::vector<uint8_t> good = MakeBmp(3, 2, false, PALETTE, INDICES);
  uint32_t pixels[6];
  int32_t w = 0, h = 0;
  auto decodes = [&](const std::vector<uint8_t>& f, int32_t capacity = 6) {
    return DecodePaletteBmp(f.data(), static_cast<int32_t>(f.size()), pixels, capacity, w, h);
  };
  // The byte dropped is the padding of the last row, not a pixel, so the decoder must insist on
  // complete padded rows.
  std::vector<uint8_t> truncated(good.begin(), good.end() - 1);
  EXPECT_FALSE(decodes(truncated));
  std::vector<uint8_t> notBmp = good;
  notBmp[0] = 'X';
  EXPECT_FALSE(decodes(notBmp));
  std::vector<uint8_t> trueColour = good;
  trueColour[28] = 24;
  EXPECT_FALSE(decodes(trueColour));
  std::vector<uint8_t> compressed = good;
  compressed[30] = 1;
  EXPECT_FALSE(decodes(compressed));
  EXPECT_FALSE(decodes(MakeBmp(3, 2, false, PALETTE, {0, 1, 3, 2, 1, 0})));  // index 3 of 3
  EXPECT_FALSE(decodes(good, 5));  // more pixels than room
  // The stated length of 20 ends inside the info header, although the buffer itself is longer.
  EXPECT_FALSE(DecodePaletteBmp(good.data(), 20, pixels, 6, w, h));
  // The unmodified file still decodes, which shows that the refusals above come from the one
  // change made in each case.
  EXPECT_TRUE(decodes(good));
}

class Sheets : public DrawTest {};

// Corner pixels left at either end of each row of the 27 x 27 disc. Row 0 has 10, leaving 7 disc
// pixels in the middle; rows 10 to 16 have none, so the disc spans the full width there.
constexpr int32_t K[27] = {10, 7, 6, 4, 3, 3, 2, 1, 1, 1, 0, 0, 0, 0,
                           0,  0, 0, 1, 1, 1, 2, 3, 3, 4, 6, 7, 10};

TEST_F(Sheets, LoadedAtTheirSizes) {
  EXPECT_EQ(TileSheet.width, 90);
  EXPECT_EQ(TileSheet.height, 120);
  EXPECT_EQ(SpriteSheet.width, 450);
  EXPECT_EQ(SpriteSheet.height, 300);
}

TEST_F(Sheets, SolidPanelsAreDiscsByTheCornerRowTable) {
  struct Panel {
    int32_t column, row;
    uint32_t disc, corner;
  };
  const uint32_t G150 = Rgb(150, 150, 150), G95 = Rgb(95, 95, 95), G128 = Rgb(128, 128, 128);
  for (Panel p : {Panel{0, 0, G150, G95}, Panel{0, 1, G95, G150}, Panel{2, 0, G128, G95},
                  Panel{2, 1, G95, G128}}) {
    for (int32_t y = 0; y < 30; ++y)
      for (int32_t x = 0; x < 30; ++x) {
        // The top three rows and left three columns of a 30 x 30 tile stay black; the panel
        // picture fills the other 27 x 27.
        uint32_t want = 0;
        if (x >= 3 && y >= 3) {
          int32_t k = K[y - 3];
          // The range is half open: at y = 3, k is 10 and the disc covers x = 13 to 19.
          bool disc = x - 3 >= k && x - 3 < 27 - k;
          want = disc ? p.disc : p.corner;
        }
        ASSERT_EQ(Px(TileSheet, 30 * p.column + x, 30 * p.row + y), want)
            << "tile (" << p.column << ", " << p.row << ") pixel (" << x << ", " << y << ")";
      }
  }
}

TEST_F(Sheets, HollowPanelsAreARimWithCornerBrackets) {
  const uint32_t G150 = Rgb(150, 150, 150), G95 = Rgb(95, 95, 95);
  for (int32_t row = 0; row < 2; ++row) {
    uint32_t rim = row == 0 ? G150 : G95, bracket = row == 0 ? G95 : G150;
    auto at = [&](int32_t x, int32_t y) { return Px(TileSheet, 33 + x, 30 * row + 3 + y); };
    EXPECT_EQ(at(10, 0), rim);  // top of the rim: the first disc pixel of row 0
    EXPECT_EQ(at(0, 13), rim);  // left of the rim
    EXPECT_EQ(at(13, 13), 0u);  // hollow inside
    EXPECT_EQ(at(0, 0), bracket);
    EXPECT_EQ(at(26, 26), bracket);
    std::set<uint32_t> colours;
    for (int32_t y = 0; y < 27; ++y)
      for (int32_t x = 0; x < 27; ++x) colours.insert(at(x, y));
    // Comparing the whole set also rules out blended shades between rim, bracket and hollow.
    EXPECT_EQ(colours, (std::set<uint32_t>{0, G150, G95}));
  }
}

TEST_F(Sheets, CursorIsACheckerboardWithItsTopLeftPixelColoured) {
  for (int32_t y = 0; y < 60; ++y)
    for (int32_t x = 0; x < 60; ++x)
      ASSERT_EQ(Px(TileSheet, x, 60 + y), (x + y) % 2 == 0 ? Rgb(51, 204, 255) : 0u)
          << x << ", " << y;
}

TEST_F(Sheets, RubbleIsSpecklesOnNearBlack) {
  const uint32_t G128 = Rgb(128, 128, 128), G95 = Rgb(95, 95, 95), GROUND = Rgb(4, 4, 4);
  for (int32_t row = 2; row <= 3; ++row) {
    int32_t count128 = 0, count95 = 0;
    for (int32_t y = 0; y < 27; ++y)
      for (int32_t x = 0; x < 27; ++x) {
        uint32_t p = Px(TileSheet, 63 + x, 30 * row + 3 + y);
        ASSERT_TRUE(p == G128 || p == G95 || p == GROUND) << std::hex << p;
        count128 += p == G128;
        count95 += p == G95;
      }
    if (row == 2) {
      EXPECT_GT(count128, count95);  // light: (128, 128, 128) speckles
    } else {
      EXPECT_GT(count95, count128);  // dark: (95, 95, 95)
    }
  }
}

// Coordinates are relative to the 30 x 30 sprite and are not range checked. The 450 x 300 sheet
// holds columns 0 to 14 and rows 0 to 9.
uint32_t Sprite(int32_t column, int32_t row, int32_t x, int32_t y) {
  return Px(SpriteSheet, 30 * column + x, 30 * row + y);
}

// Columns come in threes, one per variant: west, north, east, then south strokes. An east stroke
// ending at (29, 15) continues in the next cell's west stroke at (0, 15), and all four reach (15,
// 15), so any combination of links joins up.
TEST_F(Sheets, StrokesMeetTheirNeighboursAtTheEdgeMidpointsAndTheCentre) {
  for (int32_t row = 0; row < 10; ++row)
    for (int32_t v = 0; v < 3; ++v) {
      SCOPED_TRACE("glow row " + std::to_string(row) + " variant " + std::to_string(v));
      EXPECT_NE(Sprite(0 + v, row, 0, 15), 0u);   // west edge
      EXPECT_NE(Sprite(3 + v, row, 15, 0), 0u);   // north edge
      EXPECT_NE(Sprite(6 + v, row, 29, 15), 0u);  // east edge
      EXPECT_NE(Sprite(9 + v, row, 15, 29), 0u);  // south edge
      for (int32_t g = 0; g < 4; ++g) EXPECT_NE(Sprite(3 * g + v, row, 15, 15), 0u);
      // Nothing else touches the edges, so the outline never breaks or doubles there.
      for (int32_t i = 0; i < 30; ++i) {
        // The middle five pixels are left free because stroke width varies; only pixel 15 is
        // required to be lit.
        if (i >= 13 && i <= 17) continue;
        EXPECT_EQ(Sprite(0 + v, row, 0, i), 0u);
        EXPECT_EQ(Sprite(3 + v, row, i, 0), 0u);
        EXPECT_EQ(Sprite(6 + v, row, 29, i), 0u);
        EXPECT_EQ(Sprite(9 + v, row, i, 29), 0u);
      }
      // A stroke keeps to its own half of the cell.
      for (int32_t i = 0; i < 30; ++i) {
        // The far edge must be dark along its whole length, middle included, or a panel linked on
        // one side would look linked on the opposite one too.
        EXPECT_EQ(Sprite(0 + v, row, 29, i), 0u);
        EXPECT_EQ(Sprite(6 + v, row, 0, i), 0u);
        EXPECT_EQ(Sprite(3 + v, row, i, 29), 0u);
        EXPECT_EQ(Sprite(9 + v, row, i, 0), 0u);
      }
    }
}

// The colours of one stroke sprite, the transparent black left out.
std::set<uint32_t> ColoursOf(int32_t column, int32_t row) {
  std::set<uint32_t> colours;
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 30; ++x)
      if (Sprite(column, row, x, y) != 0) colours.insert(Sprite(column, row, x, y));
  return colours;
}

TEST_F(Sheets, ThinRowsArePaleCyanWideRowsMixedWithWhite) {
  const uint32_t WHITE = Rgb(255, 255, 255);
  const uint32_t main[10] = {Rgb(204, 255, 255), Rgb(153, 255, 255),
                             Rgb(51, 255, 255),  Rgb(51, 255, 255),
                             Rgb(153, 255, 255), Rgb(51, 255, 255),
                             Rgb(51, 204, 255),  Rgb(166, 202, 240),
                             Rgb(221, 221, 221), WHITE};
  for (int32_t row = 0; row < 10; ++row)
    for (int32_t column = 0; column < 12; ++column) {
      SCOPED_TRACE("glow row " + std::to_string(row) + " column " + std::to_string(column));
      std::set<uint32_t> colours = ColoursOf(column, row);
      if (row <= 3) {
        EXPECT_EQ(colours, std::set<uint32_t>{main[row]});
      } else {
        // In row 9 the main colour is white itself, so this set collapses to a single entry.
        EXPECT_EQ(colours, (std::set<uint32_t>{main[row], WHITE}));
      }
    }
}

TEST_F(Sheets, StrengthGrowsDownTheRows) {
  auto lit = [](int32_t column, int32_t row) {
    int32_t n = 0;
    for (int32_t y = 0; y < 30; ++y)
      for (int32_t x = 0; x < 30; ++x) n += Sprite(column, row, x, y) != 0;
    return n;
  };
  // Integer form of "more than one and a half times as many lit pixels", which avoids fractions.
  EXPECT_GT(2 * lit(0, 9), 3 * lit(0, 0));  // wide strokes at the top glow
  EXPECT_GT(lit(12, 9), 2 * lit(12, 0));
}

TEST_F(Sheets, HottestBurstsHaveTheirInnerRingColours) {
  // Indexed by sheet row minus 7, then by variant.
  const uint32_t inner[3][3] = {{Rgb(203, 203, 203), Rgb(178, 178, 178), Rgb(204, 255, 255)},
                                {Rgb(204, 102, 102), Rgb(203, 203, 203), Rgb(204, 255, 255)},
                                {Rgb(255, 0, 0), Rgb(0, 0, 255), Rgb(0, 255, 0)}};
  for (int32_t row = 7; row <= 9; ++row)
    for (int32_t v = 0; v < 3; ++v) {
      int32_t ring = 0, outer = 0;
      for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 30; ++x) {
          // Squared distance from the sprite's centre at (15, 15), so no square root is needed: 64
          // is radius 8, and 144 to 225 is the band from radius 12 to 15.
          int32_t d2 = (x - 15) * (x - 15) + (y - 15) * (y - 15);
          uint32_t p = Sprite(12 + v, row, x, y);
          if (d2 <= 64 && p == inner[row - 7][v]) ++ring;
          if (d2 >= 144 && d2 <= 225 && p != 0) ++outer;
        }
      // A minimum count checks that the colour is clearly present without fixing the exact shape
      // of the ring.
      EXPECT_GT(ring, 20) << "row " << row << " variant " << v;
      EXPECT_GT(outer, 20) << "the whole-cell circle, row " << row << " variant " << v;
    }
}

}  // namespace
