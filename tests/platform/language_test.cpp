// The player's language: the catalogue the locale variables pick (with no locale but
// C.UTF-8 installed), the catalogues read through libintl, the Japanese bytes the title and
// the dialog draw, the numeric locale left alone, and every shipped text fitting its box
// by words and having a glyph for each character in its language's face.
#include "platform/language.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "draw/screens.h"
#include "draw/text.h"
#include "flow/how_to_play.h"
#include "game/game_state.h"
#include "modes/mode_table.h"
#include "modes/records.h"
#include "platform/text_layer.h"
#include "ports/pixels.h"
#include "ports/ports.h"
#include "program/program.h"
#include "support/japanese_texts.h"

#ifndef TIRVAN_BUILD_LOCALE
#error "the test's build names the build tree's locale folder"
#endif

namespace {

struct Pick {
  const char *language, *lcAll, *lcMessages, *lang;  // nullptr = unset
  const char* expected;
};

TEST(PickLanguage, FollowsTheLocaleVariablesAsADesktopProgramDoes) {
  const Pick cases[] = {
      {nullptr, nullptr, nullptr, nullptr, "ja"},  // no locale: the game's own texts
      {nullptr, nullptr, nullptr, "C", "ja"},
      {nullptr, nullptr, nullptr, "POSIX", "ja"},
      {nullptr, nullptr, nullptr, "C.UTF-8", "ja"},
      {nullptr, nullptr, nullptr, "", "ja"},
      {nullptr, nullptr, nullptr, "ja_JP.UTF-8", "ja"},
      {nullptr, nullptr, nullptr, "ja", "ja"},
      {nullptr, nullptr, nullptr, "en_US.UTF-8", "en"},
      {nullptr, nullptr, nullptr, "en_GB", "en"},
      {nullptr, nullptr, nullptr, "de_DE.UTF-8", "en"},  // no catalogue: English
      {nullptr, nullptr, nullptr, "sr_RS@latin", "en"},
      {nullptr, "ja_JP.UTF-8", nullptr, "en_US.UTF-8", "ja"},  // LC_ALL first
      {nullptr, "", "ja_JP.UTF-8", "en_US.UTF-8", "ja"},       // then LC_MESSAGES
      {nullptr, "C", "en_US.UTF-8", "en_US.UTF-8", "ja"},
      {nullptr, nullptr, "en_US.UTF-8", "ja_JP.UTF-8", "en"},
      // LANGUAGE is a list by preference, ignored under the C locale as the C library does.
      {"en", nullptr, nullptr, "C", "ja"},
      {"en", nullptr, nullptr, nullptr, "ja"},
      {"en", nullptr, nullptr, "C.UTF-8", "en"},
      {"en", nullptr, nullptr, "ja_JP.UTF-8", "en"},
      {"de:ja", nullptr, nullptr, "en_US.UTF-8", "ja"},
      {"de_AT:de:fr", nullptr, nullptr, "ja_JP.UTF-8", "en"},
      {"ja_JP", nullptr, nullptr, "en_US.UTF-8", "ja"},
      {":en_GB.UTF-8", nullptr, nullptr, "ja_JP.UTF-8", "en"},
      {"", nullptr, nullptr, "en_US.UTF-8", "en"},
  };
  for (const Pick& c : cases) {
    auto show = [](const char* v) {
      return v == nullptr ? std::string("unset") : "'" + std::string(v) + "'";
    };
    EXPECT_STREQ(PickLanguage(c.language, c.lcAll, c.lcMessages, c.lang), c.expected)
        << "LANGUAGE=" << show(c.language) << " LC_ALL=" << show(c.lcAll)
        << " LC_MESSAGES=" << show(c.lcMessages) << " LANG=" << show(c.lang);
  }
}

TEST(ShippedLanguages, AreThoseOfThePoFolder) {
  std::vector<std::string> codes;
  for (int32_t i = 0; i < ShippedLanguageCount(); ++i) codes.push_back(ShippedLanguage(i));
  EXPECT_EQ(codes, (std::vector<std::string>{"en", "ja"}));
  EXPECT_EQ(ShippedLanguage(ShippedLanguageCount()), nullptr);
  EXPECT_TRUE(LanguageShipped("ja"));
  EXPECT_FALSE(LanguageShipped("de"));
  EXPECT_FALSE(LanguageShipped("j"));
  EXPECT_FALSE(LanguageShipped(nullptr));
}

class Catalogue : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UseLocaleFolder(TIRVAN_BUILD_LOCALE); }
  void TearDown() override { SetMessageSource(nullptr); }
};

