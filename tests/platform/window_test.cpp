// The game window in-process under SDL's dummy video driver (its software renderer, a
// 1024 x 768 desktop): every BackBuffer pixel shown as an s x s block of exactly its
// colour, fullscreen centred on black, a present only when the picture changed or the
// window needs one, F11 and Alt+Enter kept from the game, and the hook for a player who
// turned away.
#include "platform/window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/virtual_keys.h"
#include "ports/pixels.h"
#include "ports/ports.h"

namespace {

// The window's whole output as 0x00RRGGBB pixels.
std::vector<uint32_t> ReadOutput(int& width, int& height) {
  SDL_Renderer* renderer = SDL_GetRenderer(MainWindow());
  SDL_GetRendererOutputSize(renderer, &width, &height);
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  EXPECT_EQ(
      SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), width * 4), 0)
      << SDL_GetError();
  for (uint32_t& p : pixels) p &= 0xFFFFFF;
  return pixels;
}

// A picture where neighbouring pixels differ, so any smear or shift shows.
void FillPattern(uint32_t seed) {
  uint32_t x = seed;
  for (int32_t i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i) {
    x = x * 1664525u + 1013904223u;
    BackBuffer.pixels[i] = x >> 8;
  }
}

// The output shows the BackBuffer at (left, top), each pixel a scale x scale block, and
// black everywhere else.
void ExpectShown(int32_t scale, int32_t left, int32_t top) {
  int width = 0, height = 0;
  const std::vector<uint32_t> out = ReadOutput(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const int32_t px = x - left, py = y - top;
      const bool inside =
          px >= 0 && py >= 0 && px < SCREEN_WIDTH * scale && py < SCREEN_HEIGHT * scale;
      const uint32_t want =
          inside ? BackBuffer.pixels[(py / scale) * SCREEN_WIDTH + px / scale] : 0;
      ASSERT_EQ(out[static_cast<size_t>(y) * width + x], want) << x << "," << y;
    }
}

void PushWindowEvent(Uint8 which) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(MainWindow());
  e.window.event = which;
  SDL_PushEvent(&e);
}

void PushKey(SDL_Scancode position, SDL_Keycode key, Uint16 mod, bool down, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat;
  e.key.windowID = SDL_GetWindowID(MainWindow());
  e.key.keysym.scancode = position;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  SDL_PushEvent(&e);
}

int awayCalls = 0;
void CountAway() { ++awayCalls; }

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ReleaseVirtualKeys(KEY_SOURCE_KEYBOARD);
    SetKeySource(VirtualKeyDown);
  }
  void TearDown() override {
    SetWindowAwayHook(nullptr);
    SetKeySource(nullptr);
    WindowShutdown();
  }
  void Start(int32_t scale, bool fullscreen = false) {
    ASSERT_TRUE(WindowStartup(scale, fullscreen)) << SDL_GetError();
    PumpEvents();
  }
};

TEST_F(Window, EveryPixelBecomesABlockOfExactlyItsColourAtEachScale) {
  for (int32_t scale : {1, 2, 3}) {
    SCOPED_TRACE(testing::Message() << "scale " << scale);
    Start(scale);
    EXPECT_EQ(WindowScale(), scale);
    int w = 0, h = 0;
    SDL_GetWindowSize(MainWindow(), &w, &h);
    EXPECT_EQ(w, 360 * scale);
    EXPECT_EQ(h, 480 * scale);
    EXPECT_FALSE(SDL_GetWindowFlags(MainWindow()) & SDL_WINDOW_RESIZABLE);
    FillPattern(static_cast<uint32_t>(scale));
    ASSERT_TRUE(PresentBackBuffer());
    ExpectShown(scale, 0, 0);
    WindowShutdown();
  }
}

TEST_F(Window, WithoutAScaleTheWindowFitsTheDesktop) {
  Start(SCALE_AUTOMATIC);  // the dummy desktop is 1024 x 768: scale 1
  EXPECT_EQ(WindowScale(), 1);
  int w = 0, h = 0;
  SDL_GetWindowSize(MainWindow(), &w, &h);
  EXPECT_EQ(w, 360);
  EXPECT_EQ(h, 480);
}

