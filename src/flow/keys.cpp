// Keyboard sampling: one snapshot of every key code per frame, turned into the presses
// of this frame against the one previous state that all three phases share.
#include "flow/keys.h"

#include "ports/ports.h"

void SampleKeys(int32_t* current, int32_t* pressed) {
  for (int32_t k = 0; k < KEY_CODES; ++k) current[k] = KeyIsDown(k) != 0 ? 1 : 0;
  // The previous state is shared, so a key held across a change of phase is not a
  // new press in the next phase.
  for (int32_t k = 0; k < KEY_CODES; ++k) {
    pressed[k] = (current[k] == 1 && PreviousKeys[k] == 0) ? 1 : 0;
    PreviousKeys[k] = current[k];
  }
}