std::string SjisOf(const char* utf8) {
  char out[1024];
  ToShiftJis(utf8, out, sizeof out);
  return out;
}

TEST_F(Catalogue, JapaneseGivesTheGamesTextsByteForByteInShiftJis) {
  ASSERT_TRUE(SelectLanguage("ja"));
  EXPECT_STREQ(SelectedLanguage(), "ja");
  for (int32_t m = 0; m < MODE_COUNT; ++m) {
    SCOPED_TRACE(m);
    EXPECT_STREQ(Tr(ModeTable[m].description), japanese::DESCRIPTION_TEXTS[m]);
    EXPECT_EQ(SjisOf(Tr(ModeTable[m].description)), japanese::DESCRIPTION_BYTES[m]);
  }
  EXPECT_EQ(std::strlen(japanese::DESCRIPTION_BYTES[MODE_FULL]), 104u);  // the longest
  EXPECT_STREQ(Tr("Damaged save file"), japanese::DAMAGED_CAPTION_TEXT);
  EXPECT_EQ(SjisOf(Tr("The save file looks damaged.")), japanese::DAMAGED_MESSAGE_BYTES);
}

TEST_F(Catalogue, LanguagesSwitchBackAndForthWithOnlyTheMessagesLocaleChanged) {
  const std::string numericBefore = setlocale(LC_NUMERIC, nullptr);
  const char* endless = ModeTable[MODE_ENDLESS].description;
  for (int32_t round = 0; round < 2; ++round) {
    ASSERT_TRUE(SelectLanguage("en"));
    EXPECT_STREQ(Tr(endless), endless);
    EXPECT_STREQ(SelectedLanguage(), "en");
    ASSERT_TRUE(SelectLanguage("ja"));
    EXPECT_STREQ(Tr(endless), japanese::DESCRIPTION_TEXTS[MODE_ENDLESS]);
  }
  // The catalogue is read under the C library's built-in C.UTF-8, whatever the machine
  // has generated; numbers are parsed and printed as before.
  const std::string messages = setlocale(LC_MESSAGES, nullptr);
  EXPECT_TRUE(messages == "C.UTF-8" || messages == "C.utf8") << messages;
  EXPECT_EQ(setlocale(LC_NUMERIC, nullptr), numericBefore);
  char printed[32];
  std::snprintf(printed, sizeof printed, "%.2f %d", 1.5, 1234567);
  EXPECT_STREQ(printed, "1.50 1234567");
  EXPECT_EQ(std::strtod("2.25", nullptr), 2.25);
  EXPECT_STREQ(localeconv()->decimal_point, ".");
}

TEST_F(Catalogue, AnUnshippedLanguageOrAMissingFolderShowsTheTextsAsWritten) {
  ASSERT_TRUE(SelectLanguage("ja"));
  EXPECT_FALSE(SelectLanguage("de"));
  EXPECT_STREQ(Tr(ModeTable[MODE_FULL].description), ModeTable[MODE_FULL].description);
  EXPECT_STREQ(SelectedLanguage(), "");
  UseLocaleFolder("/nonexistent");
  EXPECT_FALSE(SelectLanguage("ja"));
  EXPECT_STREQ(Tr(ModeTable[MODE_FULL].description), ModeTable[MODE_FULL].description);
  UseLocaleFolder(TIRVAN_BUILD_LOCALE);
  EXPECT_TRUE(SelectLanguage("ja"));
}

