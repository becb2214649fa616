// Game controllers through SDL's virtual joystick: which virtual keys each control holds,
// the stick's dead zone and hysteresis, plugging in and out, a whole game played from a
// controller, the cursor moving and panels turning as the frames run, and the player's
// bindings of keys and buttons.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "field/field.h"
#include "flow/frame_loop.h"
#include "flow/options_screen.h"
#include "game/game_state.h"
#include "game/settings.h"
#include "platform/bindings.h"
#include "platform/gamepad.h"
#include "platform/virtual_keys.h"
#include "ports/ports.h"
#include "program/program.h"
#include "support/fakes.h"

namespace {

constexpr int32_t ALL_CODES[] = {VK_DELETE_CODE, VK_LEFT_CODE,   VK_RIGHT_CODE, VK_UP_CODE,
                                 VK_DOWN_CODE,   VK_Z_CODE,      VK_X_CODE,     VK_C_CODE,
                                 VK_L_CODE,      VK_ESCAPE_CODE, VK_PAUSE_CODE, VK_F1_CODE};

// One virtual controller: SDL maps a virtual game controller's buttons and axes in the
// order of SDL_GameControllerButton and SDL_GameControllerAxis.
struct VirtualPad {
  int32_t deviceIndex = -1;          // as attached
  SDL_Joystick* joystick = nullptr;  // the test's own handle, to set its inputs

  void Attach() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(deviceIndex, 0) << SDL_GetError();
    joystick = SDL_JoystickOpen(deviceIndex);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(deviceIndex));
  }
  void Detach() {
    const int32_t index = deviceIndex;
    SDL_JoystickClose(joystick);
    joystick = nullptr;
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
  }
  void Button(SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(joystick, b, down ? SDL_PRESSED : SDL_RELEASED);
  }
  void Axis(SDL_GameControllerAxis a, int16_t value) {
    SDL_JoystickSetVirtualAxis(joystick, a, value);
  }
};

// Lets SDL turn the virtual inputs into controller events and hands them to the gamepad
// layer, as the game's main loop does.
void Pump() {
  SDL_Event e;
  for (int32_t round = 0; round < 3; ++round) {  // added events, then the inputs they open
    SDL_JoystickUpdate();
    SDL_PumpEvents();
    while (SDL_PollEvent(&e)) GamepadHandleEvent(e);
  }
}

// The virtual keys held right now, as the game reads them.
std::vector<int32_t> HeldCodes() {
  std::vector<int32_t> held;
  for (int32_t code : ALL_CODES)
    if (KeyIsDown(code)) held.push_back(code);
  return held;
}

class GamepadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_Quit(); }

  void SetUp() override {
    SetKeySource(VirtualKeyDown);  // as the game reads its keys
    GamepadStartup();
  }
  void TearDown() override {
    GamepadShutdown();
    for (VirtualPad* p : {&pad, &second})
      if (p->joystick) p->Detach();
    Pump();
    ReleaseVirtualKeys(KEY_SOURCE_KEYBOARD);
    SetKeySource(nullptr);
  }

  VirtualPad pad;
  VirtualPad second;
};

TEST_F(GamepadTest, EachControlHoldsItsKeyWhileDown) {
  pad.Attach();
  Pump();
  struct Case {
    SDL_GameControllerButton button;
    std::vector<int32_t> codes;  // in the order of ALL_CODES
  };
  // X and Y vanish rings in play; X also opens the replays on the title, Y removes one in
  // their browser.
  const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {VK_LEFT_CODE}},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {VK_RIGHT_CODE}},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, {VK_UP_CODE}},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {VK_DOWN_CODE}},
      {SDL_CONTROLLER_BUTTON_A, {VK_Z_CODE}},
      {SDL_CONTROLLER_BUTTON_B, {VK_X_CODE}},
      {SDL_CONTROLLER_BUTTON_X, {VK_C_CODE, VK_L_CODE}},
      {SDL_CONTROLLER_BUTTON_Y, {VK_DELETE_CODE, VK_C_CODE, VK_F1_CODE}},
      {SDL_CONTROLLER_BUTTON_START, {VK_PAUSE_CODE}},
      {SDL_CONTROLLER_BUTTON_BACK, {VK_ESCAPE_CODE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.button));
    EXPECT_TRUE(HeldCodes().empty());
    pad.Button(c.button, true);
    Pump();
    EXPECT_EQ(HeldCodes(), c.codes);
    pad.Button(c.button, false);
    Pump();
    EXPECT_TRUE(HeldCodes().empty());
  }
  // Buttons the game has no use for hold nothing.
  for (SDL_GameControllerButton b :
       {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_GUIDE,
        SDL_CONTROLLER_BUTTON_RIGHTSTICK}) {
    pad.Button(b, true);
    Pump();
    EXPECT_TRUE(HeldCodes().empty()) << SDL_GameControllerGetStringForButton(b);
    pad.Button(b, false);
  }
}

