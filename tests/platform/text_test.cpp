// The text layer's metrics on real fonts: the fixed advance at every size the screens
// use, the cell top at y, opaque cells and nothing past them, the underline, CR LF,
// clipping, and a Shift-JIS description word-broken inside the 300-pixel box, a number of
// full-width digits kept on one line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "draw/text.h"
#include "modes/mode_table.h"
#include "platform/text_layer.h"
#include "support/japanese_texts.h"

namespace {

constexpr uint32_t WHITE = 0xFFFFFF;

struct Canvas {
  std::vector<uint32_t> store;
  Surface s;
  Canvas(int32_t w, int32_t h, uint32_t fill = WHITE) : store(w * h, fill), s{store.data(), w, h} {}
  uint32_t At(int32_t x, int32_t y) const { return store[y * s.width + x]; }
};

// The smallest box holding every pixel that differs from `background`.
struct Extent {
  int32_t left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // exclusive right/bottom
  bool Empty() const { return right < 0; }
};
Extent InkExtent(const Canvas& c, uint32_t background) {
  Extent e;
  for (int32_t y = 0; y < c.s.height; ++y)
    for (int32_t x = 0; x < c.s.width; ++x)
      if (c.At(x, y) != background) {
        e.left = std::min(e.left, x);
        e.top = std::min(e.top, y);
        e.right = std::max(e.right, x + 1);
        e.bottom = std::max(e.bottom, y + 1);
      }
  return e;
}

class TextLayer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(TextLayerStartup()) << "no font found";
    SetTextLayer(DrawTextRun);
  }
  static void TearDownTestSuite() {
    SetTextLayer(nullptr);
    TextLayerShutdown();
  }
};

struct Size {
  int32_t height, divisor;
};
// Every height and divisor the screens draw with. The popups draw at divisor 4 with any
// height from 20 to 48, and their formula line at half that, 10 to 24: advances of 2 to 12.
const Size SIZES[] = {{48, 1}, {12, 2}, {14, 2}, {16, 2}, {18, 2}, {20, 2}, {24, 2},
                      {28, 2}, {32, 2}, {40, 2}, {16, 3}, {10, 4}, {11, 4}, {15, 4},
                      {20, 4}, {21, 4}, {24, 4}, {27, 4}, {28, 4}, {32, 4}, {36, 4},
                      {40, 4}, {44, 4}, {47, 4}, {48, 4}};

TEST_F(TextLayer, OpaqueCellsAreExactlyLengthTimesAdvanceWideAndOneHeightTall) {
  for (const Size& z : SIZES) {
    const char* text = z.divisor == 1 ? "TIRV" : "SCORE 0123";
    int32_t n = static_cast<int32_t>(std::strlen(text));
    int32_t advance = z.height / z.divisor;
    Canvas c(360, 120);
    DrawLabel(c.s, z.height, z.divisor, WEIGHT_NORMAL, NO_UNDERLINE, 7, 11, BK_OPAQUE,
              Colour{255, 0, 0}, text);
    Extent e = InkExtent(c, WHITE);
    EXPECT_EQ(e.left, 7) << z.height << "/" << z.divisor;
    EXPECT_EQ(e.top, 11) << z.height << "/" << z.divisor;
    EXPECT_EQ(e.right, 7 + n * advance) << z.height << "/" << z.divisor;
    EXPECT_EQ(e.bottom, 11 + z.height) << z.height << "/" << z.divisor;
    // Inside the cells nothing of the background is left.
    for (int32_t y = e.top; y < e.bottom; ++y)
      for (int32_t x = e.left; x < e.right; ++x) ASSERT_NE(c.At(x, y), WHITE) << x << "," << y;
  }
}

