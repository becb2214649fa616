// The play screen's panel around the field: SCORE, the SPEED / PANEL / LEVEL lines, the
// mode name and clear mark, record, clock, rise count, BRAIN ATTACK's rotation counter,
// the floating score popups over the field, and the label of a paused game.
#include <cstdio>

#include "draw/screens.h"
#include "draw/text.h"
#include "field/field.h"
#include "field/popups.h"
#include "field/rising.h"
#include "flow/play.h"
#include "game/game_state.h"
#include "modes/mode_table.h"
#include "modes/progression.h"
#include "modes/records.h"
#include "modes/vanish.h"

namespace {

constexpr Colour SCORE_COLOUR{96, 160, 240};
constexpr Colour VALUE_LINE_COLOUR{128, 176, 128};
constexpr Colour NAME_COLOUR{160, 144, 144};
constexpr Colour CLEARED_NAME_COLOUR{255, 48, 48};
constexpr Colour CLEAR_MARK_COLOUR{176, 96, 48};
constexpr Colour RECORD_COLOUR{176, 176, 128};
constexpr Colour CLOCK_COLOUR{128, 128, 128};
constexpr Colour UPLINE_COLOUR{192, 128, 128};
constexpr Colour ROTATIONS_COLOUR{64, 64, 240};
constexpr Colour FORMULA_COLOUR{112, 112, 112};
constexpr Colour PRODUCT_COLOUR{144, 112, 80};
constexpr Colour VALUE_COLOUR{208, 160, 16};
constexpr Colour PENALTY_COLOUR{255, 0, 0};
constexpr Colour PAUSE_COLOUR{224, 224, 224};

constexpr int32_t FLASH_FULL = 8000;    // score flash / fade that means full brightness
constexpr int32_t FLASH_CAP = 128;      // the score lines light up at most half-way
constexpr int32_t CLEAR_FADE_END = 50;  // clearCounter where the clear colours settle
constexpr int32_t PAUSE_HEIGHT = 32;    // pixels: the pause label, 16 a character

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The score lines' brightness: the caller's when it darkens the screen, else the flash
// left by the last rings. Past 4000 the amount is capped anyway; cutting there before
// scaling keeps a very large flash from overflowing.
int32_t FlashAmount(int32_t brightness) {
  if (brightness != 0) return brightness;
  const int32_t flash = Clamp(Game.scoreFlash, 0, FLASH_FULL / 2);
  return Clamp((flash * 256) / FLASH_FULL, 0, FLASH_CAP);
}

// A popup's fade as a shade amount 0..768 (three times full white); the texts take a
// third, two thirds or all of it. Any fade past 24000 gives the same white, so cut
// there before scaling and a large fade cannot overflow.
int32_t FadeAmount(int32_t fade) { return (Clamp(fade, 0, 3 * FLASH_FULL) * 256) / FLASH_FULL; }

// The clear colours start almost white on the clear frame and settle by counter 50.
int32_t ClearFade() {
  const int32_t d = Game.clearCounter - CLEAR_FADE_END;
  return (d * d * 256) / 2500;
}

void DrawValueLine(Surface& target, const char* format, int32_t value, int32_t x, int32_t y,
                   Colour colour) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  DrawLabel(target, 12, 2, WEIGHT_NORMAL, UNDERLINED, x, y, BK_OPAQUE, colour, text);
}

void DrawModeName(Surface& target, int32_t b) {
  const Colour colour = Game.clearCounter == 0
                            ? ShadeColour(NAME_COLOUR, b)
                            : ShadeColour(CLEARED_NAME_COLOUR, Clamp(ClearFade() + b, -256, 256));
  DrawLabel(target, 14, 2, WEIGHT_NORMAL, NO_UNDERLINE, 0, 466, BK_OPAQUE, colour,
            ModeTable[Game.mode].name);
}

void DrawClock(Surface& target, int32_t b) {
  const int32_t countDown = ModeTable[Game.mode].timeLimit != 0;
  int32_t s = ClockSeconds(Game.mode, Game.frameCount);
  if (s < 0) s = 0;
  char text[32];
  std::snprintf(text, sizeof text, "%.2d : %.2d  ", s / 60, s % 60);
  // The 3-minute clock whitens as the time runs out: 130 with 180 s left, 256 at 0.
  const int32_t c = b != 0 ? b : (countDown ? 256 - (s * 180) / 256 : 0);
  DrawLabel(target, 16, 2, WEIGHT_NORMAL, NO_UNDERLINE, SCREEN_WIDTH - (TextLength(text) * 16) / 2,
            466, BK_OPAQUE, ShadeColour(CLOCK_COLOUR, c), text);
}

void DrawRotationsLeft(Surface& target, int32_t b) {
  // While the field is gliding up the counter already shows 0.
  const int32_t rising = RiseState.riseFrames >= RiseState.riseCounter;
  const int32_t k = rising ? 0 : ModeTable[Game.mode].rotationsPerRise - Game.rotationsSinceRise;
  char text[32];
  std::snprintf(text, sizeof text, "*%d*", k);
  DrawLabel(target, 20, 2, WEIGHT_BOLD, UNDERLINED, 320, 426, BK_OPAQUE,
            ShadeColour(ROTATIONS_COLOUR, b), text);
}