TEST_F(GamepadTest, TwoButtonsOnOneKeyLetGoOnlyWhenBothAreUp) {
  pad.Attach();
  Pump();
  pad.Button(SDL_CONTROLLER_BUTTON_X, true);
  pad.Button(SDL_CONTROLLER_BUTTON_Y, true);
  Pump();
  pad.Button(SDL_CONTROLLER_BUTTON_X, false);
  Pump();
  EXPECT_EQ(KeyIsDown(VK_C_CODE), 1);
  pad.Button(SDL_CONTROLLER_BUTTON_Y, false);
  Pump();
  EXPECT_EQ(KeyIsDown(VK_C_CODE), 0);

  // The D-pad and the stick on the same arrow.
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
  Pump();
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  Pump();
  EXPECT_EQ(KeyIsDown(VK_LEFT_CODE), 1);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  Pump();
  EXPECT_EQ(KeyIsDown(VK_LEFT_CODE), 0);
}

TEST_F(GamepadTest, KeyboardAndControllerHoldKeysTogether) {
  pad.Attach();
  Pump();
  // The keyboard holds Z, the pad presses and lets go of A: Z stays down.
  SetVirtualKey(VK_Z_CODE, KEY_SOURCE_KEYBOARD, true);
  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  Pump();
  pad.Button(SDL_CONTROLLER_BUTTON_A, false);
  Pump();
  EXPECT_EQ(KeyIsDown(VK_Z_CODE), 1);
  SetVirtualKey(VK_Z_CODE, KEY_SOURCE_KEYBOARD, false);
  EXPECT_EQ(KeyIsDown(VK_Z_CODE), 0);
  // The pad holds the arrow, the keyboard's own press and release do not lift it.
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  Pump();
  SetVirtualKey(VK_RIGHT_CODE, KEY_SOURCE_KEYBOARD, true);
  SetVirtualKey(VK_RIGHT_CODE, KEY_SOURCE_KEYBOARD, false);
  EXPECT_EQ(KeyIsDown(VK_RIGHT_CODE), 1);
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  Pump();
  EXPECT_EQ(KeyIsDown(VK_RIGHT_CODE), 0);
}

TEST_F(GamepadTest, StickHasADeadZoneAndHysteresis) {
  pad.Attach();
  Pump();
  struct Step {
    SDL_GameControllerAxis axis;
    int16_t value;
    std::vector<int32_t> held;  // keys down after this position
  };
  const Step steps[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, 12000, {}},                     // in the dead zone
      {SDL_CONTROLLER_AXIS_LEFTX, STICK_PRESS, {VK_RIGHT_CODE}},  // pressed at the threshold
      {SDL_CONTROLLER_AXIS_LEFTX, 12000, {VK_RIGHT_CODE}},        // held on the way back
      {SDL_CONTROLLER_AXIS_LEFTX, STICK_RELEASE, {}},             // let go inside the release line
      {SDL_CONTROLLER_AXIS_LEFTX, -32768, {VK_LEFT_CODE}},
      {SDL_CONTROLLER_AXIS_LEFTX, 32767, {VK_RIGHT_CODE}},  // straight across
      {SDL_CONTROLLER_AXIS_LEFTX, 0, {}},
      {SDL_CONTROLLER_AXIS_LEFTY, -20000, {VK_UP_CODE}},                // up is negative
      {SDL_CONTROLLER_AXIS_LEFTX, -20000, {VK_LEFT_CODE, VK_UP_CODE}},  // a diagonal holds both
      {SDL_CONTROLLER_AXIS_LEFTY, 20000, {VK_LEFT_CODE, VK_DOWN_CODE}},
      {SDL_CONTROLLER_AXIS_RIGHTX,
       32767,
       {VK_LEFT_CODE, VK_DOWN_CODE}},  // the right stick is unused
      {SDL_CONTROLLER_AXIS_LEFTY, 0, {VK_LEFT_CODE}},
      {SDL_CONTROLLER_AXIS_LEFTX, -11000, {VK_LEFT_CODE}},
      {SDL_CONTROLLER_AXIS_LEFTX, -10000, {}},
  };
  int32_t n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(::testing::Message() << "step " << n++ << ": value " << s.value);
    pad.Axis(s.axis, s.value);
    Pump();
    EXPECT_EQ(HeldCodes(), s.held);
  }
}