TEST_F(TextLayer, EveryCharacterAdvancesByTheSameStepAndFillsIt) {
  for (const Size& z : SIZES) {
    int32_t advance = z.height / z.divisor;
    Canvas c(360, 60, 0);
    DrawLabel(c.s, z.height, z.divisor, WEIGHT_NORMAL, NO_UNDERLINE, 0, 0, BK_TRANSPARENT,
              Colour{255, 255, 255}, "0000");
    // Each cell holds the same picture, shifted by exactly one advance.
    for (int32_t k = 1; k < 4; ++k)
      for (int32_t y = 0; y < z.height; ++y)
        for (int32_t x = 0; x < advance; ++x)
          ASSERT_EQ(c.At(x, y), c.At(k * advance + x, y))
              << z.height << "/" << z.divisor << " cell " << k << " at " << x << "," << y;
    // The glyph is stretched to its cell: its ink spans at least half the advance.
    Canvas one(120, 60, 0);
    DrawLabel(one.s, z.height, z.divisor, WEIGHT_NORMAL, NO_UNDERLINE, 0, 0, BK_TRANSPARENT,
              Colour{255, 255, 255}, "0");
    Extent e = InkExtent(one, 0);
    ASSERT_FALSE(e.Empty());
    EXPECT_GE(e.right - e.left, advance / 2) << z.height << "/" << z.divisor;
    EXPECT_LE(e.right, advance + 1) << z.height << "/" << z.divisor;
    EXPECT_GE(e.top, 0);
    EXPECT_LE(e.bottom, z.height);
  }
}

TEST_F(TextLayer, TheTitleIsFortyEightPixelsALetterAndTheWarningFive) {
  Canvas c(360, 60, 0);
  DrawLabel(c.s, 48, 1, WEIGHT_BOLD, NO_UNDERLINE, 72, 6, BK_TRANSPARENT, Colour{192, 208, 224},
            "TIRVAN");
  Extent e = InkExtent(c, 0);
  EXPECT_GT(e.right - e.left, 5 * 48);  // six letters spread over 288 pixels
  EXPECT_LE(e.right, 360);
  EXPECT_GE(e.top, 6);
  EXPECT_LE(e.bottom, 6 + 48);
  Canvas w(100, 20);
  DrawLabel(w.s, 16, 3, WEIGHT_NORMAL, NO_UNDERLINE, 0, 0, BK_OPAQUE, Colour{255, 255, 0},
            "WARNING!!");
  EXPECT_EQ(InkExtent(w, WHITE).right, 9 * 5);
}

TEST_F(TextLayer, TransparentGlyphsStayInsideTheirLineAndStartAtY) {
  Canvas c(200, 100);
  DrawLabel(c.s, 24, 2, WEIGHT_NORMAL, NO_UNDERLINE, 20, 30, BK_TRANSPARENT, Colour{0, 0, 255},
            "Hg|");
  Extent e = InkExtent(c, WHITE);
  ASSERT_FALSE(e.Empty());
  EXPECT_GE(e.top, 30);
  EXPECT_LE(e.bottom, 54);
  EXPECT_GE(e.left, 20);
  EXPECT_LE(e.right, 20 + 36);
  // Moving y moves the picture by exactly as much.
  Canvas d(200, 100);
  DrawLabel(d.s, 24, 2, WEIGHT_NORMAL, NO_UNDERLINE, 20, 41, BK_TRANSPARENT, Colour{0, 0, 255},
            "Hg|");
  for (int32_t y = 30; y < 54; ++y)
    for (int32_t x = 0; x < 200; ++x) ASSERT_EQ(c.At(x, y), d.At(x, y + 11));
}

TEST_F(TextLayer, TheBaselineSitsWhereTheCellsAscentEnds) {
  // The label face's cell is winAscent 1901 + winDescent 483 units: a capital stands on
  // row round(N * 1901 / 2384) of the cell, and descenders reach below it.
  for (int32_t height : {12, 16, 24, 40, 48}) {
    Canvas h(200, 60, 0), g(200, 60, 0);
    DrawLabel(h.s, height, 2, WEIGHT_NORMAL, NO_UNDERLINE, 0, 0, BK_TRANSPARENT,
              Colour{255, 255, 255}, "H");
    DrawLabel(g.s, height, 2, WEIGHT_NORMAL, NO_UNDERLINE, 0, 0, BK_TRANSPARENT,
              Colour{255, 255, 255}, "gy");
    const int32_t baseline = (2 * height * 1901 + 2384) / (2 * 2384);
    EXPECT_EQ(InkExtent(h, 0).bottom, baseline) << height;
    EXPECT_GT(InkExtent(g, 0).bottom, baseline + height / 8) << height;
  }
}

