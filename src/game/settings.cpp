// The settings record, its defaults, the names of keys and controller buttons, and the
// settings file's "key = value" text: read line by line (a line it cannot use is told and
// left at its default), written whole in a fixed order.
#include "game/settings.h"

#include <cstdio>
#include <cstring>

#include "ports/ports.h"

namespace {

// One table serves both directions: KeyName goes from code to name, KeyOfName and ButtonOfName
// from name to code, with IsPadCode telling buttons from keys. A name must not contain a comma,
// because ParseKeys splits on it; that is why 0xBC is spelled as a word.
struct NamedCode {
  int32_t code;      // virtual-key code or PAD_* code
  const char* name;  // as the file and the options write it
};
// Keys beyond the letters and digits, as the keyboard layer produces their codes.
constexpr NamedCode KEY_NAMES[] = {
    {0x08, "Backspace"},
    {0x09, "Tab"},
    {0x0D, "Return"},
    {0x13, "Pause"},
    {0x14, "CapsLock"},
    {0x1B, "Escape"},
    {0x20, "Space"},
    {0x21, "PageUp"},
    {0x22, "PageDown"},
    {0x23, "End"},
    {0x24, "Home"},
    {0x25, "Left"},
    {0x26, "Up"},
    {0x27, "Right"},
    {0x28, "Down"},
    {0x2D, "Insert"},
    {0x2E, "Delete"},
    {0x60, "Keypad0"},
    {0x61, "Keypad1"},
    {0x62, "Keypad2"},
    {0x63, "Keypad3"},
    {0x64, "Keypad4"},
    {0x65, "Keypad5"},
    {0x66, "Keypad6"},
    {0x67, "Keypad7"},
    {0x68, "Keypad8"},
    {0x69, "Keypad9"},
    {0x6A, "Keypad*"},
    {0x6B, "Keypad+"},
    {0x6D, "Keypad-"},
    {0x6E, "Keypad."},
    {0x6F, "Keypad/"},
    {0x70, "F1"},
    {0x71, "F2"},
    {0x72, "F3"},
    {0x73, "F4"},
    {0x74, "F5"},
    {0x75, "F6"},
    {0x76, "F7"},
    {0x77, "F8"},
    {0x78, "F9"},
    {0x79, "F10"},
    {0x7A, "F11"},
    {0x7B, "F12"},
    {0xA0, "LeftShift"},
    {0xA1, "RightShift"},
    {0xA2, "LeftCtrl"},
    {0xA3, "RightCtrl"},
    {0xA4, "LeftAlt"},
    {0xA5, "RightAlt"},
    {0xBA, ";"},
    {0xBB, "="},
    {0xBC, "Comma"},
    {0xBD, "-"},
    {0xBE, "."},
    {0xBF, "/"},
    {0xC0, "`"},
    {0xDB, "["},
    {0xDC, "\\"},
    {0xDD, "]"},
    {0xDE, "'"},
    {0xE2, "<"},
    // Controller buttons, by the names SDL's controller mappings use.
    {PAD_A, "a"},
    {PAD_B, "b"},
    {PAD_X, "x"},
    {PAD_Y, "y"},
    {PAD_RB, "rightshoulder"},
    {PAD_LB, "leftshoulder"},
    {PAD_DPAD_UP, "dpup"},
    {PAD_DPAD_DOWN, "dpdown"},
    {PAD_DPAD_LEFT, "dpleft"},
    {PAD_DPAD_RIGHT, "dpright"},
    {PAD_START, "start"},
    {PAD_BACK, "back"},
    {PAD_LS, "leftstick"},
    {PAD_RS, "rightstick"},
};

// KeyName fills a slot when asked. Each code has its own slot, so two returned names stay valid
// side by side, as WriteSettingsText needs for an action with two keys.
char letterNames[36][2];  // "A".."Z", "0".."9"

// The codes an action holds for the game are fixed here; the keys and button that trigger it are
// only defaults, copied into Settings and changed there.
struct ActionRow {
  const char* name;  // shown in the options (source text)
  const char* file;  // the file's key after "keys_" and "button_"
  int32_t code;      // the code it holds for the game
  int32_t second;    // a second code it holds, or NO_KEY
  ActionKeys keys;   // the defaults
};
// The row's position is the action number that indexes Settings::actions too, so the order
// matters. Changing a file word makes ReadLine refuse the lines saved under the old one.
constexpr ActionRow ACTIONS[ACTION_COUNT] = {
    {TR_NOOP("UP"), "up", 0x26, NO_KEY, {{0x26, NO_KEY}, PAD_DPAD_UP}},
    {TR_NOOP("DOWN"), "down", 0x28, NO_KEY, {{0x28, NO_KEY}, PAD_DPAD_DOWN}},
    {TR_NOOP("LEFT"), "left", 0x25, NO_KEY, {{0x25, NO_KEY}, PAD_DPAD_LEFT}},
    {TR_NOOP("RIGHT"), "right", 0x27, NO_KEY, {{0x27, NO_KEY}, PAD_DPAD_RIGHT}},
    {TR_NOOP("TURN"), "turn", 0x5A, NO_KEY, {{0x5A, NO_KEY}, PAD_A}},
    {TR_NOOP("RAISE"), "raise", 0x58, NO_KEY, {{0x58, NO_KEY}, PAD_B}},
    {TR_NOOP("VANISH NOW"), "vanish_now", 0x43, NO_KEY, {{0x43, NO_KEY}, PAD_X}},
    {TR_NOOP("PAUSE"), "pause", 0x13, 0x50, {{0x50, 0x13}, PAD_START}},
    {TR_NOOP("ABANDON"), "abandon", 0x1B, NO_KEY, {{0x1B, NO_KEY}, PAD_BACK}},
};

// Mute, fullscreen, and the title's own letters (help, replays, options, practice, best
// replay, a replay's fast play).
constexpr int32_t RESERVED[] = {'M', 0x7A, 0x70, 'H', 'L', 'O', 'T', 'R', 'F'};

// Settings keeps the repeat times in frames, so reading divides by this and writing multiplies:
// 240 ms is 12 frames.
constexpr int32_t FRAME_MS = 20;  // the settings file counts repeat times in milliseconds

// The text a is not zero-terminated, so its length comes along; comparing lengths first also keeps
// b[i] inside b. Only ASCII letters are folded, whatever the locale: "UP" equals "Up".
bool SameWord(const char* a, int32_t length, const char* b) {
  if (static_cast<int32_t>(std::strlen(b)) != length) return false;
  for (int32_t i = 0; i < length; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool ParseNumber(const char* v, int32_t length, int32_t low, int32_t high, int32_t& out) {
  // Six digits at most keep n within 999999, so the sum cannot overflow. Leading zeros count as
  // digits, and a sign is refused below.
  if (length == 0 || length > 6) return false;
  int32_t n = 0;
  for (int32_t i = 0; i < length; ++i) {
    if (v[i] < '0' || v[i] > '9') return false;
    n = n * 10 + (v[i] - '0');
  }
  if (n < low || n > high) return false;
  // Written only on success, so a refused number leaves the setting as it was.
  out = n;
  return true;
}

bool ParseSwitch(const char* v, int32_t length, int32_t& out) {
  // The comma expression stores the value and then yields true.
  if (SameWord(v, length, "on")) return out = 1, true;
  if (SameWord(v, length, "off")) return out = 0, true;
  return false;
}

// "Up", "Up, W" or "none": the keyboard keys of an action.
bool ParseKeys(const char* v, int32_t length, ActionKeys& keys) {
  // Collected apart from keys, so a list refused halfway changes nothing.
  int32_t found[ACTION_KEYS] = {NO_KEY, NO_KEY};
  if (!SameWord(v, length, "none")) {
    int32_t count = 0, start = 0;
    // Runs one step past the text so that its end closes the last name like a comma. "Up, W"
    // closes at i = 2 with "Up" (0x26) and at i = 5 with "W" (0x57), the space trimmed off.
    for (int32_t i = 0; i <= length; ++i) {
      if (i < length && v[i] != ',') continue;
      int32_t a = start, b = i;
      while (a < b && v[a] == ' ') ++a;
      while (b > a && v[b - 1] == ' ') --b;
      // An empty name finds no key, so "Up," and an empty value are both refused. A third key or
      // the same key twice is refused as well, before found is written past its end.
      const int32_t code = KeyOfName(v + a, b - a);
      if (code == NO_KEY || KeyReserved(code) || count == ACTION_KEYS ||
          (count == 1 && found[0] == code))
        return false;
      found[count++] = code;
      start = i + 1;
    }
  }
  keys.keys[0] = found[0];
  keys.keys[1] = found[1];
  return true;
}

bool ParseButton(const char* v, int32_t length, ActionKeys& keys) {
  // "none" is tested first because ButtonOfName answers NO_KEY for unknown names, which has to
  // stay an error.
  if (SameWord(v, length, "none")) return keys.button = NO_KEY, true;
  const int32_t code = ButtonOfName(v, length);
  if (code == NO_KEY) return false;
  keys.button = code;
  return true;
}

// "auto" or an offered language's code.
bool ParseLanguage(const char* v, int32_t length, Settings& s) {
  if (SameWord(v, length, "auto")) return SetLanguageSetting(s, nullptr, 0);
  // The length test matters: SetLanguageSetting takes an empty code as "auto", but an empty value
  // in the file is refused.
  return length > 0 && SetLanguageSetting(s, v, length);
}

// One "key = value" line; false when it cannot be used.
bool ReadLine(const char* key, int32_t keyLength, const char* v, int32_t length, Settings& s) {
  auto is = [&](const char* name) { return SameWord(key, keyLength, name); };
  int32_t ms = 0;
  if (is("music_volume")) return ParseNumber(v, length, 0, VOLUME_MAX, s.musicVolume);
  if (is("effects_volume")) return ParseNumber(v, length, 0, VOLUME_MAX, s.effectsVolume);
  if (is("mute")) return ParseSwitch(v, length, s.muted);
  if (is("fullscreen")) return ParseSwitch(v, length, s.fullscreen);
  if (is("key_repeat")) return ParseSwitch(v, length, s.keyRepeat);
  if (is("language")) return ParseLanguage(v, length, s);
  if (is("window_scale")) {
    if (SameWord(v, length, "auto")) return s.windowScale = WINDOW_SCALE_AUTO, true;
    return ParseNumber(v, length, 1, WINDOW_SCALE_LIMIT, s.windowScale);
  }
  if (is("picture")) {
    if (SameWord(v, length, "whole-pixels")) return s.picture = PICTURE_WHOLE_PIXELS, true;
    if (SameWord(v, length, "fill-screen")) return s.picture = PICTURE_FILL_SCREEN, true;
    return false;
  }
  if (is("key_repeat_delay") || is("key_repeat_rate")) {
    const bool delay = is("key_repeat_delay");
    const int32_t low = (delay ? REPEAT_DELAY_MIN : REPEAT_RATE_MIN) * FRAME_MS;
    const int32_t high = (delay ? REPEAT_DELAY_MAX : REPEAT_RATE_MAX) * FRAME_MS;
    // Only whole frames are accepted: 250 leaves 10 over and is refused. The number goes through
    // ms so that a refused one never reaches the settings.
    if (!ParseNumber(v, length, low, high, ms) || ms % FRAME_MS != 0) return false;
    (delay ? s.repeatDelay : s.repeatRate) = ms / FRAME_MS;
    return true;
  }
  // The action lines are matched against names built from the table, so a new row there is read
  // without a change here. The longest, "button_vanish_now", fits the buffer easily.
  for (int32_t a = 0; a < ACTION_COUNT; ++a) {
    char name[32];
    std::snprintf(name, sizeof name, "keys_%s", ACTIONS[a].file);
    if (is(name)) return ParseKeys(v, length, s.actions[a]);
    std::snprintf(name, sizeof name, "button_%s", ACTIONS[a].file);
    if (is(name)) return ParseButton(v, length, s.actions[a]);
  }
  return false;
}

// Two actions on one key or button cannot both have it.
bool KeysClash(const Settings& s) {
  for (int32_t a = 0; a < ACTION_COUNT; ++a) {
    // Empty slots are skipped, since two unset keys would otherwise count as shared. The action
    // itself is left out of the search; a key repeated within one action is refused by ParseKeys.
    for (int32_t k = 0; k < ACTION_KEYS; ++k)
      if (s.actions[a].keys[k] != NO_KEY && ActionUsing(s, s.actions[a].keys[k], a) >= 0)
        return true;
    if (s.actions[a].button != NO_KEY && ActionUsing(s, s.actions[a].button, a) >= 0) return true;
  }
  return false;
}

}  // namespace

// Filled by a call during start-up, so an initialiser in another source file may run before it and
// find only zeros.
Settings TheSettings = DefaultSettings();

// Relies on the PAD_* values lying in these two runs. A named button outside them would be taken
// for a keyboard key by KeyOfName and not be found by ButtonOfName.
bool IsPadCode(int32_t code) {
  return (code >= PAD_A && code <= PAD_LB) || (code >= PAD_DPAD_UP && code <= PAD_RS);
}

Settings DefaultSettings() {
  // The zeroed start is itself the default for what is not set below: sound not muted, a window
  // instead of fullscreen, key repeat off and the language on "auto".
  Settings s{};
  s.musicVolume = VOLUME_MAX;
  s.effectsVolume = VOLUME_MAX;
  s.windowScale = WINDOW_SCALE_AUTO;
  s.picture = PICTURE_WHOLE_PIXELS;
  s.repeatDelay = REPEAT_DELAY_DEFAULT;
  s.repeatRate = REPEAT_RATE_DEFAULT;
  DefaultKeys(s);
  return s;
}

// Replaces the bindings alone; volumes, picture and language stay as they are.
void DefaultKeys(Settings& settings) {
  for (int32_t a = 0; a < ACTION_COUNT; ++a) settings.actions[a] = ACTIONS[a].keys;
}

bool ApplyLanguageSetting() {
  // An empty code is how "auto" is stored, and it is passed on as nullptr.
  return ChooseLanguage(TheSettings.language[0] != '\0' ? TheSettings.language : nullptr);
}

// A null code or zero length selects "auto". An unknown code returns false with the setting
// untouched. What is stored is the offered list's own spelling, not the letter case the caller
// gave.
bool SetLanguageSetting(Settings& settings, const char* code, int32_t length) {
  const char* offered = nullptr;
  for (int32_t i = 0; code != nullptr && length > 0 && i < OfferedLanguageCount(); ++i) {
    const char* candidate = OfferedLanguage(i);
    if (candidate != nullptr && SameWord(code, length, candidate)) offered = candidate;
  }
  // The >= keeps one byte for the terminating zero: a code as long as the array is refused.
  if (code != nullptr && length > 0 &&
      (offered == nullptr || std::strlen(offered) >= sizeof settings.language))
    return false;
  // Whole-array writes, so that two equal settings are equal byte for byte.
  std::memset(settings.language, 0, sizeof settings.language);
  // Copies no terminator; the cleared array already supplies it.
  if (offered != nullptr) std::memcpy(settings.language, offered, std::strlen(offered));
  return true;
}

// The action number is not checked in these three; it must be 0 to ACTION_COUNT - 1.
int32_t ActionCode(int32_t action) { return ACTIONS[action].code; }
int32_t ActionSecondCode(int32_t action) { return ACTIONS[action].second; }
const char* ActionName(int32_t action) { return ACTIONS[action].name; }

// Looks at the fixed game codes, not at the player's bindings; ActionUsing searches those. Both
// 0x13 and 0x50 give the PAUSE row.
int32_t ActionOfCode(int32_t code) {
  for (int32_t a = 0; a < ACTION_COUNT; ++a)
    if (ACTIONS[a].code == code || ACTIONS[a].second == code) return a;
  return -1;
}

// Gives nullptr for a code without a name, which WriteSettingsText takes as an empty slot.
const char* KeyName(int32_t code) {
  if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) {
    // Digits have lower codes than letters, so one comparison picks the range: 'C' takes slot 2,
    // '7' takes slot 26 + 7 = 33.
    char* name = letterNames[code >= 'A' ? code - 'A' : 26 + code - '0'];
    name[0] = static_cast<char>(code);
    name[1] = '\0';
    return name;
  }
  for (const NamedCode& k : KEY_NAMES)
    if (k.code == code) return k.name;
  return nullptr;
}

// Buttons are passed over because some share their names with keys: "a" here is the A key, while
// ButtonOfName makes it PAD_A. Single signs such as ";" are no letter or digit and fall through to
// the table.
int32_t KeyOfName(const char* name, int32_t length) {
  if (length == 1) {
    char c = name[0];
    // Letter keys have the upper-case character as their code, so "w" must become 'W' before it is
    // returned.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
  }
  for (const NamedCode& k : KEY_NAMES)
    if (!IsPadCode(k.code) && SameWord(name, length, k.name)) return k.code;
  return NO_KEY;
}

int32_t ButtonOfName(const char* name, int32_t length) {
  for (const NamedCode& k : KEY_NAMES)
    if (IsPadCode(k.code) && SameWord(name, length, k.name)) return k.code;
  return NO_KEY;
}

// ParseKeys refuses these codes for an action, since one press would then also do the reserved
// job.
bool KeyReserved(int32_t code) {
  for (int32_t r : RESERVED)
    if (r == code) return true;
  return false;
}

// Gives the lowest action holding the code as a key or button, or -1. Pass -1 as except to search
// them all. Unset slots match NO_KEY, so test for it first, as KeysClash does.
int32_t ActionUsing(const Settings& settings, int32_t code, int32_t except) {
  for (int32_t a = 0; a < ACTION_COUNT; ++a) {
    if (a == except) continue;
    const ActionKeys& k = settings.actions[a];
    if (k.keys[0] == code || k.keys[1] == code || k.button == code) return a;
  }
  return -1;
}

// Returns the number of problems: each unusable line counts one, and a key clash adds one more, so
// 0 means all was taken. The text needs no terminating zero. When a setting is given twice, the
// later usable line wins.
int32_t ReadSettingsText(const char* text, int32_t length, Settings& settings) {
  settings = DefaultSettings();
  // Kept so that a clash can bring back the default bindings after the lines have been read.
  const Settings defaults = settings;
  int32_t problems = 0, lineNumber = 0;
  int32_t firstLine = 0, firstLength = 0;  // the first line that could not be used
  const char* firstText = "";
  for (int32_t start = 0; start < length;) {
    int32_t end = start;
    while (end < length && text[end] != '\n') ++end;
    ++lineNumber;
    // The trimming below also drops '\r', so files with Windows line ends read the same.
    int32_t a = start, b = end;
    while (a < b && (text[a] == ' ' || text[a] == '\t')) ++a;
    while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t' || text[b - 1] == '\r')) --b;
    start = end + 1;
    // '#' starts a comment only at the head of a line; "mute = on # quiet" has the value "on #
    // quiet" and is refused.
    if (a == b || text[a] == '#') continue;
    // The first '=' divides the line, so "keys_up = =" still binds the key named "=".
    int32_t eq = a;
    while (eq < b && text[eq] != '=') ++eq;
    int32_t keyEnd = eq, valueStart = eq + 1;
    while (keyEnd > a && (text[keyEnd - 1] == ' ' || text[keyEnd - 1] == '\t')) --keyEnd;
    while (valueStart < b && (text[valueStart] == ' ' || text[valueStart] == '\t')) ++valueStart;
    const Settings before = settings;
    // A line without '=' leaves eq at b; it skips ReadLine and counts as a problem.
    if (eq < b && ReadLine(text + a, keyEnd - a, text + valueStart, b - valueStart, settings))
      continue;
    // Puts back the settings from before this line, so a refused line leaves nothing of itself
    // behind while earlier ones stay.
    settings = before;
    if (problems++ == 0) {
      firstLine = lineNumber;
      firstText = text + a;
      // The cut at 60 characters keeps the quoted line from crowding the rest of the message out
      // of its buffer.
      firstLength = b - a > 60 ? 60 : b - a;
    }
  }
  // Checked only after the last line, because a valid file may clash on the way. Swapping UP and
  // DOWN puts both on Down after "keys_up = Down", until "keys_down = Up" is read. A real clash
  // resets the bindings of every action, not just the two involved.
  const bool clash = KeysClash(settings);
  if (clash)
    for (int32_t a = 0; a < ACTION_COUNT; ++a) settings.actions[a] = defaults.actions[a];
  // However damaged the file, one line tells of it.
  char line[200];
  if (problems > 0) {
    std::snprintf(line, sizeof line,
                  "settings: line %d cannot be used ('%.*s')%s%s; the defaults stay for them",
                  firstLine, firstLength, firstText, problems > 1 ? ", nor other lines" : "",
                  clash ? ", and keys are given twice" : "");
    ReportProblem(line);
  } else if (clash) {
    ReportProblem("settings: a key or button is given to two actions; the default keys stay");
  }
  if (clash) ++problems;
  return problems;
}

// Returns the length without the terminating zero, or 0 when the text did not fit. After a 0, out
// may still hold the beginning of the text, so the caller must not use it.
int32_t WriteSettingsText(const Settings& s, char* out, int32_t capacity) {
  int32_t used = 0;
  bool fits = true;
  auto put = [&](const char* format, auto... values) {
    if (!fits) return;
    const int32_t n =
        std::snprintf(out + used, static_cast<size_t>(capacity - used), format, values...);
    // snprintf returns the length it wanted, without the terminator. With 10 bytes left, a
    // 10-character line has lost its last character, hence >=. Once one line fails, put skips the
    // rest, so no later, shorter line can slip in after the gap.
    if (n < 0 || n >= capacity - used)
      fits = false;
    else
      used += n;
  };
  auto onOff = [](int32_t v) { return v != 0 ? "on" : "off"; };
  put("%s",
      "# TIRVAN settings: one \"key = value\" a line; the options screen writes this file.\n");
  put("music_volume = %d\n", s.musicVolume);
  put("effects_volume = %d\n", s.effectsVolume);
  put("mute = %s\n", onOff(s.muted));
  if (s.windowScale == WINDOW_SCALE_AUTO)
    put("%s", "window_scale = auto\n");
  else
    put("window_scale = %d\n", s.windowScale);
  put("fullscreen = %s\n", onOff(s.fullscreen));
  put("picture = %s\n", s.picture == PICTURE_FILL_SCREEN ? "fill-screen" : "whole-pixels");
  put("key_repeat = %s\n", onOff(s.keyRepeat));
  // Written as the multiple of FRAME_MS that ReadLine demands, so a saved value reads back as the
  // same number of frames.
  put("key_repeat_delay = %d\n", s.repeatDelay * FRAME_MS);
  put("key_repeat_rate = %d\n", s.repeatRate * FRAME_MS);
  put("language = %s\n", s.language[0] != '\0' ? s.language : "auto");
  for (int32_t a = 0; a < ACTION_COUNT; ++a) {
    const ActionKeys& k = s.actions[a];
    // An unset slot has no name, so a lone key is written by itself whichever slot holds it;
    // reading the file back puts it in the first.
    const char* first = KeyName(k.keys[0]);
    const char* second = KeyName(k.keys[1]);
    if (first == nullptr && second == nullptr)
      put("keys_%s = none\n", ACTIONS[a].file);
    else if (first == nullptr || second == nullptr)
      put("keys_%s = %s\n", ACTIONS[a].file, first != nullptr ? first : second);
    else
      put("keys_%s = %s, %s\n", ACTIONS[a].file, first, second);
    const char* button = KeyName(k.button);
    put("button_%s = %s\n", ACTIONS[a].file, button != nullptr ? button : "none");
  }
  return fits ? used : 0;
}
