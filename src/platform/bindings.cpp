// Bound keys over the virtual keys: an action's code follows the keyboard keys of its
// binding (the keys' own codes stay as they are for everything else) and the controller,
// whose layer already holds the action codes of the buttons bound to them.
#include "platform/bindings.h"

#include "game/settings.h"
#include "platform/virtual_keys.h"

int32_t BoundKeyDown(int32_t code) {
  const int32_t action = ActionOfCode(code);
  if (action < 0) return VirtualKeyDown(code);
  if (VirtualKeyHeldBy(ActionCode(action), KEY_SOURCE_PAD)) return 1;
  for (int32_t key : TheSettings.actions[action].keys)
    if (key != NO_KEY && VirtualKeyHeldBy(key, KEY_SOURCE_KEYBOARD)) return 1;
  return 0;
}