TEST_F(TextLayer, BoldDrawsHeavierStrokesInTheSameCells) {
  Canvas thin(200, 40, 0), bold(200, 40, 0);
  DrawLabel(thin.s, 24, 2, WEIGHT_NORMAL, NO_UNDERLINE, 0, 0, BK_TRANSPARENT, Colour{255, 255, 255},
            "ENDLESS");
  DrawLabel(bold.s, 24, 2, WEIGHT_BOLD, NO_UNDERLINE, 0, 0, BK_TRANSPARENT, Colour{255, 255, 255},
            "ENDLESS");
  int64_t inkThin = 0, inkBold = 0;
  for (uint32_t p : thin.store) inkThin += p & 0xFF;
  for (uint32_t p : bold.store) inkBold += p & 0xFF;
  EXPECT_GT(inkBold, inkThin * 11 / 10);
  EXPECT_LE(InkExtent(bold, 0).right, 7 * 12);
}

TEST_F(TextLayer, UnderlineIsAFullRowOfTheTextColourUnderTheCells) {
  const Colour gold{208, 160, 16};
  auto fullRows = [&](const Canvas& c, int32_t from, int32_t to) {
    int32_t rows = 0;
    for (int32_t y = 0; y < c.s.height; ++y) {
      bool full = true;
      for (int32_t x = from; x < to; ++x) full = full && c.At(x, y) == PackColour(gold);
      rows += full ? 1 : 0;
    }
    return rows;
  };
  for (int32_t height : {20, 32, 48}) {
    Canvas plain(200, 60, 0), under(200, 60, 0);
    DrawLabel(plain.s, height, 4, WEIGHT_NORMAL, NO_UNDERLINE, 10, 5, BK_TRANSPARENT, gold,
              "[1234]");
    DrawLabel(under.s, height, 4, WEIGHT_NORMAL, UNDERLINED, 10, 5, BK_TRANSPARENT, gold, "[1234]");
    int32_t right = 10 + 6 * (height / 4);
    EXPECT_EQ(fullRows(plain, 10, right), 0) << height;
    EXPECT_GE(fullRows(under, 10, right), 1) << height;
    // The line spans the cells and no further, inside the cell height.
    Extent e = InkExtent(under, 0);
    EXPECT_EQ(e.left, 10) << height;
    EXPECT_EQ(e.right, right) << height;
    EXPECT_LE(e.bottom, 5 + height) << height;
  }
}

TEST_F(TextLayer, EmptyTextDrawsNothingEvenOpaque) {
  Canvas c(50, 50);
  DrawLabel(c.s, 24, 2, WEIGHT_BOLD, UNDERLINED, 5, 5, BK_OPAQUE, Colour{255, 0, 0}, "");
  TextRun run{};
  run.height = 24;
  run.advance = 12;
  run.opaque = 1;
  run.underline = 1;
  run.clipRight = 50;
  run.clipBottom = 50;
  run.text = "";
  DrawTextRun(c.s, run);
  EXPECT_TRUE(InkExtent(c, WHITE).Empty());
}

TEST_F(TextLayer, CrLfStartsTheNextLineOneHeightLowerAtX) {
  Canvas two(200, 100);
  DrawLabel(two.s, 20, 2, WEIGHT_NORMAL, NO_UNDERLINE, 30, 10, BK_OPAQUE, Colour{0, 200, 0},
            "[500]\r\nCHAIN");
  // The first line's five cells, the second line's five cells, nothing else.
  for (int32_t y = 0; y < 100; ++y)
    for (int32_t x = 0; x < 200; ++x) {
      bool inCells = x >= 30 && x < 80 && y >= 10 && y < 30;
      inCells = inCells || (x >= 30 && x < 80 && y >= 30 && y < 50);
      ASSERT_EQ(two.At(x, y) != WHITE, inCells) << x << "," << y;
    }
  // The second line is the same picture as the word drawn alone one height lower.
  Canvas alone(200, 100);
  DrawLabel(alone.s, 20, 2, WEIGHT_NORMAL, NO_UNDERLINE, 30, 30, BK_OPAQUE, Colour{0, 200, 0},
            "CHAIN");
  for (int32_t y = 30; y < 50; ++y)
    for (int32_t x = 0; x < 200; ++x) ASSERT_EQ(two.At(x, y), alone.At(x, y));
}

