// The settings file's text: what is written reads back the same, every line that cannot be
// used leaves its setting at the default and the rest as written, and however damaged the
// file, one line tells of it.
#include "game/settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ports/ports.h"

namespace {

// The problem sink is a plain function pointer and can carry no state, so the lines it receives
// gather in this one list. It outlives each test and must be cleared before counting.
std::vector<std::string>& Problems() {
  static std::vector<std::string> lines;
  return lines;
}
// Copies the text, so the list does not depend on the caller's buffer.
void RecordProblem(const char* line) { Problems().emplace_back(line); }

// The languages the game ships, as the language door offers them.
constexpr const char* LANGUAGES[] = {"en", "ja"};
// Must agree with the length of LANGUAGES: LanguageAt indexes the array unchecked.
int32_t TwoLanguages() { return 2; }
const char* LanguageAt(int32_t index) { return LANGUAGES[index]; }

// The sink and the language door are shared by the whole program, so each test gets them fresh and
// hands back null ones.
class SettingsText : public ::testing::Test {
 protected:
  void SetUp() override {
    Problems().clear();
    SetProblemSink(RecordProblem);
    SetLanguageDoor(TwoLanguages, LanguageAt, nullptr);
  }
  void TearDown() override {
    SetProblemSink(nullptr);
    SetLanguageDoor(nullptr, nullptr, nullptr);
  }

