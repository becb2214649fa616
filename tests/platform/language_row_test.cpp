// The LANGUAGE row of the options in a driven game, with the real catalogues and the real
// text layer: Left and Right go round "auto" and the shipped languages through the language
// door, the options redraw at once in the language chosen (each language named in its
// own), and "reset all" goes back to the environment's language; the menus' texts fit
// their places in every language.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "draw/text.h"
#include "flow/options_screen.h"
#include "game/settings.h"
#include "platform/language.h"
#include "platform/text_layer.h"
#include "ports/pixels.h"
#include "ports/ports.h"
#include "program/program.h"
#include "support/flow_support.h"

#ifndef TIRVAN_BUILD_LOCALE
#error "the test's build names the build tree's locale folder"
#endif

namespace {

using flowtest::Frame;

std::vector<std::string> choices;  // what the door was asked for, "auto" for the environment's
bool RecordAndSelect(const char* code) {
  choices.emplace_back(code != nullptr ? code : "auto");
  return SelectLanguage(code);
}

using Picture = std::vector<uint32_t>;

Picture Paint() {
  CorePaint(BackBuffer);
  return Picture(BackBuffer.pixels, BackBuffer.pixels + SCREEN_WIDTH * SCREEN_HEIGHT);
}

// A band of the screen, rows top..bottom (exclusive), columns left..right (exclusive).
struct Band {
  int32_t left, top, right, bottom;
};
constexpr Band HEADING{0, 14, SCREEN_WIDTH, 46};
constexpr Band MUSIC_LABEL{0, 64, 200, 90};  // the first row's label
constexpr Band LANGUAGE_ROW{0, 64 + 32 * OPTION_LANGUAGE, SCREEN_WIDTH, 90 + 32 * OPTION_LANGUAGE};
constexpr Band LANGUAGE_VALUE{200, 64 + 32 * OPTION_LANGUAGE, 340, 90 + 32 * OPTION_LANGUAGE};

bool SameIn(const Picture& a, const Picture& b, Band band) {
  for (int32_t y = band.top; y < band.bottom; ++y)
    for (int32_t x = band.left; x < band.right; ++x)
      if (a[y * SCREEN_WIDTH + x] != b[y * SCREEN_WIDTH + x]) return false;
  return true;
}

bool SameOutside(const Picture& a, const Picture& b, Band band) {
  for (int32_t y = 0; y < SCREEN_HEIGHT; ++y)
    for (int32_t x = 0; x < SCREEN_WIDTH; ++x)
      if ((y < band.top || y >= band.bottom || x < band.left || x >= band.right) &&
          a[y * SCREEN_WIDTH + x] != b[y * SCREEN_WIDTH + x])
        return false;
  return true;
}

// Pixels of a glyph in the band: neither the black of the cells nor the chosen row's bar.
int32_t ValuePixels(const Picture& p, Band band) {
  const uint32_t bar = PackColour(Colour{160, 176, 181});
  int32_t n = 0;
  for (int32_t y = band.top; y < band.bottom; ++y)
    for (int32_t x = band.left; x < band.right; ++x) {
      const uint32_t pixel = p[y * SCREEN_WIDTH + x];
      n += pixel != 0 && pixel != bar ? 1 : 0;
    }
  return n;
}

class LanguageRow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    UseLocaleFolder(TIRVAN_BUILD_LOCALE);
    ASSERT_TRUE(TextLayerStartup());
  }
  static void TearDownTestSuite() { TextLayerShutdown(); }
  void SetUp() override {
    // The C locale: the environment's language is Japanese, whatever LANGUAGE says.
    setenv("LC_ALL", "C", 1);
    flowtest::ResetAll();
    TheSettings = DefaultSettings();
    SetTextLayer(DrawTextRun);
    SetLanguageDoor(ShippedLanguageCount, ShippedLanguage, RecordAndSelect);
    ASSERT_TRUE(ApplyLanguageSetting());
    ASSERT_STREQ(SelectedLanguage(), "ja");
    choices.clear();
    Frame();  // the title
  }
  void TearDown() override {
    SetLanguageDoor(nullptr, nullptr, nullptr);
    SetTextLayer(nullptr);
    SetMessageSource(nullptr);
    TheSettings = DefaultSettings();
    unsetenv("LC_ALL");
  }
  static void Press(int32_t key) {
    Frame({key});
    Frame();
  }
};

