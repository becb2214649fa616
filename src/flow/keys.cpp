// Keyboard sampling: one snapshot of every key code per frame, turned into the presses
// of this frame against the one previous state that all three phases share.
#include "flow/keys.h"

#include "game/settings.h"
#include "ports/ports.h"

namespace {
constexpr int32_t ARROWS[REPEAT_ARROWS] = {VK_LEFT_CODE, VK_UP_CODE, VK_RIGHT_CODE, VK_DOWN_CODE};
}  // namespace

void SampleKeys(int32_t* current, int32_t* pressed) {
  for (int32_t k = 0; k < KEY_CODES; ++k) current[k] = KeyIsDown(k) != 0 ? 1 : 0;
  // The previous state is shared, so a key held across a change of phase is not a
  // new press in the next phase.
  for (int32_t k = 0; k < KEY_CODES; ++k) {
    pressed[k] = (current[k] == 1 && PreviousKeys[k] == 0) ? 1 : 0;
    PreviousKeys[k] = current[k];
  }
}

void RepeatHeldArrows(KeyState& keys) {
  int32_t* heldFrames = Core.arrowHeld;  // the press counted as the first
  for (int32_t i = 0; i < REPEAT_ARROWS; ++i) {
    const int32_t code = ARROWS[i];
    heldFrames[i] = keys.current[code] == 1 ? heldFrames[i] + 1 : 0;
    if (TheSettings.keyRepeat == 0) continue;
    const int32_t after = heldFrames[i] - 1 - TheSettings.repeatDelay;  // frames past the delay
    if (after >= 0 && after % TheSettings.repeatRate == 0) keys.pressed[code] = 1;
  }
}

void ResetKeyRepeat() {
  for (int32_t& h : Core.arrowHeld) h = 0;
}