  // The length is passed along because a text may hold zero bytes, as the garbage below does from
  // its first byte.
  static int32_t Read(const std::string& text, Settings& s) {
    return ReadSettingsText(text.data(), static_cast<int32_t>(text.size()), s);
  }
  static std::string Write(const Settings& s) {
    char out[SETTINGS_TEXT_BYTES];
    const int32_t n = WriteSettingsText(s, out, sizeof out);
    return std::string(out, static_cast<size_t>(n));
  }
};

// Compares whole objects, so a newly added setting is covered without a change here. Bytes after
// the language's terminator count too.
bool Same(const Settings& a, const Settings& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Mixes ends of ranges with actions that have two keys, one key or only a button, so empty places
// must survive the round trip as well.
Settings Changed() {
  Settings s = DefaultSettings();
  s.musicVolume = 3;
  s.effectsVolume = 0;
  s.muted = 1;
  s.windowScale = 2;
  s.fullscreen = 1;
  s.picture = PICTURE_FILL_SCREEN;
  s.keyRepeat = 1;
  s.repeatDelay = REPEAT_DELAY_MAX;
  s.repeatRate = REPEAT_RATE_MIN;
  // Three bytes: the two letters and the terminator.
  std::memcpy(s.language, "ja", 3);
  s.actions[ACTION_TURN] = ActionKeys{{'A', 0x20}, PAD_RB};   // A and Space, RB
  s.actions[ACTION_UP] = ActionKeys{{0x68, NO_KEY}, NO_KEY};  // Keypad 8 alone
  s.actions[ACTION_VANISH] = ActionKeys{{NO_KEY, NO_KEY}, PAD_Y};
  // A comma also separates the keys of a line, so this key's written form must not be taken for a
  // separator.
  s.actions[ACTION_RAISE] = ActionKeys{{0xBC, 0xDC}, PAD_B};  // comma and backslash
  return s;
}

TEST_F(SettingsText, WhatIsWrittenReadsBackTheSame) {
  for (const Settings& s : {DefaultSettings(), Changed()}) {
    const std::string text = Write(s);
    ASSERT_FALSE(text.empty());
    // Starts zeroed, not at the defaults, so a setting that reading failed to fill in would differ
    // wherever its value is not zero.
    Settings back{};
    EXPECT_EQ(Read(text, back), 0) << text;
    EXPECT_TRUE(Same(back, s)) << text;
    EXPECT_EQ(Write(back), text);
  }
  EXPECT_TRUE(Problems().empty());
  // A person's spelling: spaces, tabs, CR LF, comments, other case.
  Settings s{};
  EXPECT_EQ(Read("# mine\r\n\tMUSIC_VOLUME=4 \r\n\nkeys_turn =  a ,space\r\nmute = ON\n", s), 0);
  EXPECT_EQ(s.musicVolume, 4);
  EXPECT_EQ(s.muted, 1);
  EXPECT_EQ(s.actions[ACTION_TURN].keys[0], 'A');
  EXPECT_EQ(s.actions[ACTION_TURN].keys[1], 0x20);
}

TEST_F(SettingsText, ALineThatCannotBeUsedLeavesItsDefaultAndTheRestAsWritten) {
  // Among these are values beyond either end of a range, three keys for an action's two places,
  // the same key twice, and M and F11, which the game reserves.
  const char* const bad[] = {
      "music_volume = 11",      "music_volume = -1",
      "effects_volume = loud",  "mute = maybe",
      "window_scale = 9",       "window_scale = 0",
      "picture = stretched",    "key_repeat_delay = 90",
      "key_repeat_delay = 310", "key_repeat_rate = 0",
      "keys_up = Up, W, S",     "keys_up = Up, Up",
      "keys_up = NoSuchKey",    "keys_up = M",
      "keys_up = F11",          "button_up = Z",
      "button_up = Up",         "colour = red",
      "music_volume",           "= 3",
      "fullscreen = on on",     "language = fr",
      "language = japanese",    "language =",
      "language = ja en",       "language = ja_JP",
  };
  for (const char* line : bad) {
    SCOPED_TRACE(line);
    Problems().clear();
    Settings s{};
    // The bad line is the second of three; the good one after it shows that reading goes on.
    const std::string text = std::string("effects_volume = 2\n") + line + "\nmute = on\n";
    EXPECT_EQ(Read(text, s), 1);
    EXPECT_EQ(s.effectsVolume, 2);
    EXPECT_EQ(s.muted, 1);
    // Comparing everything also catches half-used lines: "Up, W, S" must not leave its first two
    // keys behind.
    Settings expected = DefaultSettings();
    expected.effectsVolume = 2;
    expected.muted = 1;
    EXPECT_TRUE(Same(s, expected));
    // Has to be an ASSERT, as the next check reads the first element.
    ASSERT_EQ(Problems().size(), 1u);
    EXPECT_NE(Problems()[0].find("line 2"), std::string::npos) << Problems()[0];
  }
}

// "auto" (the environment's language) or a shipped one, spelt in any case; nothing but
// "auto" without a language door, as no language is offered then.
TEST_F(SettingsText, TheLanguageIsAutoOrAShippedOne) {
  struct Case {
    const char* line;
    const char* language;  // the setting afterwards
    int32_t problems;
  };
  const Case cases[] = {
      {"language = ja", "ja", 0}, {"language = en", "en", 0}, {"language = JA", "ja", 0},
      {"language = auto", "", 0}, {"language = Auto", "", 0}, {"language = de", "", 1},
      {"language = j", "", 1},    {"language = jaa", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Problems().clear();
    Settings s{};
    // The first line sets "en", so an accepted second line must replace it, while a refused one
    // such as "de" must leave "en" standing, not fall back to auto.
    EXPECT_EQ(Read(std::string("language = en\n") + c.line + "\n", s), c.problems);
    EXPECT_STREQ(s.language, c.problems == 0 ? c.language : "en");
    EXPECT_EQ(Problems().size(), static_cast<size_t>(c.problems));
  }
  // Auto is kept as an empty string but written out as a word; the newlines on both sides make the
  // match a whole line.
  EXPECT_NE(Write(DefaultSettings()).find("\nlanguage = auto\n"), std::string::npos);
  SetLanguageDoor(nullptr, nullptr, nullptr);
  Settings s{};
  EXPECT_EQ(Read("language = ja\n", s), 1);
  EXPECT_STREQ(s.language, "");
  EXPECT_EQ(Read("language = auto\n", s), 0);
}

TEST_F(SettingsText, ADamagedFileGivesTheDefaultsAndOneLine) {
  std::string garbage;
  // 7919 is odd, so any 256 bytes in a row hold every byte value once: 0, 239, 222 and so on,
  // zeros and line breaks included.
  for (int32_t i = 0; i < 3000; ++i) garbage += static_cast<char>((i * 7919) % 256);
  const std::string cases[] = {
      garbage,
      "music_volume = 1\nfoo\nbar = 2\nbaz\n",  // several bad lines: still one line
      "keys_turn = X\nkeys_raise = X\n",        // one key for two actions
      "button_turn = a\nbutton_pause = a\n",    // one button for two actions
      "keys_turn = Up\nbutton_turn = x\n",      // taken from up and from vanish now
  };
  for (const std::string& text : cases) {
    Problems().clear();
    Settings s{};
    // Reading may count several problems, yet the sink gets a single line for the whole file.
    EXPECT_GE(Read(text, s), 1);
    EXPECT_EQ(Problems().size(), 1u) << text.substr(0, 40);
    // Resetting the keys of a copy must change nothing, which proves they were already the
    // defaults while other settings, such as music_volume = 1, may keep what was read.
    Settings keysOnly = s;
    DefaultKeys(keysOnly);
    EXPECT_TRUE(Same(s, keysOnly)) << "the default keys stay";
  }
  Settings s{};
  Read(garbage, s);
  EXPECT_TRUE(Same(s, DefaultSettings()));
}

TEST_F(SettingsText, KeysHaveNamesBothWaysAndTheGamesOwnKeysAreKept) {
  for (int32_t code = 0; code < 255; ++code) {
    const char* name = KeyName(code);
    if (name == nullptr) continue;
    const int32_t length = static_cast<int32_t>(std::strlen(name));
    // Keys and buttons are looked up separately because a name like "a" can mean either.
    EXPECT_EQ(IsPadCode(code) ? ButtonOfName(name, length) : KeyOfName(name, length), code) << name;
  }
  for (int32_t code : {int32_t{'M'}, 0x7A, int32_t{'O'}, int32_t{'T'}, int32_t{'R'}, int32_t{'L'},
                       int32_t{'H'}, 0x70})
    EXPECT_TRUE(KeyReserved(code));
  for (int32_t code : {int32_t{'Z'}, int32_t{'A'}, 0x26, 0x20}) EXPECT_FALSE(KeyReserved(code));
  const Settings d = DefaultSettings();
  // The last argument is an action to leave out of the search, so an action's own key does not
  // clash with itself; -1 leaves out none.
  EXPECT_EQ(ActionUsing(d, 'Z', -1), ACTION_TURN);
  EXPECT_EQ(ActionUsing(d, 'Z', ACTION_TURN), -1);
  EXPECT_EQ(ActionUsing(d, PAD_START, -1), ACTION_PAUSE);
  EXPECT_EQ(ActionOfCode(0x50), ACTION_PAUSE);  // P and Pause both pause
  EXPECT_EQ(ActionOfCode(0x13), ACTION_PAUSE);
  EXPECT_EQ(ActionOfCode('A'), -1);
}

}  // namespace
