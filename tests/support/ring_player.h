// A scripted player of whole games, for the replay corpus and the tests that need real
// play: each decision it looks for the half turn that closes the most valuable ring
// (trying each turn on a copy of the field with the game's own ring detection), walks the
// cursor there one cell at a time and turns; with no ring in reach it turns panels near the
// top of the stack to make new shapes; it raises rows while the field is low. It only
// presses keys: the game it plays is the game's own, so a recording of it plays back.
#pragma once
#include <cstdint>
#include <vector>

#include "field/field.h"
#include "field/rings.h"
#include "game/game_state.h"
#include "modes/vanish.h"
#include "ports/ports.h"
#include "support/random_keys.h"

namespace players {

struct PlayerStyle {
  int32_t lowRows = 6;     // raise rows ('X') while the top this many rows are empty
  int32_t raiseOneIn = 6;  // ...at one decision in this many
  bool keepChains = true;  // never press 'C': let rings found during a wait join the chain
  int32_t lookahead = 0;  // decisions with no ring in reach that try two turns, one in n (0: never)
  int32_t readyRings = 1;  // rings one turn away before the first is closed (more: chains)
  int32_t restFrames = 1;  // frames without a key after each decision
};

class RingPlayer {
 public:
  explicit RingPlayer(uint32_t seed, PlayerStyle style = PlayerStyle{})
      : dice_{seed}, style_(style) {}

  // The keys to hold in the next play frame; every decision is followed by at least one
  // frame without keys, so each of its keys is a new press.
  std::vector<int32_t> Keys() {
    if (rest_ > 0) {
      --rest_;
      return {};
    }
    rest_ = style_.restFrames;
    return Decide();
  }

  int32_t ringsClosed() const { return rings_; }

 private:
  struct Target {
    int32_t x = -1, y = -1;  // cursor cell of the turn
    int32_t value = 0;       // the chain value it would leave waiting
  };

  static void Turn(Field& f, int32_t x, int32_t y) {
    auto swap = [&f](int32_t a, int32_t b) {
      const int32_t held = f.panels[a];
      f.panels[a] = f.panels[b];
      f.panels[b] = held;
    };
    swap(CellIndex(x, y), CellIndex(x + 1, y + 1));
    swap(CellIndex(x + 1, y), CellIndex(x, y + 1));
  }

  // The chain value waiting after a turn at (x, y), tried on the live field and undone.
  static int32_t TryTurn(int32_t x, int32_t y) {
    const Field saved = TheField;
    int32_t chain = Game.chainCount;
    Turn(TheField, x, y);
    int32_t value = 0;
    if (DetectRings(chain) > 0) {
      CountPendingChain();
      value = ChainValue(TheField.ringCount, TheField.cornerCount, TheField.enclosedCount);
      if (value <= 0) value = 1;  // a ring, however small (BIGRING may take points for it)
    }
    TheField = saved;
    return value;
  }

  static Target BestTurn() {
    Target best;
    for (int32_t x = 0; x < FIELD_COLUMNS - 1; ++x)
      for (int32_t y = 0; y < ACTIVE_ROWS - 1; ++y) {
        const int32_t v = TryTurn(x, y);
        if (v > best.value) best = Target{x, y, v};
      }
    return best;
  }

  // A turn that makes a ring possible with a second one: the first turn of the best pair.
  Target BestPair() {
    Target best;
    for (int32_t x = 0; x < FIELD_COLUMNS - 1; ++x)
      for (int32_t y = 0; y < ACTIVE_ROWS - 1; ++y) {
        if (!Mixed(x, y)) continue;
        const Field saved = TheField;
        Turn(TheField, x, y);
        const Target second = BestTurn();
        TheField = saved;
        if (second.value > best.value) best = Target{x, y, second.value};
      }
    return best;
  }

  // How many turns would each close a ring now.
  static int32_t ReadyCount() {
    int32_t n = 0;
    for (int32_t x = 0; x < FIELD_COLUMNS - 1; ++x)
      for (int32_t y = 0; y < ACTIVE_ROWS - 1; ++y)
        if (Mixed(x, y) && TryTurn(x, y) > 0) ++n;
    return n;
  }