TEST_F(GamepadTest, UnpluggingLetsGoAndControllersWorkTogether) {
  EXPECT_FALSE(GamepadConnected());
  pad.Attach();
  second.Attach();
  Pump();
  EXPECT_TRUE(GamepadConnected());
  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  second.Button(SDL_CONTROLLER_BUTTON_A, true);
  second.Button(SDL_CONTROLLER_BUTTON_B, true);
  Pump();
  EXPECT_EQ(HeldCodes(), (std::vector<int32_t>{VK_Z_CODE, VK_X_CODE}));
  second.Detach();
  Pump();
  EXPECT_EQ(HeldCodes(), std::vector<int32_t>{VK_Z_CODE}) << "the first pad still holds A";
  pad.Detach();
  Pump();
  EXPECT_TRUE(HeldCodes().empty());
  EXPECT_FALSE(GamepadConnected()) << "the pause hints name no buttons then";

  // A removal that comes without the releases of its held buttons lets go all the same.
  pad.Attach();
  Pump();
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  Pump();
  ASSERT_EQ(HeldCodes(), std::vector<int32_t>{VK_DOWN_CODE});
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  removed.cdevice.which = SDL_JoystickInstanceID(pad.joystick);
  GamepadHandleEvent(removed);
  EXPECT_TRUE(HeldCodes().empty());
  pad.Detach();
  Pump();

  // Plugged in again while running: it drives the keys at once.
  pad.Attach();
  Pump();
  pad.Button(SDL_CONTROLLER_BUTTON_BACK, true);
  Pump();
  EXPECT_EQ(HeldCodes(), std::vector<int32_t>{VK_ESCAPE_CODE});
}

TEST_F(GamepadTest, AControllerPluggedInBeforeStartupIsOpened) {
  GamepadShutdown();
  pad.Attach();
  GamepadStartup();
  // Even when the main loop never passes on the controller's "added" announcement.
  SDL_PumpEvents();
  SDL_FlushEvent(SDL_CONTROLLERDEVICEADDED);
  pad.Button(SDL_CONTROLLER_BUTTON_B, true);
  Pump();
  EXPECT_EQ(HeldCodes(), std::vector<int32_t>{VK_X_CODE});
  // Shutting down lets go of everything it held.
  GamepadShutdown();
  EXPECT_TRUE(HeldCodes().empty());
  GamepadStartup();
}

// A whole game from the controller: A on the title starts ENDLESS, the D-pad moves the
// cursor, A turns the four cells under it, Start abandons the game.
class GamepadGameTest : public GamepadTest {
 protected:
  void SetUp() override {
    GamepadTest::SetUp();
    ResetProgram();
    RandomSeed(7);
    fakes::UseFakeClock();
    fakes::RecordSounds();
  }
  void TearDown() override {
    SetSoundSink(nullptr);
    SetClock(nullptr, nullptr);
    GamepadTest::TearDown();
  }
  // One frame with the button held, then one with it up, as a quick tap spans frames.
  void Tap(SDL_GameControllerButton b) {
    pad.Button(b, true);
    Pump();
    RunToPacePoint();
    pad.Button(b, false);
    Pump();
    RunToPacePoint();
  }
  bool Sent(const char* command) {
    for (const auto& c : fakes::SoundLog())
      if (c == command) return true;
    return false;
  }
};

