// The mode table: names and numbers of the nine rows, and the descriptions' source texts,
// which state what the game's Japanese texts state.
#include "modes/mode_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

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

// The numbers a description states, ASCII or full-width digits alike, in order.
std::vector<std::string> Numbers(const std::string& utf8) {
  std::vector<std::string> numbers;
  std::string current;
  for (size_t i = 0; i < utf8.size();) {
    char digit = 0;
    if (utf8[i] >= '0' && utf8[i] <= '9') {
      digit = utf8[i];
      i += 1;
    } else if (utf8.compare(i, 2, "\xEF\xBC") == 0 && i + 2 < utf8.size() &&
               static_cast<unsigned char>(utf8[i + 2]) >= 0x90 &&
               static_cast<unsigned char>(utf8[i + 2]) <= 0x99) {  // U+FF10..U+FF19
      digit = static_cast<char>('0' + static_cast<unsigned char>(utf8[i + 2]) - 0x90);
      i += 3;
    } else {
      i += 1;
    }
    if (digit != 0) {
      current += digit;
    } else if (!current.empty()) {
      numbers.push_back(current);
      current.clear();
    }
  }
  if (!current.empty()) numbers.push_back(current);
  return numbers;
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

// The table holds the English source texts of the catalogue (the Japanese ones, drawn by
// default, are the catalogue's, and the language tests check their bytes); each states
// the same numbers as the game's Japanese text, the goal and the start values.
TEST(ModeTable, DescriptionsAreEnglishTextsWithTheNumbersOfTheJapanese) {
  ASSERT_EQ(EXPECTED_ROWS, static_cast<size_t>(MODE_COUNT)) << "a row of Expected for each mode";
  for (int32_t m = 0; m < MODE_COUNT; ++m) {
    SCOPED_TRACE(m);
    const std::string english = ModeTable[m].description;
    ASSERT_GT(english.size(), 30u);
    for (char c : english) EXPECT_TRUE(c >= ' ' && c < 0x7F) << "plain ASCII: " << english;
    EXPECT_EQ(english.back(), english.back() == ')' ? ')' : '.') << english;
    const std::vector<std::string> numbers = Numbers(Expected[m].description);
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(Numbers(english), numbers) << english;
    for (int32_t other = 0; other < m; ++other)
      EXPECT_STRNE(ModeTable[other].description, ModeTable[m].description);
  }
}
