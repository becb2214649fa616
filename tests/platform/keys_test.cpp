// Key events to virtual-key codes: the keys the game reads, the main block by position on
// other layouts, the rest by keycode, the side-neutral modifiers, the fullscreen keys, and
// keyboard and pad holding the same key together.
#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "platform/virtual_keys.h"
#include "ports/ports.h"

namespace {

// The zeroed event leaves the scancode at SDL_SCANCODE_UNKNOWN (0), so there is no position to go
// by and the keycode alone decides the code.
void Key(SDL_Keycode key, bool down) {
  SDL_KeyboardEvent e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.keysym.sym = key;
  HandleKeyEvent(e);
}

// A key at a position (scancode) that the layout gives a keycode.
void PositionKey(SDL_Scancode position, SDL_Keycode key, bool down) {
  SDL_KeyboardEvent e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.keysym.scancode = position;
  e.keysym.sym = key;
  HandleKeyEvent(e);
}

// Held keys and the installed key source outlive a single test, so each test starts from nothing
// held and leaves no source behind.
class Keys : public ::testing::Test {
 protected:
  void SetUp() override {
    ReleaseAllVirtualKeys();  // whatever an earlier test left held, by any source
    // KeyIsDown, which the tests read, gets its answers from this source; the events only change
    // the state behind it.
    SetKeySource(VirtualKeyDown);
  }
  void TearDown() override { SetKeySource(nullptr); }
};

TEST_F(Keys, TheGamesKeysReachKeyIsDownUnderTheirCodes) {
  struct Case {
    SDL_Keycode key;
    int32_t code;
  };
  // Letters show that a keycode is translated, not passed through: SDLK_a is 0x61, yet the code
  // expected is 'A', 0x41.
  const Case cases[] = {{SDLK_LEFT, VK_LEFT_CODE},
                        {SDLK_UP, VK_UP_CODE},
                        {SDLK_RIGHT, VK_RIGHT_CODE},
                        {SDLK_DOWN, VK_DOWN_CODE},
                        {SDLK_z, VK_Z_CODE},
                        {SDLK_x, VK_X_CODE},
                        {SDLK_c, VK_C_CODE},
                        {SDLK_ESCAPE, VK_ESCAPE_CODE},
                        {SDLK_a, 'A'},
                        {SDLK_0, '0'},
                        {SDLK_9, '9'},
                        {SDLK_RETURN, 0x0D},
                        {SDLK_SPACE, 0x20},
                        {SDLK_F1, 0x70},
                        {SDLK_KP_5, 0x65}};
  for (const Case& k : cases) {
    Key(k.key, true);
    // Sweeping the whole range proves that one press sets its own code and no other. A failed
    // ASSERT returns with the key still held, which the release in SetUp clears for the next test.
    for (int32_t code = 0; code < 255; ++code)
      ASSERT_EQ(KeyIsDown(code), code == k.code ? 1 : 0) << "key " << k.key << " code " << code;
    Key(k.key, false);
    EXPECT_EQ(KeyIsDown(k.code), 0) << "key " << k.key;
  }
}

TEST_F(Keys, TheMainBlockIsReadByPositionAndTheRestByKeycode) {
  struct Case {
    const char* layout;  // where such a key is found
    // SDL names a position after the key found there on a US keyboard, so SDL_SCANCODE_W is the
    // same physical key on AZERTY, where it types z. The code expected is then 'W', not the Z
    // code.
    SDL_Scancode position;
    SDL_Keycode key;  // what the layout makes of it
    int32_t code;     // the code the game sees
  };
  // In the Caps Lock row the position lies outside the main block, so the keycode wins and Escape
  // is seen. With an unknown scancode the keycode is the fallback, even for a letter.
  const Case cases[] = {
      {"US", SDL_SCANCODE_Z, SDLK_z, VK_Z_CODE},
      {"US", SDL_SCANCODE_X, SDLK_x, VK_X_CODE},
      {"US", SDL_SCANCODE_C, SDLK_c, VK_C_CODE},
      {"AZERTY", SDL_SCANCODE_Z, SDLK_w, VK_Z_CODE},
      {"AZERTY", SDL_SCANCODE_W, SDLK_z, 'W'},
      {"AZERTY", SDL_SCANCODE_Q, SDLK_a, 'Q'},
      {"AZERTY", SDL_SCANCODE_M, SDLK_COMMA, 'M'},
      {"AZERTY", SDL_SCANCODE_SEMICOLON, SDLK_m, 0xBA},
      {"AZERTY", SDL_SCANCODE_1, SDLK_AMPERSAND, '1'},
      {"AZERTY", SDL_SCANCODE_0, 0xE0, '0'},  // à
      {"QWERTZ", SDL_SCANCODE_Z, SDLK_y, VK_Z_CODE},
      {"QWERTZ", SDL_SCANCODE_Y, SDLK_z, 'Y'},
      {"QWERTZ", SDL_SCANCODE_MINUS, 0xDF, 0xBD},  // ß
      {"QWERTZ", SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, 0xE2},
      {"Dvorak", SDL_SCANCODE_Z, SDLK_SEMICOLON, VK_Z_CODE},
      {"Dvorak", SDL_SCANCODE_X, SDLK_q, VK_X_CODE},
      {"Dvorak", SDL_SCANCODE_C, SDLK_j, VK_C_CODE},
      {"any", SDL_SCANCODE_LEFT, SDLK_LEFT, VK_LEFT_CODE},
      {"any", SDL_SCANCODE_DOWN, SDLK_DOWN, VK_DOWN_CODE},
      {"any", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, VK_ESCAPE_CODE},
      {"any", SDL_SCANCODE_RETURN, SDLK_RETURN, 0x0D},
      {"any", SDL_SCANCODE_SPACE, SDLK_SPACE, 0x20},
      {"Escape on Caps Lock", SDL_SCANCODE_CAPSLOCK, SDLK_ESCAPE, VK_ESCAPE_CODE},
      {"no scancode", SDL_SCANCODE_UNKNOWN, SDLK_z, VK_Z_CODE},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.layout << " position " << k.position);
    PositionKey(k.position, k.key, true);
    for (int32_t code = 0; code < 255; ++code) ASSERT_EQ(KeyIsDown(code), code == k.code ? 1 : 0);
    // The release carries the same position and keycode as the press, so it has to resolve to the
    // same code or the key would stay down.
    PositionKey(k.position, k.key, false);
    EXPECT_EQ(KeyIsDown(k.code), 0);
  }
}