TEST_F(TextLayer, ALabelIsCutAtTheRightEdgeNotWrapped) {
  Canvas c(360, 100);
  DrawLabel(c.s, 20, 2, WEIGHT_NORMAL, NO_UNDERLINE, 330, 10, BK_OPAQUE, Colour{255, 0, 0},
            "ABCDEFGHIJ");
  Extent e = InkExtent(c, WHITE);
  EXPECT_EQ(e.left, 330);
  EXPECT_EQ(e.right, 360);
  EXPECT_EQ(e.bottom, 30);  // no second line
  Canvas b(100, 40);        // and at the bottom edge of the surface
  DrawLabel(b.s, 20, 2, WEIGHT_NORMAL, NO_UNDERLINE, 0, 30, BK_OPAQUE, Colour{255, 0, 0}, "AB");
  EXPECT_EQ(InkExtent(b, WHITE).bottom, 40);
}

TEST_F(TextLayer, DoubleByteCharactersTakeTwoAdvances) {
  Canvas c(200, 30);
  // "ＡB": a full-width A (82 60) and an ASCII B.
  DrawLabel(c.s, 14, 2, WEIGHT_NORMAL, NO_UNDERLINE, 0, 0, BK_OPAQUE, Colour{255, 255, 255},
            "\x82\x60"
            "B");
  EXPECT_EQ(InkExtent(c, WHITE).right, 3 * 7);
  Canvas g(200, 30, 0);  // and a Japanese glyph has ink in both halves of its cell
  DrawLabel(g.s, 14, 2, WEIGHT_NORMAL, NO_UNDERLINE, 0, 0, BK_TRANSPARENT, Colour{255, 255, 255},
            "\x83\x74");  // フ
  Extent e = InkExtent(g, 0);
  ASSERT_FALSE(e.Empty());
  EXPECT_LT(e.left, 7);
  EXPECT_GT(e.right, 7);
  EXPECT_LE(e.right, 14);
}

TEST_F(TextLayer, DescriptionsWrapInsideTheThreeHundredPixelBox) {
  const Colour green{128, 255, 144};
  for (int32_t m = 0; m < MODE_COUNT; ++m) {
    Canvas c(360, 480, 0);
    DrawWrappedText(c.s, 30, 394, 330, 470, 14, 7, green, japanese::DESCRIPTION_BYTES[m]);
    Extent e = InkExtent(c, 0);
    ASSERT_FALSE(e.Empty()) << "mode " << m;
    EXPECT_GE(e.left, 30) << "mode " << m;
    EXPECT_LE(e.right, 330) << "mode " << m;
    EXPECT_GE(e.top, 394) << "mode " << m;
    EXPECT_LE(e.bottom, 470) << "mode " << m;
    // Lines of 14 pixels: the text's width in cells decides how many carry ink.
    int32_t width = static_cast<int32_t>(std::strlen(japanese::DESCRIPTION_BYTES[m])) * 7;
    int32_t inkLines = 0;
    for (int32_t line = 0; line < 5; ++line) {
      bool ink = false;
      for (int32_t y = 394 + 14 * line; y < 394 + 14 * line + 14 && y < 470; ++y)
        for (int32_t x = 30; x < 330; ++x) ink = ink || c.At(x, y) != 0;
      inkLines += ink ? 1 : 0;
    }
    EXPECT_GE(inkLines, (width + 299) / 300) << "mode " << m;
    EXPECT_LE(inkLines, (width + 299) / 300 + 1) << "mode " << m;
  }
}

TEST_F(TextLayer, WrappedTextIsClippedToItsBox) {
  Canvas c(360, 480, 0);
  // Twelve full-width characters in a box seven wide and one line high.
  const char* text =
      "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA\x95\xCF"
      "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA\x95\xCF";
  DrawWrappedText(c.s, 10, 10, 108, 24, 14, 7, Colour{255, 255, 255}, text);
  Extent e = InkExtent(c, 0);
  ASSERT_FALSE(e.Empty());
  EXPECT_GE(e.left, 10);
  EXPECT_LE(e.right, 108);
  EXPECT_LE(e.bottom, 24);
  // The same text in a taller box wraps after seven characters (98 pixels).
  Canvas t(360, 480, 0);
  DrawWrappedText(t.s, 10, 10, 108, 80, 14, 7, Colour{255, 255, 255}, text);
  Extent f = InkExtent(t, 0);
  EXPECT_GT(f.bottom, 24);  // a second line
  EXPECT_LE(f.bottom, 38);  // and no third
  EXPECT_LE(f.right, 10 + 98);
}