TEST_F(GamepadGameTest, CursorMovesAndPanelsTurn) {
  pad.Attach();
  Pump();
  RunToPacePoint();  // the title
  ASSERT_EQ(Game.screenPhase, 0);
  Tap(SDL_CONTROLLER_BUTTON_A);
  ASSERT_EQ(Game.screenPhase, 1) << "A on the title starts the selected mode";
  ASSERT_EQ(Game.resultsCounter, 0);

  const int32_t x0 = TheField.cursorX, y0 = TheField.cursorY;
  Tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  EXPECT_EQ(TheField.cursorX, x0 + 1);
  Tap(SDL_CONTROLLER_BUTTON_DPAD_UP);
  EXPECT_EQ(TheField.cursorY, y0 - 1);
  // The stick, pushed and let back, moves one cell too.
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
  Pump();
  RunToPacePoint();
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  Pump();
  RunToPacePoint();
  EXPECT_EQ(TheField.cursorX, x0);
  EXPECT_TRUE(Sent("play cm from 0"));

  // Two panels on top, two empty cells below: a half turn puts them on the bottom row.
  const int32_t x = TheField.cursorX, y = TheField.cursorY;
  const int32_t upline = Game.upline;
  TheField.panels[CellIndex(x, y)] = 1;
  TheField.panels[CellIndex(x + 1, y)] = 1;
  TheField.panels[CellIndex(x, y + 1)] = 0;
  TheField.panels[CellIndex(x + 1, y + 1)] = 0;
  fakes::SoundLog().clear();
  Tap(SDL_CONTROLLER_BUTTON_A);
  ASSERT_EQ(Game.upline, upline) << "no row rose in between, the cells are where they were";
  EXPECT_EQ(TheField.panels[CellIndex(x, y)], 0);
  EXPECT_EQ(TheField.panels[CellIndex(x + 1, y)], 0);
  EXPECT_EQ(TheField.panels[CellIndex(x, y + 1)], 1);
  EXPECT_EQ(TheField.panels[CellIndex(x + 1, y + 1)], 1);
  EXPECT_EQ(TheField.rotX, x);
  EXPECT_EQ(TheField.rotY, y);
  EXPECT_TRUE(Sent("play pm from 0"));

  // Held A turns once only, like a held key.
  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  Pump();
  for (int32_t frame = 0; frame < 5; ++frame) RunToPacePoint();
  EXPECT_EQ(TheField.panels[CellIndex(x, y)], 1) << "turned back exactly once";
  EXPECT_EQ(TheField.rotFrames, 5);
  pad.Button(SDL_CONTROLLER_BUTTON_A, false);
  Pump();

  const int32_t frames = Game.frameCount;
  Tap(SDL_CONTROLLER_BUTTON_START);
  EXPECT_TRUE(GamePaused()) << "Start pauses the game";
  EXPECT_EQ(Game.frameCount, frames + 1) << "the frame that saw Start ran, the next stood still";
  Tap(SDL_CONTROLLER_BUTTON_START);
  EXPECT_FALSE(GamePaused()) << "and Start again resumes it";
  EXPECT_EQ(Game.frameCount, frames + 2);
  Tap(SDL_CONTROLLER_BUTTON_BACK);
  EXPECT_EQ(Game.screenPhase, 0) << "Back abandons the game";
}

// The controller alone on the options: Back opens them, the D-pad goes down to LANGUAGE
// and changes it through the language door, B closes them.
const char* const PAD_LANGUAGES[] = {"en", "ja"};
std::vector<std::string> padChoices;
bool RecordPadChoice(const char* code) {
  padChoices.emplace_back(code != nullptr ? code : "auto");
  return true;
}

TEST_F(GamepadGameTest, TheDPadReachesTheLanguageRowAndChangesIt) {
  TheSettings = DefaultSettings();
  SetLanguageDoor([] { return 2; }, [](int32_t i) { return PAD_LANGUAGES[i]; }, RecordPadChoice);
  padChoices.clear();
  pad.Attach();
  Pump();
  RunToPacePoint();  // the title
  Tap(SDL_CONTROLLER_BUTTON_BACK);
  ASSERT_TRUE(OptionsMenu.open) << "Back on the title opens the options";
  while (OptionsMenu.row != OPTION_LANGUAGE && OptionsMenu.row < OPTION_ROWS - 1)
    Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  ASSERT_EQ(OptionsMenu.row, OPTION_LANGUAGE);
  Tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  EXPECT_STREQ(TheSettings.language, "en");
  Tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  EXPECT_STREQ(TheSettings.language, "ja");
  Tap(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  EXPECT_EQ(padChoices, (std::vector<std::string>{"en", "ja", "en"}));
  Tap(SDL_CONTROLLER_BUTTON_B);
  EXPECT_FALSE(OptionsMenu.open);
  SetLanguageDoor(nullptr, nullptr, nullptr);
  TheSettings = DefaultSettings();
}

}  // namespace

// The player's bindings, as the game reads its keys: an action's code follows the keys and
// the button bound to it, and only those; every button still holds its own code; Y makes
// rings vanish only while no action has it.
class BindingsTest : public GamepadTest {
 protected:
  void SetUp() override {
    GamepadTest::SetUp();
    TheSettings = DefaultSettings();
    SetKeySource(BoundKeyDown);
  }
  void TearDown() override {
    TheSettings = DefaultSettings();
    GamepadTest::TearDown();
  }
  void Rebind() {
    GamepadRebound();
    Pump();
  }
};