// Every message of a compiled catalogue, read from its .mo file: (source, translation).
std::vector<std::pair<std::string, std::string>> Messages(const std::string& code) {
  std::ifstream in(std::string(TIRVAN_BUILD_LOCALE) + "/" + code + "/LC_MESSAGES/tirvan.mo",
                   std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto word = [&bytes](size_t at) {
    uint32_t w = 0;
    for (int k = 3; k >= 0; --k) w = (w << 8) | static_cast<unsigned char>(bytes.at(at + k));
    return w;
  };
  std::vector<std::pair<std::string, std::string>> messages;
  if (bytes.size() < 28 || word(0) != 0x950412DEu) return messages;
  const uint32_t count = word(8), sources = word(12), translations = word(16);
  for (uint32_t i = 0; i < count; ++i) {
    const std::string source = bytes.substr(word(sources + 8 * i + 4), word(sources + 8 * i));
    const std::string text =
        bytes.substr(word(translations + 8 * i + 4), word(translations + 8 * i));
    if (!source.empty()) messages.emplace_back(source, text);
  }
  return messages;
}

class ShippedTexts : public Catalogue {
 protected:
  static void SetUpTestSuite() {
    Catalogue::SetUpTestSuite();
    ASSERT_TRUE(TextLayerStartup());
  }
  static void TearDownTestSuite() { TextLayerShutdown(); }
};

TEST_F(ShippedTexts, EveryCatalogueTranslatesEveryTextWithGlyphsInItsLanguagesFace) {
  for (int32_t i = 0; i < ShippedLanguageCount(); ++i) {
    const char* code = ShippedLanguage(i);
    SCOPED_TRACE(code);
    ASSERT_TRUE(SelectLanguage(code));  // also picks the face for the language
    const auto messages = Messages(code);
    EXPECT_GE(messages.size(), static_cast<size_t>(MODE_COUNT + 2));
    for (const auto& [source, text] : messages) {
      EXPECT_FALSE(text.empty()) << source;
      EXPECT_TRUE(TextLayerCovers(text.c_str())) << text;
    }
  }
  EXPECT_FALSE(
      TextLayerCovers("Gr\xC3\xBC\xC3\x9F"  // Grüß: no code page 932 form
                      "e"));
}

// Line starts of a UTF-8 text laid out in a box of cells, as the layer breaks it.
int32_t BoxLines(const char* text, int32_t left, int32_t right, int32_t height, int32_t advance,
                 int32_t* starts, int32_t max) {
  TextRun run{};
  run.height = height;
  run.advance = advance;
  run.x = left;
  run.wordBreak = 1;
  run.clipLeft = left;
  run.clipRight = right;
  run.clipBottom = SCREEN_HEIGHT;
  run.text = text;
  run.utf8 = 1;
  return LineStarts(run, starts, max);
}

bool WordCharacter(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Checks the text's lines in the box: at most maxLines, and no line begins inside a word
// or a number.
void ExpectFits(const char* text, int32_t left, int32_t right, int32_t height, int32_t advance,
                int32_t maxLines) {
  int32_t starts[16];
  const int32_t lines = BoxLines(text, left, right, height, advance, starts, 16);
  EXPECT_LE(lines, maxLines) << text;
  const std::string sjis = SjisOf(text);
  for (int32_t k = 1; k < lines && k < 16; ++k) {
    ASSERT_GT(starts[k], 0) << text;
    // The character before the break: walk the Shift-JIS text, lead bytes take two.
    int32_t before = 0;
    for (int32_t i = 0; i < starts[k];) {
      before = i;
      const auto b = static_cast<unsigned char>(sjis[i]);
      i += (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC) ? 2 : 1;
    }
    EXPECT_FALSE(WordCharacter(sjis[before]) && before + 1 == starts[k] &&
                 WordCharacter(sjis[starts[k]]))
        << "line " << k << " breaks a word: " << text;
  }
}

TEST_F(ShippedTexts, FitTheirBoxesByWords) {
  for (int32_t i = 0; i < ShippedLanguageCount(); ++i) {
    const char* code = ShippedLanguage(i);
    SCOPED_TRACE(code);
    ASSERT_TRUE(SelectLanguage(code));
    // The title's description box: 300 pixels of 7-pixel cells, 76 pixels of 14-pixel lines.
    for (int32_t m = 0; m < MODE_COUNT; ++m)
      ExpectFits(Tr(ModeTable[m].description), 30, 330, 14, 7, 5);
    // The dialog's message, from x = 70 to 308 in 8-pixel cells above its button band.
    ExpectFits(Tr("The save file looks damaged."), 70, 308, 16, 8, 3);
    // The pause hints, one line across the screen in 6-pixel cells.
    for (bool pad : {false, true}) {
      SetControllerPresence(pad ? ControllerPresence([] { return true; }) : nullptr);
      EXPECT_LE(MessageCells(PauseHintText()) * 6, SCREEN_WIDTH) << PauseHintText();
    }
    SetControllerPresence(nullptr);
    // HOW TO PLAY: each caption in three lines across the screen above the field; the
    // header's title and its longest status on one line; the formula below the field; each
    // line of the page of keys.
    for (int32_t page = 0; page < LESSON_COUNT; ++page)
      ExpectFits(Tr(LessonPlans[page].caption), 8, SCREEN_WIDTH - 8, 14, 7, LESSON_CAPTION_LINES);
    const char* title = Tr("HOW TO PLAY");
    for (int32_t phase : {LESSON_TRYING, LESSON_SHOWING, LESSON_DONE})
      for (int32_t shown : {0, 1}) {
        Lessons.phase = phase;
        Lessons.shown = shown;
        const int32_t cells = MessageCells(title) + 4 + 2 + MessageCells(LessonStatusText());
        EXPECT_LE(cells * 6 + 8, SCREEN_WIDTH) << LessonStatusText();
      }
    Lessons = CORE_START.lessons;
    EXPECT_LE(MessageCells(Tr("(corners + 3 x enclosed) x (ring panels - 4) x 10")) * 7 + 8,
              SCREEN_WIDTH);
    const char* lines[32];
    const int32_t n = KeysPageLines(lines, 32);
    for (int32_t k = 0; k < n; ++k)
      EXPECT_LE(MessageCells(Tr(lines[k])) * 6 + 6, SCREEN_WIDTH) << Tr(lines[k]);
  }
}

// The title under the Japanese catalogue is the picture of the game's own Shift-JIS texts
// drawn as they always were: the same pixels for every mode.
int32_t titleMode = 0;
void AsStoredBytes(Surface& target, const TextRun& run) {
  TextRun stored = run;
  if (run.utf8 && run.wordBreak) {
    stored.text = japanese::DESCRIPTION_BYTES[titleMode];
    stored.utf8 = 0;
  }
  DrawTextRun(target, stored);
}

TEST_F(ShippedTexts, TheJapaneseTitleIsThePictureOfTheStoredBytes) {
  ASSERT_TRUE(SelectLanguage("ja"));
  for (int32_t m = 0; m < MODE_COUNT; ++m) RecordTable[m] = CLEARED_FLAG | (1000 * m);
  ComputeUnlockStage();
  for (titleMode = 0; titleMode < MODE_COUNT; ++titleMode) {
    Game.titleSelection = titleMode;
    SetTextLayer(DrawTextRun);
    FillRect(BackBuffer, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, Colour{0, 0, 0});
    DrawTitleInfo(BackBuffer);
    const std::vector<uint32_t> fromCatalogue(BackBuffer.pixels,
                                              BackBuffer.pixels + SCREEN_WIDTH * SCREEN_HEIGHT);
    SetTextLayer(AsStoredBytes);
    FillRect(BackBuffer, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, Colour{0, 0, 0});
    DrawTitleInfo(BackBuffer);
    const std::vector<uint32_t> fromBytes(BackBuffer.pixels,
                                          BackBuffer.pixels + SCREEN_WIDTH * SCREEN_HEIGHT);
    EXPECT_TRUE(fromCatalogue == fromBytes) << "mode " << titleMode;
    SelectLanguage("en");  // and English is another picture
    SetTextLayer(DrawTextRun);
    FillRect(BackBuffer, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, Colour{0, 0, 0});
    DrawTitleInfo(BackBuffer);
    EXPECT_FALSE(std::equal(fromBytes.begin(), fromBytes.end(), BackBuffer.pixels)) << titleMode;
    SelectLanguage("ja");
  }
  SetTextLayer(nullptr);
  ResetProgram();
}

TEST(DescriptionBox, BreaksEnglishAtSpacesNeverInsideAWordOrNumber) {
  // Twelve-cell box: "clear it with" fills 13 cells, so "with" moves whole; "100000" too.
  const struct {
    const char* text;
    std::vector<int32_t> starts;
  } cases[] = {
      {"clear it with 10000 points", {0, 9, 20}},
      {"a 100000 point goal", {0, 9}},
      {"supercalifragilistic word", {0, 12, 21}},  // wider than the box: cut at its edge
  };
  for (const auto& c : cases) {
    int32_t starts[8];
    const int32_t lines = BoxLines(c.text, 0, 12 * 7, 14, 7, starts, 8);
    EXPECT_EQ(std::vector<int32_t>(starts, starts + lines), c.starts) << c.text;
  }
}

}  // namespace
