// Virtual-key down state as one bit per source, so keyboard and pad can be used
// together: releasing a key on one never lifts it while the other still holds it.
#include "platform/virtual_keys.h"

namespace {
uint8_t heldBy[256];  // per virtual-key code, bit s = held by source s
}

void SetVirtualKey(int32_t code, int32_t source, bool down) {
  if (code < 0 || code > 254 || source < 0 || source >= KEY_SOURCES) return;
  const uint8_t bit = static_cast<uint8_t>(1u << source);
  heldBy[code] = static_cast<uint8_t>(down ? heldBy[code] | bit : heldBy[code] & ~bit);
}

void ReleaseVirtualKeys(int32_t source) {
  for (int32_t code = 0; code < 256; ++code) SetVirtualKey(code, source, false);
}

void ReleaseAllVirtualKeys() {
  for (uint8_t& held : heldBy) held = 0;
}

int32_t VirtualKeyDown(int32_t code) {
  if (code < 0 || code > 254) return 0;
  return heldBy[code] != 0 ? 1 : 0;
}

bool VirtualKeyHeldBy(int32_t code, int32_t source) {
  if (code < 0 || code > 254 || source < 0 || source >= KEY_SOURCES) return false;
  return (heldBy[code] & (1u << source)) != 0;
}
