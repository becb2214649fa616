// The screens the title opens and the quick retry, driven frame by frame: the options
// change the settings, put them into effect at once and save them once as they close; the
// list of keys takes a new key and refuses one in use; a controller alone reaches and
// changes every option; practice plays a mode from the chosen values and keeps no record;
// R on the results plays the same game again after the record; key repeat moves the
// cursor on while an arrow is held.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "field/field.h"
#include "flow/options_screen.h"
#include "flow/practice_screen.h"
#include "game/settings.h"
#include "modes/mode_table.h"
#include "support/flow_support.h"

namespace {

using flowtest::Frame;

int32_t applied = 0;  // ApplySettings calls
int32_t saved = 0;    // SaveSettings calls
void CountApply() { ++applied; }
void CountSave() { ++saved; }
int32_t FourScales() { return 4; }
// Two shipped languages; the choices asked of the language door, "auto" for nullptr.
constexpr const char* LANGUAGES[] = {"en", "ja"};
int32_t TwoLanguages() { return 2; }
const char* LanguageAt(int32_t index) { return LANGUAGES[index]; }
std::vector<std::string> chosen;
bool RecordChoice(const char* code) {
  chosen.emplace_back(code != nullptr ? code : "auto");
  return true;
}

class Menus : public ::testing::Test {
 protected:
  void SetUp() override {
    flowtest::ResetAll();
    TheSettings = DefaultSettings();
    applied = saved = 0;
    SetSettingsHooks(CountApply, CountSave);
    SetScaleLimitSource(FourScales);
    SetLanguageDoor(TwoLanguages, LanguageAt, RecordChoice);
    chosen.clear();
    Frame();  // the title
  }
  void TearDown() override {
    SetSettingsHooks(nullptr, nullptr);
    SetScaleLimitSource(nullptr);
    SetLanguageDoor(nullptr, nullptr, nullptr);
    TheSettings = DefaultSettings();
  }
  // One press: a frame with the key down, then one with it up.
  static void Press(int32_t key) {
    Frame({key});
    Frame();
  }
};

TEST_F(Menus, OptionsChangeTheSettingsAtOnceAndSaveThemOnceAsTheyClose) {
  Press(VK_O_CODE);
  ASSERT_TRUE(OptionsMenu.open);
  EXPECT_EQ(Game.screenPhase, 0);
  // Each row, changed by Right (or Z), and what it changes.
  struct Case {
    int32_t row;
    int32_t key;
    int32_t Settings::*field;
    int32_t before, after;
  };
  const Case cases[] = {
      {OPTION_MUSIC, VK_LEFT_CODE, &Settings::musicVolume, 10, 9},
      {OPTION_EFFECTS, VK_LEFT_CODE, &Settings::effectsVolume, 10, 9},
      {OPTION_SCALE, VK_RIGHT_CODE, &Settings::windowScale, 0, 1},
      {OPTION_FULLSCREEN, VK_Z_CODE, &Settings::fullscreen, 0, 1},
      {OPTION_PICTURE, VK_RIGHT_CODE, &Settings::picture, 0, 1},
      {OPTION_REPEAT, VK_RIGHT_CODE, &Settings::keyRepeat, 0, 1},
      {OPTION_REPEAT_DELAY, VK_RIGHT_CODE, &Settings::repeatDelay, 15, 16},
      {OPTION_REPEAT_RATE, VK_LEFT_CODE, &Settings::repeatRate, 4, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    while (OptionsMenu.row != c.row) Press(VK_DOWN_CODE);
    EXPECT_EQ(TheSettings.*c.field, c.before);
    const int32_t appliedBefore = applied;
    Press(c.key);
    EXPECT_EQ(TheSettings.*c.field, c.after);
    EXPECT_EQ(applied, appliedBefore + 1);
  }
  // The volume stops at its ends, the scale at the largest that fits.
  while (OptionsMenu.row != OPTION_SCALE) Press(VK_UP_CODE);
  for (int32_t i = 0; i < 6; ++i) Press(VK_RIGHT_CODE);
  EXPECT_EQ(TheSettings.windowScale, 4);
  EXPECT_EQ(saved, 0);
  // Reset all, then Escape: back to the title, saved once, and the Escape starts nothing.
  while (OptionsMenu.row != OPTION_RESET_ALL) Press(VK_DOWN_CODE);
  Press(VK_Z_CODE);
  Settings defaults = DefaultSettings();
  EXPECT_EQ(std::memcmp(&TheSettings, &defaults, sizeof defaults), 0);
  Frame({VK_ESCAPE_CODE, VK_Z_CODE});
  EXPECT_FALSE(OptionsMenu.open);
  EXPECT_EQ(saved, 1);
  Frame({VK_ESCAPE_CODE, VK_Z_CODE});  // held on into the title: no new press
  EXPECT_EQ(Game.screenPhase, 0);
}

TEST_F(Menus, TheListOfKeysTakesANewKeyAndRefusesOneInUse) {
  Press(VK_O_CODE);
  while (OptionsMenu.row != OPTION_KEYS) Press(VK_DOWN_CODE);
  Press(VK_Z_CODE);
  ASSERT_TRUE(OptionsMenu.keyList);
  while (OptionsMenu.keyRow != ACTION_TURN) Press(VK_DOWN_CODE);
  Press(VK_RIGHT_CODE);  // the second key slot
  struct Case {
    int32_t key;        // pressed while the slot waits
    int32_t takes;      // what the slot holds afterwards
    int32_t refusedBy;  // -2: not refused; -1: kept by the game; else the action
  };
  const Case cases[] = {
      {VK_X_CODE, NO_KEY, ACTION_RAISE},  // raise has it
      {'M', NO_KEY, -1},                  // mute
      {VK_T_CODE, NO_KEY, -1},            // the title's practice
      {VK_Z_CODE, NO_KEY, ACTION_TURN},   // the first slot has it already
      {PAD_RB, NO_KEY, -2},               // a button is no key: still waiting...
      {'A', 'A', -2},                     // ...for this key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    if (!OptionsMenu.capturing) Press(VK_Z_CODE);
    ASSERT_TRUE(OptionsMenu.capturing);
    Press(c.key);
    EXPECT_EQ(TheSettings.actions[ACTION_TURN].keys[1], c.takes);
    if (c.refusedBy == -2) {
      EXPECT_EQ(OptionsMenu.refusedFrames, 0);
    } else {
      EXPECT_GT(OptionsMenu.refusedFrames, 0);
      EXPECT_EQ(OptionsMenu.refusedBy, c.refusedBy);
      EXPECT_FALSE(OptionsMenu.capturing);
    }
  }
  EXPECT_FALSE(OptionsMenu.capturing);
  // The button slot takes a button; Escape while waiting keeps what was there.
  Press(VK_RIGHT_CODE);
  Press(VK_Z_CODE);
  Press(PAD_RB);
  EXPECT_EQ(TheSettings.actions[ACTION_TURN].button, PAD_RB);
  Press(VK_LEFT_CODE);
  Press(VK_Z_CODE);
  Press(VK_ESCAPE_CODE);
  EXPECT_FALSE(OptionsMenu.capturing);
  EXPECT_EQ(TheSettings.actions[ACTION_TURN].keys[1], 'A');
  // C empties a slot; reset keys brings the defaults back.
  Press(VK_C_CODE);
  EXPECT_EQ(TheSettings.actions[ACTION_TURN].keys[1], NO_KEY);
  while (OptionsMenu.keyRow != KEY_ROW_RESET) Press(VK_DOWN_CODE);
  Press(VK_Z_CODE);
  EXPECT_EQ(TheSettings.actions[ACTION_TURN].button, PAD_A);
  Press(VK_ESCAPE_CODE);
  EXPECT_FALSE(OptionsMenu.keyList);
  EXPECT_TRUE(OptionsMenu.open);
}

// The controller's own button codes only: Back opens, the D-pad moves and changes, A acts,
// B goes back.
TEST_F(Menus, AControllerAloneReachesAndChangesEveryOption) {
  Press(PAD_BACK);
  ASSERT_TRUE(OptionsMenu.open);
  Settings before = TheSettings;
  for (int32_t row = 0; row < OPTION_KEYS; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(OptionsMenu.row, row);
    before = TheSettings;
    Press(row <= OPTION_EFFECTS ? PAD_DPAD_LEFT : PAD_DPAD_RIGHT);
    EXPECT_NE(std::memcmp(&before, &TheSettings, sizeof before), 0);
    Press(PAD_DPAD_DOWN);
  }
  Press(PAD_A);  // KEYS
  ASSERT_TRUE(OptionsMenu.keyList);
  Press(PAD_DPAD_LEFT);  // from the first key slot round to the button slot
  EXPECT_EQ(OptionsMenu.keySlot, ACTION_KEYS);
  Press(PAD_A);
  Press(PAD_LB);
  EXPECT_EQ(TheSettings.actions[ACTION_UP].button, PAD_LB);
  Press(PAD_B);
  EXPECT_FALSE(OptionsMenu.keyList);
  Press(PAD_DPAD_DOWN);  // the language: round "auto", English, Japanese
  EXPECT_EQ(OptionsMenu.row, OPTION_LANGUAGE);
  Press(PAD_DPAD_LEFT);
  EXPECT_STREQ(TheSettings.language, "ja");
  Press(PAD_DPAD_RIGHT);
  Press(PAD_DPAD_RIGHT);
  EXPECT_STREQ(TheSettings.language, "en");
  EXPECT_EQ(chosen, (std::vector<std::string>{"ja", "auto", "en"}));
  Press(PAD_DPAD_DOWN);  // reset all, the language too
  Press(PAD_A);
  EXPECT_EQ(TheSettings.actions[ACTION_UP].button, PAD_DPAD_UP);
  EXPECT_STREQ(TheSettings.language, "");
  EXPECT_EQ(chosen.back(), "auto");
  Press(PAD_B);
  EXPECT_FALSE(OptionsMenu.open);
  EXPECT_EQ(saved, 1);
  // RB opens practice, and the controller starts it.
  Press(PAD_RB);
  ASSERT_TRUE(Practice.open);
  Press(PAD_DPAD_DOWN);
  Press(PAD_DPAD_RIGHT);
  EXPECT_EQ(Practice.speed, 2);
  Press(PAD_DPAD_DOWN);
  Press(PAD_DPAD_DOWN);
  Press(PAD_A);
  EXPECT_EQ(Game.screenPhase, 1);
  EXPECT_TRUE(Practice.playing);
}

// A practice game of PANEL ATTACK from PANEL 99: the goal (PANEL 100) comes with the first
// rises, and still no cleared mark, no record and no unlock.
TEST_F(Menus, PracticePlaysAModeFromTheChosenValuesAndKeepsNoRecord) {
  // Modes 0..2 cleared: PANEL ATTACK is open, BRAIN ATTACK not yet.
  flowtest::ResetAll();
  for (int32_t m = 0; m < MODE_PANEL_ATTACK; ++m) RecordTable[m] = CLEARED_FLAG;
  Frame();
  uint32_t records[MODE_COUNT];
  for (int32_t m = 0; m < MODE_COUNT; ++m) records[m] = RecordTable[m];
  Game.titleSelection = MODE_PANEL_ATTACK;
  Press(VK_T_CODE);
  ASSERT_TRUE(Practice.open);
  EXPECT_EQ(Practice.mode, MODE_PANEL_ATTACK);
  EXPECT_EQ(Practice.panel, 80);  // the mode's own start, to begin with
  Press(VK_DOWN_CODE);
  Press(VK_DOWN_CODE);
  for (int32_t i = 0; i < 19; ++i) Press(VK_RIGHT_CODE);
  EXPECT_EQ(Practice.panel, 99);
  Press(VK_DOWN_CODE);
  Frame({VK_Z_CODE});  // START: the game's first frame runs
  ASSERT_EQ(Game.screenPhase, 1);
  EXPECT_EQ(Game.mode, MODE_PANEL_ATTACK);
  Frame();
  EXPECT_EQ(Game.speed, 1);
  EXPECT_EQ(Game.panel, 99);
  bool cleared = false;
  for (int32_t i = 0; i < 4000 && Game.resultsCounter == 0; ++i) {
    const bool rise = i % 2 == 0;
    const auto sounds = rise ? Frame({VK_X_CODE}) : Frame();
    cleared = cleared || flowtest::Count(sounds, "play clear from 0") == 1;
  }
  EXPECT_TRUE(cleared) << "the goal was met: the clear sounds";
  ASSERT_GT(Game.resultsCounter, 0);
  EXPECT_GT(Game.score + Game.upline, 0);
  Frame({VK_ESCAPE_CODE});  // the results end
  Frame();
  EXPECT_EQ(Game.screenPhase, 0);
  for (int32_t m = 0; m < MODE_COUNT; ++m) EXPECT_EQ(RecordTable[m], records[m]) << m;
  EXPECT_EQ(ModeUnlocked(MODE_BRAIN), 0);
  EXPECT_FALSE(Practice.playing);  // the next 'Z' plays the mode's own game
}

// A game lost by forced rises; R (or a controller's Y) on its results plays the mode again
// at once, after the record took the score; a practice game is retried as practice.
TEST_F(Menus, RAfterTheResultsPlaysTheSameGameAgainOnceTheRecordIsKept) {
  for (bool practice : {false, true}) {
    SCOPED_TRACE(practice ? "practice" : "a game of its own");
    flowtest::ResetAll();
    Frame();
    Game.titleSelection = MODE_3MIN;
    if (practice) {
      Press(VK_T_CODE);
      Press(VK_DOWN_CODE);
      for (int32_t i = 0; i < 30; ++i) Press(VK_RIGHT_CODE);
      Press(VK_DOWN_CODE);
      Press(VK_DOWN_CODE);
    }
    Frame({VK_Z_CODE});
    ASSERT_EQ(Game.screenPhase, 1);
    for (int32_t i = 0; i < 4000 && Game.resultsCounter == 0; ++i) {
      if (i % 2 == 0)
        Frame({VK_X_CODE});
      else
        Frame();
    }
    ASSERT_GT(Game.resultsCounter, 0);
    Game.score = 4321;                      // as if rings had scored
    Frame({practice ? PAD_Y : VK_R_CODE});  // a controller's Y retries as well
    EXPECT_EQ(Game.screenPhase, 1);
    EXPECT_EQ(Game.resultsCounter, 0);
    EXPECT_EQ(Game.mode, MODE_3MIN);
    EXPECT_EQ(Game.score, 0);
    EXPECT_EQ(Game.frameCount, 1) << "the new game's first frame ran";
    EXPECT_EQ(Practice.playing, practice);
    EXPECT_EQ(static_cast<int32_t>(RecordTable[MODE_3MIN] & 0xFFFFFF), practice ? 0 : 4321);
    Frame();
    EXPECT_EQ(Game.speed, practice ? 31 : 1);
  }
}

TEST_F(Menus, KeyRepeatMovesTheCursorOnWhileAnArrowIsHeld) {
  for (int32_t repeat : {0, 1}) {
    SCOPED_TRACE(repeat);
    flowtest::ResetAll();
    TheSettings = DefaultSettings();
    TheSettings.keyRepeat = repeat;
    TheSettings.repeatDelay = 10;
    TheSettings.repeatRate = 3;
    Frame();
    Frame({VK_Z_CODE});
    Frame();
    const int32_t x = TheField.cursorX;
    ASSERT_EQ(x, 3);
    std::vector<int32_t> moves;  // the frames of holding Left on which the cursor moved
    int32_t last = x;
    for (int32_t f = 0; f < 20; ++f) {
      Frame({VK_LEFT_CODE});
      if (TheField.cursorX != last) moves.push_back(f);
      last = TheField.cursorX;
    }
    // The press, then 10 frames on, then every 3rd, until the left edge (column 0).
    const std::vector<int32_t> expected =
        repeat ? std::vector<int32_t>{0, 10, 13} : std::vector<int32_t>{0};
    EXPECT_EQ(moves, expected);
  }
}

}  // namespace