TEST_F(Window, APictureIsPresentedOnlyWhenItChangedOrTheWindowNeedsIt) {
  Start(2);
  FillPattern(7);
  EXPECT_TRUE(PresentBackBuffer());
  EXPECT_FALSE(PresentBackBuffer());  // the same picture again
  EXPECT_FALSE(PresentBackBuffer());
  // One changed pixel anywhere is a new picture: the top row, the bottom row, both, the
  // middle; each shows exactly.
  struct Change {
    int32_t first, second;  // pixel indexes changed, -1 for none
  };
  const Change changes[] = {{5, -1},
                            {SCREEN_WIDTH * SCREEN_HEIGHT - 1, -1},
                            {3, SCREEN_WIDTH * SCREEN_HEIGHT - 4},
                            {SCREEN_WIDTH * 240 + 180, -1}};
  for (const Change& c : changes) {
    for (int32_t i : {c.first, c.second})
      if (i >= 0) BackBuffer.pixels[i] ^= 0x010203;
    EXPECT_TRUE(PresentBackBuffer()) << c.first;
    ExpectShown(2, 0, 0);
    EXPECT_FALSE(PresentBackBuffer()) << c.first;
  }
  // The window lost what it showed, or changed size: the same picture again.
  for (Uint8 which :
       {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_RESIZED}) {
    PushWindowEvent(which);
    PumpEvents();
    EXPECT_TRUE(PresentBackBuffer()) << int{which};
    EXPECT_FALSE(PresentBackBuffer()) << int{which};
  }
  // Other window events do not ask for one.
  PushWindowEvent(SDL_WINDOWEVENT_MOVED);
  PumpEvents();
  EXPECT_FALSE(PresentBackBuffer());
  ExpectShown(2, 0, 0);
}

TEST_F(Window, FullscreenCentresTheLargestWholeScaleOnBlackAndLeavingRestoresTheWindow) {
  Start(1);
  FillPattern(11);
  PresentBackBuffer();
  SetFullscreen(true);
  PumpEvents();
  EXPECT_TRUE(WindowIsFullscreen());
  EXPECT_TRUE(PresentBackBuffer());  // a change of scale presents even the same picture
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(SDL_GetRenderer(MainWindow()), &w, &h);
  ASSERT_EQ(w, 1024);
  ASSERT_EQ(h, 768);
  ExpectShown(1, 332, 144);  // 1024 x 768 holds scale 1 only
  SetFullscreen(false);
  PumpEvents();
  EXPECT_FALSE(WindowIsFullscreen());
  EXPECT_TRUE(PresentBackBuffer());
  SDL_GetWindowSize(MainWindow(), &w, &h);
  EXPECT_EQ(w, 360);
  EXPECT_EQ(h, 480);
  ExpectShown(1, 0, 0);
}

TEST_F(Window, StartingInFullscreenFillsTheDesktop) {
  Start(1, true);
  EXPECT_TRUE(WindowIsFullscreen());
  FillPattern(13);
  EXPECT_TRUE(PresentBackBuffer());
  ExpectShown(1, 332, 144);
  SetFullscreen(false);
  PumpEvents();
  PresentBackBuffer();
  int w = 0, h = 0;
  SDL_GetWindowSize(MainWindow(), &w, &h);
  EXPECT_EQ(w, 360);
  EXPECT_EQ(h, 480);
}

TEST_F(Window, F11AndAltEnterToggleFullscreenAndTheGameNeverSeesThem) {
  Start(1);
  struct Step {
    SDL_Scancode position;
    SDL_Keycode key;
    Uint16 mod;
    Uint8 repeat;
    bool fullscreenAfter;  // once the key went down (and up again)
  };
  const Step steps[] = {
      {SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, 0, true},
      {SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, 1, true},  // held: no repeated toggles
      {SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, 0, false},
      {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, 0, true},
      {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT, 0, false},
  };
  for (const Step& s : steps) {
    PushKey(s.position, s.key, s.mod, true, s.repeat);
    PumpEvents();
    EXPECT_EQ(WindowIsFullscreen(), s.fullscreenAfter) << s.key << " repeat " << int{s.repeat};
    for (int32_t code = 0; code < 255; ++code) ASSERT_EQ(KeyIsDown(code), 0) << code;
    PushKey(s.position, s.key, s.mod, false);
    PumpEvents();
  }
  // Enter without Alt is a key of the game's.
  PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, true);
  PumpEvents();
  EXPECT_FALSE(WindowIsFullscreen());
  EXPECT_EQ(KeyIsDown(0x0D), 1);
  PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, false);
  PumpEvents();
  EXPECT_EQ(KeyIsDown(0x0D), 0);
}

TEST_F(Window, LosingTheFocusOrMinimisingCallsTheAwayHook) {
  Start(1);
  awayCalls = 0;
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PumpEvents();  // no hook yet: nothing happens
  EXPECT_EQ(awayCalls, 0);
  SetWindowAwayHook(CountAway);
  for (Uint8 which : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED,
                      SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_EXPOSED})
    PushWindowEvent(which);
  PumpEvents();
  EXPECT_EQ(awayCalls, 2);
}

}  // namespace