  // The turn that leaves the most rings one turn away, when it leaves more than now.
  static Target BestSetup(int32_t ready) {
    Target best;
    int32_t most = ready;
    for (int32_t x = 0; x < FIELD_COLUMNS - 1; ++x)
      for (int32_t y = 0; y < ACTIVE_ROWS - 1; ++y) {
        if (!Mixed(x, y) || TryTurn(x, y) > 0) continue;  // not one that fires a ring
        const Field saved = TheField;
        Turn(TheField, x, y);
        const int32_t n = ReadyCount();
        TheField = saved;
        if (n > most) {
          most = n;
          best = Target{x, y, 0};
        }
      }
    return best;
  }

  static bool Mixed(int32_t x, int32_t y) {
    const int32_t* p = TheField.panels;
    const int32_t n = p[CellIndex(x, y)] + p[CellIndex(x + 1, y)] + p[CellIndex(x, y + 1)] +
                      p[CellIndex(x + 1, y + 1)];
    return n == 1 || n == 2 || n == 3;
  }

  static int32_t TopRow() {
    for (int32_t r = 0; r < ACTIVE_ROWS; ++r)
      for (int32_t c = 0; c < FIELD_COLUMNS; ++c)
        if (TheField.panels[CellIndex(c, r)] != 0 || TheField.marks[CellIndex(c, r)] != 0) return r;
    return ACTIVE_ROWS;
  }

  // A turn just inside the top of the stack, where panels can still be shaped; never
  // above it, as panels do not fall and a turn there would only build a tower.
  Target Wander() {
    const int32_t top = TopRow();
    for (int32_t tries = 0; tries < 40; ++tries) {
      const int32_t x = static_cast<int32_t>(dice_.Roll() % (FIELD_COLUMNS - 1));
      int32_t y = top + static_cast<int32_t>(dice_.Roll() % 4);
      if (y > ACTIVE_ROWS - 2) y = ACTIVE_ROWS - 2;
      if (Mixed(x, y)) return Target{x, y, 0};
    }
    return Target{TheField.cursorX, TheField.cursorY, 0};
  }

  // One step toward the target, or the turn once there.
  std::vector<int32_t> StepTo(const Target& t) {
    std::vector<int32_t> keys;
    if (t.x > TheField.cursorX) keys.push_back(VK_RIGHT_CODE);
    if (t.x < TheField.cursorX) keys.push_back(VK_LEFT_CODE);
    if (t.y > TheField.cursorY) keys.push_back(VK_DOWN_CODE);
    if (t.y < TheField.cursorY) keys.push_back(VK_UP_CODE);
    if (keys.empty()) {
      keys.push_back(VK_Z_CODE);
      if (t.value > 0) ++rings_;
      wander_ = Target{};
    }
    return keys;
  }

  std::vector<int32_t> Decide() {
    const bool waiting = Game.vanishWait < VANISH_WAIT;
    std::vector<int32_t> keys;
    Target ring = BestTurn();
    // Rings held back while the field is safe, until enough of them wait to go in a chain.
    if (ring.value > 0 && !waiting && style_.readyRings > 1 && TopRow() > 4) {
      const int32_t ready = ReadyCount();
      if (ready < style_.readyRings) {
        if (setup_.x < 0) setup_ = BestSetup(ready);
        if (setup_.x >= 0) {
          keys = StepTo(setup_);
          if (keys.size() == 1 && keys[0] == VK_Z_CODE) setup_ = Target{};
          return keys;
        }
      }
    }
    setup_ = Target{};
    if (ring.value > 0) {
      keys = StepTo(ring);
    } else {
      if (wander_.x < 0 && style_.lookahead > 0 &&
          dice_.OneIn(static_cast<uint32_t>(style_.lookahead)))
        wander_ = BestPair();
      if (wander_.x < 0 || wander_.value == 0) {
        if (wander_.x < 0) wander_ = Wander();
      }
      keys = StepTo(wander_);
    }
    if (!waiting && TopRow() >= style_.lowRows &&
        dice_.OneIn(static_cast<uint32_t>(style_.raiseOneIn)))
      keys.push_back(VK_X_CODE);
    if (!style_.keepChains && waiting && ring.value == 0) keys.push_back(VK_C_CODE);
    return keys;
  }

  fakes::KeyDice dice_;
  PlayerStyle style_;
  Target wander_;
  Target setup_;      // a turn that readies another ring
  int32_t rest_ = 0;  // frames left without a key
  int32_t rings_ = 0;
};

}  // namespace players