void DrawPopup(Surface& target, const ScorePopup& p) {
  const int32_t a = p.age, r = p.ringCount, k = p.cornerCount, e = p.enclosedCount;
  const int32_t s = p.size, fade = FadeAmount(p.fade);
  char text[64];
  if (a < 150) {
    // The formula shakes sideways, alternating every frame, while the shake lasts.
    std::snprintf(text, sizeof text, "  {%d - 4} \r\n {%d + 3x%d}", r, k, e);
    const int32_t jitter = (a % 2 != 0) ? p.shake : -p.shake;
    DrawLabel(target, s / 2, 4, WEIGHT_NORMAL, NO_UNDERLINE, p.x + jitter - 5 * ((s / 4) / 2), p.y,
              BK_TRANSPARENT, ShadeColour(FORMULA_COLOUR, Clamp(fade / 3, 0, 256)), text);
  }
  if (a > 25 && a < 175) {
    // The product drifts up one pixel every six frames.
    std::snprintf(text, sizeof text, "[%.2d x %.2d x 10]", r - 4, k + 3 * e);
    DrawLabel(target, s, 4, WEIGHT_NORMAL, NO_UNDERLINE, p.x - 7 * (s / 4), p.y - (a - 25) / 6,
              BK_TRANSPARENT, ShadeColour(PRODUCT_COLOUR, Clamp((2 * fade) / 3, 0, 256)), text);
  }
  if (a > 50 && a < POPUP_LIFE) {
    // The value, centred on the anchor, drifts up one pixel every two frames; small
    // BIGRING chains cost points and say so in red.
    const int32_t v = ChainValue(r, k, e);
    Colour colour;
    if (ChainCostsPoints(Game.mode, v)) {
      std::snprintf(text, sizeof text, "[-%d]", v);
      colour = PENALTY_COLOUR;
    } else {
      std::snprintf(text, sizeof text, "[%d]", v);
      colour = ShadeColour(VALUE_COLOUR, Clamp(fade, 0, 256));
    }
    DrawLabel(target, s, 4, WEIGHT_NORMAL, UNDERLINED, p.x - ((s / 4) * TextLength(text)) / 2,
              p.y - (a - 50) / 2, BK_TRANSPARENT, colour, text);
  }
}

}  // namespace

void DrawScore(Surface& target, int32_t brightness) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6d", Game.score);
  DrawLabel(target, 32, 2, WEIGHT_NORMAL, UNDERLINED, 132, 14, BK_OPAQUE,
            ShadeColour(SCORE_COLOUR, FlashAmount(brightness)), text);
}

void DrawSidePanel(Surface& target, int32_t brightness) {
  const int32_t b = brightness;
  // The value lines stand on black cells so the grid lines do not run through them.
  const Colour lines = ShadeColour(VALUE_LINE_COLOUR, FlashAmount(b));
  DrawValueLine(target, "SPEED : %.3d", Game.speed, 36, 12, lines);
  DrawValueLine(target, "PANEL : %.3d", Game.panel, 36, 36, lines);
  DrawValueLine(target, "LEVEL : %.3d", Game.level, 257, 24, lines);
  DrawModeName(target, b);
  if (Game.clearCounter != 0)  // the clear mark is not darkened on the results screen
    DrawLabel(target, 18, 2, WEIGHT_BOLD, NO_UNDERLINE, 0, 434, BK_OPAQUE,
              ShadeColour(CLEAR_MARK_COLOUR, ClearFade()), "Clear!!");

  char text[32];
  std::snprintf(text, sizeof text, "Rec-%.6d", RecordTable[Game.mode] & RECORD_MASK);
  DrawLabel(target, 14, 2, WEIGHT_NORMAL, NO_UNDERLINE, 0, 452, BK_OPAQUE,
            ShadeColour(RECORD_COLOUR, b), text);
  DrawClock(target, b);
  std::snprintf(text, sizeof text, "---%.4d  ", Game.upline);
  DrawLabel(target, 16, 2, WEIGHT_NORMAL, UNDERLINED, SCREEN_WIDTH - (TextLength(text) * 16) / 2,
            446, BK_OPAQUE, ShadeColour(UPLINE_COLOUR, b), text);
  if (ModeTable[Game.mode].rotationsPerRise != 0) DrawRotationsLeft(target, b);
}

void DrawScorePopups(Surface& target) {
  for (const ScorePopup& p : ScorePopups)
    if (p.age != 0) DrawPopup(target, p);
}

void DrawPauseLabel(Surface& target) {
  const char* text = "PAUSE";
  const int32_t width = TextLength(text) * (PAUSE_HEIGHT / 2);
  const int32_t x = FIELD_LEFT_X + (FIELD_RIGHT_X - FIELD_LEFT_X - width) / 2;
  const int32_t y = FIELD_TOP_Y + (CELL_PIXELS * ACTIVE_ROWS - PAUSE_HEIGHT) / 2;
  DrawLabel(target, PAUSE_HEIGHT, 2, WEIGHT_BOLD, NO_UNDERLINE, x, y, BK_OPAQUE, PAUSE_COLOUR,
            text);
}