TEST_F(BindingsTest, AnActionFollowsItsBoundKeysAndButtonOnly) {
  pad.Attach();
  Pump();
  TheSettings.actions[ACTION_TURN] = ActionKeys{{'A', 0x20}, PAD_RB};
  TheSettings.actions[ACTION_RAISE].button = PAD_Y;
  Rebind();
  struct Case {
    const char* what;
    int32_t key;                      // a keyboard key held, or NO_KEY
    SDL_GameControllerButton button;  // a button held, or SDL_CONTROLLER_BUTTON_INVALID
    std::vector<int32_t> held;        // the action codes down
    int32_t own;                      // a code of its own that is down too, or NO_KEY
  };
  const Case cases[] = {
      {"A", 'A', SDL_CONTROLLER_BUTTON_INVALID, {VK_Z_CODE}, 'A'},
      {"Space", 0x20, SDL_CONTROLLER_BUTTON_INVALID, {VK_Z_CODE}, 0x20},
      {"Z, no longer bound", 'Z', SDL_CONTROLLER_BUTTON_INVALID, {}, NO_KEY},
      {"X still raises", 'X', SDL_CONTROLLER_BUTTON_INVALID, {VK_X_CODE}, NO_KEY},
      {"P pauses by both codes", 'P', SDL_CONTROLLER_BUTTON_INVALID, {VK_PAUSE_CODE}, 0x50},
      {"RB", NO_KEY, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, {VK_Z_CODE}, PAD_RB},
      {"A button, no longer bound", NO_KEY, SDL_CONTROLLER_BUTTON_A, {}, PAD_A},
      {"Y now raises, no vanish (and still F1 and Delete)",
       NO_KEY,
       SDL_CONTROLLER_BUTTON_Y,
       {VK_DELETE_CODE, VK_X_CODE, VK_F1_CODE},
       PAD_Y},
      {"Back still abandons", NO_KEY, SDL_CONTROLLER_BUTTON_BACK, {VK_ESCAPE_CODE}, PAD_BACK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.key != NO_KEY) SetVirtualKey(c.key, KEY_SOURCE_KEYBOARD, true);
    if (c.button != SDL_CONTROLLER_BUTTON_INVALID) pad.Button(c.button, true);
    Pump();
    EXPECT_EQ(HeldCodes(), c.held);
    if (c.own != NO_KEY) {
      EXPECT_EQ(KeyIsDown(c.own), 1);
    }
    if (c.key != NO_KEY) SetVirtualKey(c.key, KEY_SOURCE_KEYBOARD, false);
    if (c.button != SDL_CONTROLLER_BUTTON_INVALID) pad.Button(c.button, false);
    Pump();
    EXPECT_TRUE(HeldCodes().empty());
  }
  // A button held while its binding changes lets go of the old action and holds the new.
  pad.Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
  Pump();
  TheSettings.actions[ACTION_TURN].button = PAD_A;
  TheSettings.actions[ACTION_VANISH].button = PAD_RB;
  Rebind();
  EXPECT_EQ(HeldCodes(), std::vector<int32_t>{VK_C_CODE});
}

// A game played with the bound keys: the new key turns the panels and the old one does not.
TEST_F(BindingsTest, ABoundKeyActsInAGame) {
  ResetProgram();
  RandomSeed(7);
  fakes::UseFakeClock();
  fakes::RecordSounds();
  TheSettings.actions[ACTION_TURN] = ActionKeys{{'A', NO_KEY}, PAD_A};
  auto tap = [](int32_t key) {
    SetVirtualKey(key, KEY_SOURCE_KEYBOARD, true);
    RunToPacePoint();
    SetVirtualKey(key, KEY_SOURCE_KEYBOARD, false);
    RunToPacePoint();
  };
  RunToPacePoint();
  tap('Z');
  EXPECT_EQ(Game.screenPhase, 0) << "Z no longer starts a game";
  tap('A');
  ASSERT_EQ(Game.screenPhase, 1) << "A starts it";
  for (int32_t key : {int32_t{'Z'}, int32_t{'A'}}) {
    fakes::SoundLog().clear();
    tap(key);
    int32_t turns = 0;
    for (const auto& s : fakes::SoundLog()) turns += s == "play pm from 0" ? 1 : 0;
    EXPECT_EQ(turns, key == 'A' ? 1 : 0) << static_cast<char>(key);
  }
  SetSoundSink(nullptr);
  SetClock(nullptr, nullptr);
}
