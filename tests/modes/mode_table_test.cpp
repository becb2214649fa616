// The mode table: names and numbers of the nine rows, and descriptions stored as the
// Shift-JIS bytes of the Japanese texts, each inside its 128-byte slot.
#include "modes/mode_table.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <string>

namespace {

struct Row {
  const char* name;
  int32_t speed, panel, speedPeriod, panelPeriod;
  const char* description;  // UTF-8
};

const Row Expected[] = {
    {"ENDLESS", 1, 1, 3, 2,
     "ゲームオーバーになるまで続ける基本的なモードです。10000点以上でクリアー。"},
    {"3MIN ATTACK", 1, 1, 1, 1, "３分間でのスコアを競います。5000点以上でクリアー。"},
    {"100LINE ATTACK", 1, 1, 4, 4,
     "１００せり上げまでのスコアを競います。１００ライン達成でクリアー。"},
    {"PANEL ATTACK", 1, 80, 1, 4, "PANEL:80からスタートします。PANEL:100でクリアー。"},
    {"SPEED ATTACK", 50, 1, 2, 1, "SPEED:50からスタートします。SPEED:80でクリアー。"},
    {"BRAIN ATTACK", 0, 1, 1, 1,
     "５回カーソル入れ替えにつきせり上げされます。PANEL:100でクリアー。"},
    {"BIGRING", 40, 40, 4, 6, "3000点未満はマイナス得点となります。30000点以上でクリアー。"},
    {"FULL", 100, 0, 2, 0,
     "パネルがフル状態でせり上げられます。100000点以上でクリアー。"
     "（このモードはせり上げ数の少なさを競います）"},
    {"ULTIMATE", 80, 80, 5, 5, "SPEED:80・PANEL:80からスタートします。LEVEL:100でクリアー。"},
};

// Bytes of two descriptions, produced outside the program with
// `printf '%s' TEXT | iconv -f UTF-8 -t CP932 | xxd -i`.
const unsigned char EndlessBytes[] = {
    0x83, 0x51, 0x81, 0x5b, 0x83, 0x80, 0x83, 0x49, 0x81, 0x5b, 0x83, 0x6f, 0x81, 0x5b, 0x82,
    0xc9, 0x82, 0xc8, 0x82, 0xe9, 0x82, 0xdc, 0x82, 0xc5, 0x91, 0xb1, 0x82, 0xaf, 0x82, 0xe9,
    0x8a, 0xee, 0x96, 0x7b, 0x93, 0x49, 0x82, 0xc8, 0x83, 0x82, 0x81, 0x5b, 0x83, 0x68, 0x82,
    0xc5, 0x82, 0xb7, 0x81, 0x42, 0x31, 0x30, 0x30, 0x30, 0x30, 0x93, 0x5f, 0x88, 0xc8, 0x8f,
    0xe3, 0x82, 0xc5, 0x83, 0x4e, 0x83, 0x8a, 0x83, 0x41, 0x81, 0x5b, 0x81, 0x42};
const unsigned char FullBytes[] = {
    0x83, 0x70, 0x83, 0x6c, 0x83, 0x8b, 0x82, 0xaa, 0x83, 0x74, 0x83, 0x8b, 0x8f, 0xf3, 0x91,
    0xd4, 0x82, 0xc5, 0x82, 0xb9, 0x82, 0xe8, 0x8f, 0xe3, 0x82, 0xb0, 0x82, 0xe7, 0x82, 0xea,
    0x82, 0xdc, 0x82, 0xb7, 0x81, 0x42, 0x31, 0x30, 0x30, 0x30, 0x30, 0x30, 0x93, 0x5f, 0x88,
    0xc8, 0x8f, 0xe3, 0x82, 0xc5, 0x83, 0x4e, 0x83, 0x8a, 0x83, 0x41, 0x81, 0x5b, 0x81, 0x42,
    0x81, 0x69, 0x82, 0xb1, 0x82, 0xcc, 0x83, 0x82, 0x81, 0x5b, 0x83, 0x68, 0x82, 0xcd, 0x82,
    0xb9, 0x82, 0xe8, 0x8f, 0xe3, 0x82, 0xb0, 0x90, 0x94, 0x82, 0xcc, 0x8f, 0xad, 0x82, 0xc8,
    0x82, 0xb3, 0x82, 0xf0, 0x8b, 0xa3, 0x82, 0xa2, 0x82, 0xdc, 0x82, 0xb7, 0x81, 0x6a};

// The stored bytes read back as UTF-8.
std::string ToUtf8(const char* cp932) {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  char out[512] = {};
  char* in = const_cast<char*>(cp932);
  size_t inLeft = std::strlen(cp932);
  char* o = out;
  size_t outLeft = sizeof out - 1;
  const size_t done = iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  EXPECT_NE(done, static_cast<size_t>(-1));
  return std::string(out);
}

void ExpectSlotBytes(const char (&slot)[128], const unsigned char* bytes, size_t count) {
  ASSERT_LT(count, sizeof slot);
  EXPECT_EQ(0, std::memcmp(slot, bytes, count));
  for (size_t i = count; i < sizeof slot; ++i) EXPECT_EQ(0, slot[i]) << "byte " << i;
}

}  // namespace

// A mode added to the table (or taken away) fails here, before any row is read.
constexpr size_t EXPECTED_ROWS = sizeof Expected / sizeof Expected[0];

TEST(ModeTable, RowsHoldNamesAndNumbers) {
  ASSERT_EQ(EXPECTED_ROWS, static_cast<size_t>(MODE_COUNT)) << "a row of Expected for each mode";
  for (int32_t m = 0; m < MODE_COUNT; ++m) {
    SCOPED_TRACE(m);
    const ModeRow& row = ModeTable[m];
    EXPECT_STREQ(Expected[m].name, row.name);
    for (size_t i = std::strlen(row.name); i < sizeof row.name; ++i) EXPECT_EQ(0, row.name[i]);
    EXPECT_EQ(Expected[m].speed, row.startSpeed);
    EXPECT_EQ(Expected[m].panel, row.startPanel);
    EXPECT_EQ(Expected[m].speedPeriod, row.speedPeriod);
    EXPECT_EQ(Expected[m].panelPeriod, row.panelPeriod);
  }
  EXPECT_EQ(14u, std::strlen(ModeTable[MODE_100LINE].name));  // the longest name
}

TEST(ModeTable, DescriptionsAreShiftJisBytesOfTheTexts) {
  ExpectSlotBytes(ModeTable[MODE_ENDLESS].description, EndlessBytes, sizeof EndlessBytes);
  ExpectSlotBytes(ModeTable[MODE_FULL].description, FullBytes, sizeof FullBytes);
  EXPECT_EQ(104u, sizeof FullBytes);  // the longest description
  ASSERT_EQ(EXPECTED_ROWS, static_cast<size_t>(MODE_COUNT)) << "a row of Expected for each mode";
  for (int32_t m = 0; m < MODE_COUNT; ++m) {
    SCOPED_TRACE(m);
    const char* stored = ModeTable[m].description;
    const size_t length = strnlen(stored, sizeof ModeTable[m].description);
    EXPECT_GT(length, 40u);
    EXPECT_LE(length, 104u);
    EXPECT_EQ(Expected[m].description, ToUtf8(stored));
  }
}