TEST_F(LanguageRow, GoesRoundTheLanguagesRedrawingTheOptionsInEachAndResetsToAuto) {
  Press(VK_O_CODE);
  ASSERT_TRUE(OptionsMenu.open);
  while (OptionsMenu.row != OPTION_LANGUAGE) Press(VK_DOWN_CODE);
  const Picture automatic = Paint();  // Japanese, the row saying "auto" in it
  EXPECT_GT(ValuePixels(automatic, LANGUAGE_VALUE), 20);

  Press(VK_RIGHT_CODE);
  EXPECT_EQ(choices, std::vector<std::string>{"en"});
  EXPECT_STREQ(TheSettings.language, "en");
  EXPECT_STREQ(SelectedLanguage(), "en");
  const Picture english = Paint();
  EXPECT_FALSE(SameIn(automatic, english, HEADING)) << "the heading is another language's";
  EXPECT_FALSE(SameIn(automatic, english, MUSIC_LABEL)) << "and so are the rows";
  EXPECT_FALSE(SameIn(automatic, english, LANGUAGE_VALUE));

  Press(VK_RIGHT_CODE);
  EXPECT_STREQ(TheSettings.language, "ja");
  const Picture japanese = Paint();
  // Japanese again, chosen by name: only the row's value differs from "auto".
  EXPECT_TRUE(SameOutside(automatic, japanese, LANGUAGE_ROW));
  EXPECT_FALSE(SameIn(automatic, japanese, LANGUAGE_VALUE));
  EXPECT_GT(ValuePixels(japanese, LANGUAGE_VALUE), 20) << "the faces draw the language's name";

  Press(VK_RIGHT_CODE);  // round to "auto": the picture it began with
  EXPECT_STREQ(TheSettings.language, "");
  EXPECT_TRUE(Paint() == automatic);
  Press(VK_LEFT_CODE);  // and back the other way
  EXPECT_STREQ(TheSettings.language, "ja");
  Press(VK_LEFT_CODE);
  EXPECT_STREQ(TheSettings.language, "en");
  EXPECT_TRUE(Paint() == english);
  EXPECT_EQ(choices, (std::vector<std::string>{"en", "ja", "auto", "ja", "en"}));

  // The name of the language in the setting is drawn whatever language is in use (as when
  // the command line asked for another): English drawn in Japanese, Japanese in English.
  for (const char* shown : {"ja", "en"}) {
    SCOPED_TRACE(shown);
    ASSERT_TRUE(SelectLanguage(shown));
    for (const char* setting : {"ja", "en"}) {
      SetLanguageSetting(TheSettings, setting, 2);
      EXPECT_GT(ValuePixels(Paint(), LANGUAGE_VALUE), 20) << setting;
    }
  }
  SetLanguageSetting(TheSettings, "en", 2);
  ASSERT_TRUE(SelectLanguage("en"));

  choices.clear();
  Press(VK_DOWN_CODE);
  ASSERT_EQ(OptionsMenu.row, OPTION_RESET_ALL);
  Press(VK_Z_CODE);
  EXPECT_EQ(choices, std::vector<std::string>{"auto"});
  EXPECT_STREQ(TheSettings.language, "");
  EXPECT_STREQ(SelectedLanguage(), "ja");
  Press(VK_UP_CODE);
  EXPECT_TRUE(Paint() == automatic);
}

// The menus' lines of keys across the screen in 6-pixel cells, and each action's name in
// the list of keys before the first key slot (x = 110) in 8-pixel cells, in every language.
TEST_F(LanguageRow, TheMenusTextsFitTheirPlacesInEveryLanguage) {
  const char* const hints[] = {
      "ARROWS: CHANGE   Z/A: CHOOSE   ESC/B: BACK   M: MUTE",
      "Z/A: NEW KEY   C/X: NONE   ESC/B: BACK",
      "PRESS A BUTTON   BACK: KEEP",
      "PRESS A KEY   ESC: KEEP",
      "A PRACTICE GAME KEEPS NO RECORD",
  };
  for (int32_t i = 0; i < ShippedLanguageCount(); ++i) {
    SCOPED_TRACE(ShippedLanguage(i));
    ASSERT_TRUE(SelectLanguage(ShippedLanguage(i)));
    for (const char* hint : hints) EXPECT_LE(MessageCells(Tr(hint)) * 6, SCREEN_WIDTH) << Tr(hint);
    for (int32_t a = 0; a < ACTION_COUNT; ++a) {
      EXPECT_LE(20 + MessageCells(Tr(ActionName(a))) * 8, 110) << Tr(ActionName(a));
      char refusal[96];
      std::snprintf(refusal, sizeof refusal, "%s %s", Tr("IN USE BY"), Tr(ActionName(a)));
      EXPECT_LE(MessageCells(refusal) * 6, SCREEN_WIDTH) << refusal;
    }
  }
}

}  // namespace
