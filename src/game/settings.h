// The player's settings: sound volumes and mute, the window and the picture, key repeat
// for the cursor, and the keys and controller buttons of each action; the names keys and
// buttons go by, and the settings file's text (plain "key = value" lines) read and written.
#pragma once
#include <cstdint>

constexpr int32_t VOLUME_MAX = 10;           // volume steps: 0 silent .. 10 full
constexpr int32_t WINDOW_SCALE_AUTO = 0;     // the largest scale that fits the desktop
constexpr int32_t WINDOW_SCALE_LIMIT = 8;    // the largest scale a setting may ask for
constexpr int32_t PICTURE_WHOLE_PIXELS = 0;  // fullscreen: whole-number scale, centred
constexpr int32_t PICTURE_FILL_SCREEN = 1;   // fullscreen: whole-number up, smoothly down
// Key repeat for the cursor: the first repeat after the delay, then one per rate.
constexpr int32_t REPEAT_DELAY_MIN = 5, REPEAT_DELAY_MAX = 50;  // frames, 100..1000 ms
constexpr int32_t REPEAT_RATE_MIN = 1, REPEAT_RATE_MAX = 25;    // frames, 20..500 ms
constexpr int32_t REPEAT_DELAY_DEFAULT = 15;                    // frames, 300 ms
constexpr int32_t REPEAT_RATE_DEFAULT = 4;                      // frames, 80 ms
constexpr int32_t LANGUAGE_BYTES = 16;  // a language's code with its zero, "pt_BR" fits

// The actions a player can give other keys, in the order the options list them.
constexpr int32_t ACTION_UP = 0, ACTION_DOWN = 1, ACTION_LEFT = 2, ACTION_RIGHT = 3,
                  ACTION_TURN = 4, ACTION_RAISE = 5, ACTION_VANISH = 6, ACTION_PAUSE = 7,
                  ACTION_ABANDON = 8;
constexpr int32_t ACTION_COUNT = 9;
constexpr int32_t ACTION_KEYS = 2;  // keyboard keys an action takes at most
constexpr int32_t NO_KEY = -1;      // an empty key or button slot

// Controller buttons as key codes of their own (the gamepad block of the virtual keys),
// so a sample of the key state holds them beside the keyboard's.
constexpr int32_t PAD_A = 0xC3, PAD_B = 0xC4, PAD_X = 0xC5, PAD_Y = 0xC6, PAD_RB = 0xC7,
                  PAD_LB = 0xC8, PAD_DPAD_UP = 0xCB, PAD_DPAD_DOWN = 0xCC, PAD_DPAD_LEFT = 0xCD,
                  PAD_DPAD_RIGHT = 0xCE, PAD_START = 0xCF, PAD_BACK = 0xD0, PAD_LS = 0xD1,
                  PAD_RS = 0xD2;
bool IsPadCode(int32_t code);  // one of the controller buttons above

struct ActionKeys {
  int32_t keys[ACTION_KEYS];  // virtual-key codes of keyboard keys, or NO_KEY
  int32_t button;             // a PAD_* code, or NO_KEY
};

struct Settings {
  int32_t musicVolume;               // 0..VOLUME_MAX
  int32_t effectsVolume;             // 0..VOLUME_MAX
  int32_t muted;                     // 1: nothing sounds, whatever the volumes
  int32_t windowScale;               // WINDOW_SCALE_AUTO, or 1..WINDOW_SCALE_LIMIT
  int32_t fullscreen;                // 1: starts in fullscreen
  int32_t picture;                   // PICTURE_WHOLE_PIXELS or PICTURE_FILL_SCREEN
  int32_t keyRepeat;                 // 1: a held arrow moves the cursor on
  int32_t repeatDelay;               // frames before the first repeat
  int32_t repeatRate;                // frames between repeats
  char language[LANGUAGE_BYTES];     // an offered language's code, "" for the environment's
  ActionKeys actions[ACTION_COUNT];  // by ACTION_*
};

extern Settings TheSettings;  // the settings in effect
// The game as it comes: full volumes, automatic scale, a window, whole pixels, no repeat,
// the environment's language, arrows, Z, X, C, P (and Pause), Escape and the controller's
// usual buttons.
Settings DefaultSettings();
void DefaultKeys(Settings& settings);  // only the keys and buttons back to the defaults

// The key codes an action holds for the game: its first code, and a second one or NO_KEY
// (pause is both the P code and the Pause key's).
int32_t ActionCode(int32_t action);
int32_t ActionSecondCode(int32_t action);
// The action whose code this is, or -1.
int32_t ActionOfCode(int32_t code);
const char* ActionName(int32_t action);  // "UP", "VANISH NOW", ... (source text)

// The language setting put into effect through the language door: its code, or the
// environment's choice when it has none.
bool ApplyLanguageSetting();
// Sets the language setting to an offered language's code (its own spelling), or to none
// for nullptr and ""; false, leaving it alone, for a code that is not offered.
bool SetLanguageSetting(Settings& settings, const char* code, int32_t length);

// Names: of a keyboard key ("Z", "Up", "Keypad 8") and of a controller button ("A",
// "Start"), as the settings file and the options show them; nullptr for a code without.
const char* KeyName(int32_t code);
// The keyboard key, or the controller button, of a name (case-insensitive), or NO_KEY.
int32_t KeyOfName(const char* name, int32_t length);
int32_t ButtonOfName(const char* name, int32_t length);
// Keys the game keeps for itself (mute, fullscreen, the title's letters): never bound.
bool KeyReserved(int32_t code);
// The action other than `except` that already uses this key or button, or -1.
int32_t ActionUsing(const Settings& settings, int32_t code, int32_t except);

// The settings file's text. Reading starts from the defaults; a line it cannot use
// (unknown key, bad value, no '=') leaves its setting at the default, and keys given to two
// actions put every key back to the defaults. However many there are, one line through
// ReportProblem tells of them. Returns the problems found.
int32_t ReadSettingsText(const char* text, int32_t length, Settings& settings);
constexpr int32_t SETTINGS_TEXT_BYTES = 2048;  // room for the whole file
// The whole file for these settings; returns its length (0 when it does not fit).
int32_t WriteSettingsText(const Settings& settings, char* out, int32_t capacity);