// A run laid out in the description box's way: word break, cells of 14 x 7, the box from
// x = left to right.
int32_t BoxLineStarts(const char* text, int32_t left, int32_t right, int32_t* starts, int32_t max) {
  TextRun run{};
  run.height = 14;
  run.advance = 7;
  run.x = left;
  run.y = 0;
  run.wordBreak = 1;
  run.clipLeft = left;
  run.clipTop = 0;
  run.clipRight = right;
  run.clipBottom = 480;
  run.text = text;
  return LineStarts(run, starts, max);
}

TEST(DescriptionBreaks, EveryModesLinesBeginWhereTheyDidButOneHundredStaysWhole) {
  // Byte offsets of each line's first character in the 300-pixel box. 100LINE ATTACK's
  // second line began at 42, between "１０" and "０"; it now begins with "１００".
  struct Case {
    int32_t lines;
    int32_t starts[3];
  };
  const Case cases[MODE_COUNT] = {{2, {0, 42}}, {2, {0, 42}},     {2, {0, 38}},
                                  {2, {0, 41}}, {2, {0, 42}},     {2, {0, 40}},
                                  {2, {0, 41}}, {3, {0, 42, 84}}, {2, {0, 38}}};
  for (int32_t m = 0; m < MODE_COUNT; ++m) {
    int32_t starts[8];
    ASSERT_EQ(BoxLineStarts(japanese::DESCRIPTION_BYTES[m], 30, 330, starts, 8), cases[m].lines)
        << "mode " << m;
    for (int32_t k = 0; k < cases[m].lines; ++k)
      EXPECT_EQ(starts[k], cases[m].starts[k]) << "mode " << m << " line " << k;
  }
  const char* second = japanese::DESCRIPTION_BYTES[2] + 38;  // "１００ライン"
  EXPECT_EQ(std::string(second, 6), "\x82\x50\x82\x4F\x82\x4F");
}

TEST(DescriptionBreaks, FullWidthDigitsBreakOnlyAroundTheirRun) {
  // A box of ten double-byte cells (140 pixels). "あ" is 82 A0; "０".."９" are 82 4F..58.
  const char* A = "\x82\xA0";
  const char* ZERO = "\x82\x4F";
  auto repeat = [](const char* c, int32_t n) {
    std::string s;
    for (int32_t k = 0; k < n; ++k) s += c;
    return s;
  };
  struct Case {
    std::string text;
    int32_t lines;
    int32_t secondStart;  // byte offset of the second line's first character
  };
  const Case cases[] = {
      // Eight kana and a three-digit number: the number moves whole to the next line.
      {repeat(A, 8) + repeat(ZERO, 3) + A, 2, 16},
      // Eight kana and a two-digit number exactly fill the line; the kana after it wraps.
      {repeat(A, 8) + repeat(ZERO, 2) + A, 2, 20},
      // A number followed by a closing mark "。" (81 42) moves with the mark.
      {repeat(A, 7) + repeat(ZERO, 3) + "\x81\x42", 2, 14},
      // Kana break anywhere, as before: the eleventh character starts the second line.
      {repeat(A, 11), 2, 20},
      // A number wider than the whole box breaks where it reaches the edge.
      {repeat(ZERO, 12), 2, 20},
      // After a kana and a number wider than the box: the number starts a line.
      {A + repeat(ZERO, 12), 3, 2},
  };
  for (const Case& c : cases) {
    int32_t starts[4];
    EXPECT_EQ(BoxLineStarts(c.text.c_str(), 0, 140, starts, 4), c.lines) << c.text.size();
    EXPECT_EQ(starts[1], c.secondStart) << c.text.size();
  }
}

}  // namespace