TEST_F(Keys, F11AndAltEnterAreTheFullscreenToggle) {
  struct Case {
    SDL_Keycode key;
    Uint16 mod;
    bool toggle;
  };
  // Either Alt will do and the keypad's Enter counts too, while Enter with Ctrl or alone does not.
  // Shift does not spoil F11, and Alt with another key is no toggle.
  const Case cases[] = {
      {SDLK_F11, KMOD_NONE, true},      {SDLK_F11, KMOD_LSHIFT, true},
      {SDLK_RETURN, KMOD_LALT, true},   {SDLK_RETURN, KMOD_RALT, true},
      {SDLK_KP_ENTER, KMOD_LALT, true}, {SDLK_RETURN, KMOD_NONE, false},
      {SDLK_RETURN, KMOD_LCTRL, false}, {SDLK_z, KMOD_LALT, false},
      {SDLK_F10, KMOD_NONE, false},     {SDLK_ESCAPE, KMOD_LALT, false},
  };
  for (const Case& c : cases) {
    // The event goes only to IsFullscreenToggle, not through HandleKeyEvent, so no key becomes
    // held here.
    SDL_KeyboardEvent e{};
    e.type = SDL_KEYDOWN;
    e.state = SDL_PRESSED;
    e.keysym.sym = c.key;
    e.keysym.mod = c.mod;
    EXPECT_EQ(IsFullscreenToggle(e), c.toggle) << c.key << " mod " << c.mod;
  }
}

TEST_F(Keys, ShiftIsDownWhileEitherShiftKeyIs) {
  Key(SDLK_LSHIFT, true);
  Key(SDLK_RSHIFT, true);
  // Letting go of one side while the other is held is the case that matters: a single shared flag
  // would already drop 0x10 here. The codes of the two sides, 0xA0 and 0xA1, must still tell them
  // apart.
  Key(SDLK_LSHIFT, false);
  EXPECT_EQ(KeyIsDown(0x10), 1);
  EXPECT_EQ(KeyIsDown(0xA0), 0);
  EXPECT_EQ(KeyIsDown(0xA1), 1);
  Key(SDLK_RSHIFT, false);
  EXPECT_EQ(KeyIsDown(0x10), 0);
}

TEST_F(Keys, KeyboardAndPadHoldAKeyTogether) {
  Key(SDLK_z, true);
  // Each source holds the code separately, so the keyboard's release below must not clear the
  // pad's hold; the code reads 0 only after both have let go.
  SetVirtualKey(VK_Z_CODE, KEY_SOURCE_PAD, true);
  Key(SDLK_z, false);
  EXPECT_EQ(KeyIsDown(VK_Z_CODE), 1);  // the pad still holds it
  SetVirtualKey(VK_Z_CODE, KEY_SOURCE_PAD, false);
  EXPECT_EQ(KeyIsDown(VK_Z_CODE), 0);
}

TEST_F(Keys, KeysWithoutACodeAndCodesOutOfRangeAreIgnored) {
  EXPECT_EQ(VirtualKeyOfKeycode(SDLK_VOLUMEUP), -1);
  SetVirtualKey(255, KEY_SOURCE_KEYBOARD, true);
  SetVirtualKey(-1, KEY_SOURCE_KEYBOARD, true);
  // Here the code is valid and the source is not, so the call must be dropped because of its
  // source alone.
  SetVirtualKey(VK_Z_CODE, KEY_SOURCES, true);
  // None of the three calls may leave a trace, not even under a neighbouring code.
  for (int32_t code = 0; code < 255; ++code) ASSERT_EQ(KeyIsDown(code), 0);
}

}  // namespace
