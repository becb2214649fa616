// Key events to virtual-key codes: the keys the game reads, letters by keycode, the
// side-neutral modifiers, and keyboard and pad holding the same key together.
#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "ports/ports.h"
#include "platform/virtual_keys.h"

namespace {

void Key(SDL_Keycode key, bool down) {
  SDL_KeyboardEvent e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.keysym.sym = key;
  HandleKeyEvent(e);
}

class Keys : public ::testing::Test {
 protected:
  void SetUp() override {
    ReleaseVirtualKeys(KEY_SOURCE_KEYBOARD);
    ReleaseVirtualKeys(KEY_SOURCE_PAD);
    SetKeySource(VirtualKeyDown);
  }
  void TearDown() override { SetKeySource(nullptr); }
};

TEST_F(Keys, TheGamesKeysReachKeyIsDownUnderTheirCodes) {
  struct Case {
    SDL_Keycode key;
    int32_t code;
  };
  const Case cases[] = {{SDLK_LEFT, VK_LEFT_CODE}, {SDLK_UP, VK_UP_CODE},
                        {SDLK_RIGHT, VK_RIGHT_CODE}, {SDLK_DOWN, VK_DOWN_CODE},
                        {SDLK_z, VK_Z_CODE},       {SDLK_x, VK_X_CODE},
                        {SDLK_c, VK_C_CODE},       {SDLK_ESCAPE, VK_ESCAPE_CODE},
                        {SDLK_a, 'A'},             {SDLK_0, '0'},
                        {SDLK_9, '9'},             {SDLK_RETURN, 0x0D},
                        {SDLK_SPACE, 0x20},        {SDLK_F1, 0x70},
                        {SDLK_KP_5, 0x65}};
  for (const Case& k : cases) {
    Key(k.key, true);
    for (int32_t code = 0; code < 255; ++code)
      ASSERT_EQ(KeyIsDown(code), code == k.code ? 1 : 0) << "key " << k.key << " code " << code;
    Key(k.key, false);
    EXPECT_EQ(KeyIsDown(k.code), 0) << "key " << k.key;
  }
}

TEST_F(Keys, ShiftIsDownWhileEitherShiftKeyIs) {
  Key(SDLK_LSHIFT, true);
  Key(SDLK_RSHIFT, true);
  Key(SDLK_LSHIFT, false);
  EXPECT_EQ(KeyIsDown(0x10), 1);
  EXPECT_EQ(KeyIsDown(0xA0), 0);
  EXPECT_EQ(KeyIsDown(0xA1), 1);
  Key(SDLK_RSHIFT, false);
  EXPECT_EQ(KeyIsDown(0x10), 0);
}

TEST_F(Keys, KeyboardAndPadHoldAKeyTogether) {
  Key(SDLK_z, true);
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
  SetVirtualKey(VK_Z_CODE, KEY_SOURCES, true);
  for (int32_t code = 0; code < 255; ++code) ASSERT_EQ(KeyIsDown(code), 0);
}

}  // namespace
