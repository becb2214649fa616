// The nine rows of the mode table. The descriptions are kept readable here as UTF-8 and
// turned once, before main runs, into the Shift-JIS (code page 932) bytes that the title
// screen's font draws.
#include "modes/mode_table.h"

#include <iconv.h>

#include <cstring>

namespace {

// The rows with their descriptions still empty; everything here is constant-initialised,
// so names and numbers are valid even for code that runs before the conversion.
ModeRow modeRows[MODE_COUNT] = {
    {"ENDLESS", 1, 1, 3, 2, {}},        {"3MIN ATTACK", 1, 1, 1, 1, {}},
    {"100LINE ATTACK", 1, 1, 4, 4, {}}, {"PANEL ATTACK", 1, 80, 1, 4, {}},
    {"SPEED ATTACK", 50, 1, 2, 1, {}},  {"BRAIN ATTACK", 0, 1, 1, 1, {}},
    {"BIGRING", 40, 40, 4, 6, {}},      {"FULL", 100, 0, 2, 0, {}},
    {"ULTIMATE", 80, 80, 5, 5, {}},
};

// The descriptions as the player reads them, in mode order.
const char* const DescriptionsUtf8[MODE_COUNT] = {
    "ゲームオーバーになるまで続ける基本的なモードです。10000点以上でクリアー。",
    "３分間でのスコアを競います。5000点以上でクリアー。",
    "１００せり上げまでのスコアを競います。１００ライン達成でクリアー。",
    "PANEL:80からスタートします。PANEL:100でクリアー。",
    "SPEED:50からスタートします。SPEED:80でクリアー。",
    "５回カーソル入れ替えにつきせり上げされます。PANEL:100でクリアー。",
    "3000点未満はマイナス得点となります。30000点以上でクリアー。",
    ("パネルがフル状態でせり上げられます。100000点以上でクリアー。（このモードはせり上げ数の少なさを"
     "競います）"),
    "SPEED:80・PANEL:80からスタートします。LEVEL:100でクリアー。",
};

// Converts one UTF-8 text into a 128-byte slot, always leaving a terminating zero.
// A text that cannot be converted completely leaves the slot empty rather than cut.
void ConvertDescription(iconv_t cd, const char* utf8, char (&slot)[128]) {
  std::memset(slot, 0, sizeof slot);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // fresh shift state
  char* in = const_cast<char*>(utf8);
  size_t inLeft = std::strlen(utf8);
  char* out = slot;
  size_t outLeft = sizeof slot - 1;
  if (iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
    std::memset(slot, 0, sizeof slot);
}

struct DescriptionConversion {
  DescriptionConversion() {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return;  // no converter: descriptions stay empty
    for (int32_t m = 0; m < MODE_COUNT; ++m)
      ConvertDescription(cd, DescriptionsUtf8[m], modeRows[m].description);
    iconv_close(cd);
  }
} descriptionConversion;

}  // namespace

const ModeRow* const ModeTable = modeRows;
