// The rise of the field: SPEED to the time between pushes, the pause and the rise
// animation counted per frame, the push itself, and the row generator whose six-row
// blocks follow the PANEL value.
#include "field/rising.h"

#include "field/field.h"
#include "game/game_state.h"
#include "ports/ports.h"

namespace {

constexpr int32_t NEVER = 16777215;        // 1/64 frame: no rise outside SPEED 1..200
constexpr int32_t TICKS_PER_FRAME = 64;    // the pause counts 1/64 frame
constexpr int32_t RISE_ANIMATION = 20;     // frames of the rise animation at most
constexpr int32_t CURVE_SCALE = 49152000;  // divided by the curve value: 1/64 frame
constexpr int32_t CURVE_POINTS = 8;
constexpr int32_t CURVE_SPEED[CURVE_POINTS] = {0, 20, 40, 60, 80, 90, 100, 200};
constexpr int32_t CURVE_VALUE[CURVE_POINTS] = {1920, 2560, 3840, 7680, 10240, 12800, 15360, 76800};
constexpr int32_t HALF_ROWS = 3;  // rows of one block half

int32_t Draw(int32_t n) { return RandomNext() % n; }

}  // namespace

int32_t SpeedCurve(int32_t speed) {
  for (int32_t i = 0; i + 1 < CURVE_POINTS; ++i) {
    const int32_t x0 = CURVE_SPEED[i], x1 = CURVE_SPEED[i + 1];
    if (!(x0 < speed && speed <= x1)) continue;  // a table point ends its segment
    const int32_t y0 = CURVE_VALUE[i], y1 = CURVE_VALUE[i + 1];
    const int32_t y = y0 + (y1 - y0) * (speed - x0) / (x1 - x0);
    return y == 0 ? NEVER : CURVE_SCALE / y;
  }
  return NEVER;
}

int32_t BlockFlips(int32_t panel) { return (185 - 15 * ((panel - 1) % 25)) / 50; }

int32_t BlockSwaps(int32_t panel) { return (4000 - 35 * panel) / 100; }

// Opposite checkerboards in the two halves, so rows 2 and 3 are equal.
void LayBasePattern() {
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c)
    for (int32_t r = 0; r < BLOCK_ROWS; ++r) {
      const int32_t even = (c + r) % 2 == 0 ? 1 : 0;
      TheField.block[c * BLOCK_ROWS + r] = r < HALF_ROWS ? even : 1 - even;
    }
}

// Adds (flip > 0) or removes (flip < 0) |flip| panels in each half, upper half first,
// drawing cells until one can change.
void FlipBlockCells(int32_t flip) {
  const int32_t times = flip < 0 ? -flip : flip;
  for (int32_t i = 0; i < times; ++i) {
    for (int32_t half = 0; half < 2; ++half) {
      for (;;) {
        const int32_t c = Draw(FIELD_COLUMNS);
        const int32_t r = half * HALF_ROWS + Draw(HALF_ROWS);
        int32_t& cell = TheField.block[c * BLOCK_ROWS + r];
        if (flip > 0 && cell == 0) {
          cell = 1;
          break;
        }
        if (flip < 0 && cell == 1) {
          cell = 0;
          break;
        }
      }
    }
  }
}

// Exchanges pairs of cells of the same checkerboard colour, possibly across the halves.
void SwapBlockCells(int32_t swaps) {
  for (int32_t i = 0; i < swaps; ++i) {
    const int32_t b = Draw(2);
    const int32_t c1 = Draw(FIELD_COLUMNS);
    const int32_t r1 = (c1 + 2 * Draw(HALF_ROWS) + b) % BLOCK_ROWS;
    const int32_t c2 = Draw(FIELD_COLUMNS);
    const int32_t r2 = (c2 + 2 * Draw(HALF_ROWS) + b) % BLOCK_ROWS;
    int32_t& first = TheField.block[c1 * BLOCK_ROWS + r1];
    int32_t& second = TheField.block[c2 * BLOCK_ROWS + r2];
    const int32_t held = first;
    first = second;
    second = held;
  }
}

void BuildBlock(int32_t panel) {
  LayBasePattern();
  FlipBlockCells(BlockFlips(panel));
  SwapBlockCells(BlockSwaps(panel));
}

void RowGenerator(int32_t panel) {
  if (panel == 0) {  // full rows; the block is kept for later
    for (int32_t& cell : TheField.incoming) cell = 1;
    return;
  }
  if (TheField.nextRow >= BLOCK_ROWS) {
    BuildBlock(panel);
    TheField.nextRow = 0;
  }
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c)
    TheField.incoming[c] = TheField.block[c * BLOCK_ROWS + TheField.nextRow];
  ++TheField.nextRow;
}

void Rise(int32_t force) {
  RiseTimers& t = RiseState;
  t.risePause = SpeedCurve(Game.speed) - RISE_ANIMATION * TICKS_PER_FRAME;
  if (t.risePause >= 0) {
    t.riseFrames = RISE_ANIMATION;
  } else {  // a negative pause shortens the animation instead
    t.riseFrames = t.risePause / TICKS_PER_FRAME + RISE_ANIMATION;
    if (t.riseFrames < 1) t.riseFrames = 1;
  }
  if (force != 0) {
    t.riseWaited = t.risePause;  // the pause ends at once
  } else if (t.riseWaited < t.risePause) {
    t.riseWaited += TICKS_PER_FRAME;
    ++t.riseCounter;
    return;
  }
  if (t.riseCounter > t.riseFrames) {
    t.riseCounter = 0;
    SendSound("play ups from 0");
  }
  if (t.riseCounter != t.riseFrames) {
    ++t.riseCounter;
    return;
  }
  PushRow();
}

// Only panels move: no marks, holes or links exist while the field rises.
void PushRow() {
  Field& f = TheField;
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c) {
    f.overflow[c] = f.panels[CellIndex(c, 0)];
    for (int32_t r = 0; r + 1 < FIELD_ROWS; ++r)
      f.panels[CellIndex(c, r)] = f.panels[CellIndex(c, r + 1)];
    f.panels[CellIndex(c, FIELD_ROWS - 1)] = f.incoming[c];
  }
  RowGenerator(Game.panel);
  f.shadePhase ^= 1;
  Game.rotationsSinceRise = 0;
  if (f.cursorY > 0) --f.cursorY;
  // What the last paused frame waited beyond the pause counts toward the next one.
  RiseState.riseWaited -= RiseState.risePause;
  ++Game.upline;
  ++RiseState.riseCounter;
}
