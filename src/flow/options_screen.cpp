// The options' frames: the arrows (or the D-pad) choose a row and change its value, Z (or
// A) acts on it, Escape (or B, or Back) goes back. A slot of the list of keys waits for the
// next key pressed, a keyboard key for a key slot and a controller button for the button
// slot; a key the game keeps or another action has is refused with a word.
#include "flow/options_screen.h"

#include <cstring>

#include "flow/keys.h"
#include "game/settings.h"
#include "ports/ports.h"

namespace {

// A press: the bound action's code as the game reads it, or the key itself as it is, so
// the arrows, Z and Escape always work here whatever the bindings.
bool Pressed(const int32_t* raw, int32_t code) {
  return OptionsMenu.keys.pressed[code] == 1 || raw[code] == 1;
}

struct Moves {
  int32_t up, down, left, right;  // 1 when pressed this frame
  bool act, back;
};

Moves ReadMoves(const int32_t* raw) {
  Moves m{};
  m.up = Pressed(raw, VK_UP_CODE) || raw[PAD_DPAD_UP] ? 1 : 0;
  m.down = Pressed(raw, VK_DOWN_CODE) || raw[PAD_DPAD_DOWN] ? 1 : 0;
  m.left = Pressed(raw, VK_LEFT_CODE) || raw[PAD_DPAD_LEFT] ? 1 : 0;
  m.right = Pressed(raw, VK_RIGHT_CODE) || raw[PAD_DPAD_RIGHT] ? 1 : 0;
  m.act = Pressed(raw, VK_Z_CODE) || raw[PAD_A] == 1 || raw[0x0D] == 1;
  m.back = Pressed(raw, VK_ESCAPE_CODE) || raw[PAD_B] == 1 || raw[PAD_BACK] == 1;
  return m;
}

int32_t Step(int32_t value, int32_t by, int32_t low, int32_t high) {
  const int32_t v = value + by;
  return v < low ? low : v > high ? high : v;
}

void Changed() {
  ApplySettings();
  SendSound("play ppp from 0");
}

// The language after the setting's, by steps of one round "auto" and the offered ones.
void StepLanguage(Settings& s, int32_t by) {
  const int32_t count = OfferedLanguageCount();
  int32_t at = -1;  // "auto"
  for (int32_t i = 0; i < count; ++i)
    if (const char* code = OfferedLanguage(i);
        code != nullptr && std::strcmp(code, s.language) == 0)
      at = i;
  const int32_t next = ((at + 1 + by) % (count + 1) + count + 1) % (count + 1) - 1;
  if (next == at) return;
  const char* code = next >= 0 ? OfferedLanguage(next) : nullptr;
  SetLanguageSetting(s, code, code != nullptr ? static_cast<int32_t>(std::strlen(code)) : 0);
  ApplyLanguageSetting();
  SendSound("play ppp from 0");
}

void OptionsRowFrame(const Moves& m) {
  Settings& s = TheSettings;
  const int32_t before = OptionsMenu.row;
  OptionsMenu.row = (OptionsMenu.row + m.down - m.up + OPTION_ROWS) % OPTION_ROWS;
  if (OptionsMenu.row != before) SendSound("play ppp from 0");
  const int32_t by = m.right - m.left;
  const bool flip = by != 0 || m.act;
  switch (OptionsMenu.row) {
    case OPTION_MUSIC:
    case OPTION_EFFECTS: {
      int32_t& v = OptionsMenu.row == OPTION_MUSIC ? s.musicVolume : s.effectsVolume;
      if (by != 0 && Step(v, by, 0, VOLUME_MAX) != v) {
        v = Step(v, by, 0, VOLUME_MAX);
        Changed();
      }
      break;
    }
    case OPTION_SCALE:
      if (by != 0 && Step(s.windowScale, by, 0, LargestWindowScale()) != s.windowScale) {
        s.windowScale = Step(s.windowScale, by, 0, LargestWindowScale());
        Changed();
      }
      break;
    case OPTION_FULLSCREEN:
    case OPTION_PICTURE:
    case OPTION_REPEAT: {
      int32_t& v = OptionsMenu.row == OPTION_FULLSCREEN ? s.fullscreen
                   : OptionsMenu.row == OPTION_PICTURE  ? s.picture
                                                        : s.keyRepeat;
      if (flip) {
        v = v != 0 ? 0 : 1;
        Changed();
      }
      break;
    }
    case OPTION_REPEAT_DELAY:
      if (by != 0 && Step(s.repeatDelay, by, REPEAT_DELAY_MIN, REPEAT_DELAY_MAX) != s.repeatDelay) {
        s.repeatDelay = Step(s.repeatDelay, by, REPEAT_DELAY_MIN, REPEAT_DELAY_MAX);
        Changed();
      }
      break;
    case OPTION_REPEAT_RATE:
      if (by != 0 && Step(s.repeatRate, by, REPEAT_RATE_MIN, REPEAT_RATE_MAX) != s.repeatRate) {
        s.repeatRate = Step(s.repeatRate, by, REPEAT_RATE_MIN, REPEAT_RATE_MAX);
        Changed();
      }
      break;
    case OPTION_KEYS:
      if (m.act) {
        OptionsMenu.keyList = 1;
        OptionsMenu.keyRow = 0;
        OptionsMenu.keySlot = 0;
        SendSound("play ppp from 0");
      }
      break;
    case OPTION_LANGUAGE:
      if (flip) StepLanguage(s, by != 0 ? by : 1);
      break;
    case OPTION_RESET_ALL:
      if (m.act) {
        s = DefaultSettings();
        ApplyLanguageSetting();
        Changed();
      }
      break;
    default:  // OPTION_BACK
      if (m.act) OptionsMenu.open = 0;
      break;
  }
  if (m.back) OptionsMenu.open = 0;
}

// The first key (or button) that went down this frame, for the slot waited on.
int32_t NewKey(const int32_t* raw, bool button) {
  for (int32_t code = 0; code < KEY_CODES; ++code)
    if (raw[code] == 1 && IsPadCode(code) == button && KeyName(code) != nullptr) return code;
  return NO_KEY;
}

void CaptureFrame(const int32_t* raw) {
  const int32_t action = OptionsMenu.keyRow;
  const bool button = OptionsMenu.keySlot == ACTION_KEYS;
  // Escape gives up waiting for a key, Back for a button.
  if (raw[button ? PAD_BACK : VK_ESCAPE_CODE] == 1) {
    OptionsMenu.capturing = 0;
    return;
  }
  const int32_t code = NewKey(raw, button);
  if (code == NO_KEY) return;
  ActionKeys& keys = TheSettings.actions[action];
  const int32_t other = ActionUsing(TheSettings, code, action);
  const int32_t sibling = button ? NO_KEY : keys.keys[1 - OptionsMenu.keySlot];
  if (KeyReserved(code) || other >= 0 || code == sibling) {
    OptionsMenu.refusedFrames = REFUSAL_FRAMES;
    OptionsMenu.refusedBy = KeyReserved(code) ? -1 : other >= 0 ? other : action;
    OptionsMenu.capturing = 0;
    return;
  }
  if (button) {
    keys.button = code;
  } else {
    keys.keys[OptionsMenu.keySlot] = code;
  }
  OptionsMenu.capturing = 0;
  Changed();
}

void KeyListFrame(const Moves& m, const int32_t* raw) {
  if (OptionsMenu.capturing) {
    CaptureFrame(raw);
    return;
  }
  const int32_t before = OptionsMenu.keyRow * KEY_SLOTS + OptionsMenu.keySlot;
  OptionsMenu.keyRow = (OptionsMenu.keyRow + m.down - m.up + KEY_ROWS) % KEY_ROWS;
  if (OptionsMenu.keyRow < ACTION_COUNT)
    OptionsMenu.keySlot = (OptionsMenu.keySlot + m.right - m.left + KEY_SLOTS) % KEY_SLOTS;
  if (OptionsMenu.keyRow * KEY_SLOTS + OptionsMenu.keySlot != before) SendSound("play ppp from 0");
  // C (or X) empties the chosen slot.
  if (OptionsMenu.keyRow < ACTION_COUNT && (Pressed(raw, VK_C_CODE) || raw[PAD_X] == 1)) {
    ActionKeys& keys = TheSettings.actions[OptionsMenu.keyRow];
    (OptionsMenu.keySlot == ACTION_KEYS ? keys.button : keys.keys[OptionsMenu.keySlot]) = NO_KEY;
    Changed();
  }
  if (m.act) {
    if (OptionsMenu.keyRow < ACTION_COUNT) {
      OptionsMenu.capturing = 1;
      OptionsMenu.refusedFrames = 0;
    } else if (OptionsMenu.keyRow == KEY_ROW_RESET) {
      DefaultKeys(TheSettings);
      Changed();
    } else {
      OptionsMenu.keyList = 0;
    }
  }
  if (m.back) OptionsMenu.keyList = 0;
}

}  // namespace

void OpenOptions() {
  OptionsMenu.open = 1;
  OptionsMenu.keyList = 0;
  OptionsMenu.capturing = 0;
  OptionsMenu.refusedFrames = 0;
  OptionsMenu.row = 0;
  // What is held as the options open (the O) is no new press in them.
  for (int32_t k = 0; k < KEY_CODES; ++k) OptionsMenu.rawDown[k] = RawKeyIsDown(k);
  SendSound("play ppp from 0");
}

bool OptionsFrame() {
  SampleKeys(OptionsMenu.keys);
  int32_t raw[KEY_CODES];
  for (int32_t k = 0; k < KEY_CODES; ++k) {
    const int32_t down = RawKeyIsDown(k);
    raw[k] = down == 1 && OptionsMenu.rawDown[k] == 0 ? 1 : 0;
    OptionsMenu.rawDown[k] = down;
  }
  if (OptionsMenu.refusedFrames > 0) OptionsMenu.refusedFrames -= 1;
  const Moves m = ReadMoves(raw);
  if (OptionsMenu.keyList) {
    KeyListFrame(m, raw);
  } else {
    OptionsRowFrame(m);
  }
  if (OptionsMenu.open == 0) SaveSettings();
  return OptionsMenu.open != 0;
}
