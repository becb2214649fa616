// A text layer that draws nothing and records every run it is handed, and a fixture
// that puts the game state back to program start around each screen test.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "draw/text.h"
#include "field/field.h"
#include "field/popups.h"
#include "field/rising.h"
#include "game/game_state.h"
#include "modes/records.h"
#include "ports/pixels.h"
#include "program/program.h"
#include "support/fakes.h"

// Colours compare and print channel by channel (found by lookup on Colour).
inline bool operator==(Colour a, Colour b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
inline std::ostream& operator<<(std::ostream& os, Colour c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

namespace screens_test {

struct TextCall {
  std::string text;  // the bytes handed over
  int32_t x, y;      // top-left of the first cell
  int32_t height;    // cell height
  int32_t advance;   // pixels a character
  int32_t bold, underline, opaque, wordBreak;
  int32_t clipLeft, clipTop, clipRight, clipBottom;
  Colour colour;
  int32_t utf8;  // 1 = a text in the player's language (UTF-8)
};

inline std::vector<TextCall>& Runs() {
  static std::vector<TextCall> runs;
  return runs;
}
inline void RecordRun(Surface&, const TextRun& r) {
  Runs().push_back(TextCall{r.text, r.x, r.y, r.height, r.advance, r.bold, r.underline, r.opaque,
                            r.wordBreak, r.clipLeft, r.clipTop, r.clipRight, r.clipBottom, r.colour,
                            r.utf8});
}
// The one run with this text; fails the test when there is none or more than one.
inline const TextCall* Find(const std::string& text) {
  const TextCall* found = nullptr;
  int32_t count = 0;
  for (const TextCall& r : Runs())
    if (r.text == text) {
      found = &r;
      ++count;
    }
  EXPECT_EQ(count, 1) << "runs with text \"" << text << "\"";
  return count == 1 ? found : nullptr;
}
inline int32_t Count(const std::string& text) {
  int32_t count = 0;
  for (const TextCall& r : Runs()) count += r.text == text ? 1 : 0;
  return count;
}

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgram();
    Runs().clear();
    SetTextLayer(RecordRun);
    fakes::RecordSounds();
    surface = Surface{pixels.data(), SCREEN_WIDTH, SCREEN_HEIGHT};
  }
  void TearDown() override {
    SetTextLayer(nullptr);
    SetSoundSink(nullptr);
    ResetProgram();
  }
  uint32_t Pixel(int32_t x, int32_t y) const { return pixels[y * SCREEN_WIDTH + x]; }

  std::vector<uint32_t> pixels = std::vector<uint32_t>(SCREEN_WIDTH * SCREEN_HEIGHT, 0);
  Surface surface{};
};

}  // namespace screens_test
