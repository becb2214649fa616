// The OPTIONS screen, its list of keys and the PRACTICE choice, drawn like the title: the
// heading in the title's letters, one row a line with the title's bar under the chosen one,
// labels and values in the results table's colours, and a line of keys at the bottom; the
// texts in the player's language, each language in the LANGUAGE row by its own name.
#include <cstdio>
#include <cstring>

#include "draw/screens.h"
#include "draw/text.h"
#include "flow/options_screen.h"
#include "flow/practice_screen.h"
#include "game/game_state.h"
#include "game/settings.h"
#include "modes/mode_table.h"
#include "ports/ports.h"

namespace {

constexpr Colour HEADING_COLOUR{192, 208, 224};  // as the title's name
constexpr Colour BAR_COLOUR{160, 176, 181};      // as the title's highlight bar
constexpr Colour LABEL_COLOUR{128, 175, 255};    // as the results' labels
constexpr Colour VALUE_COLOUR{255, 175, 128};    // as the results' score row
constexpr Colour CHOSEN_COLOUR{255, 255, 255};   // the chosen key slot
constexpr Colour HINT_COLOUR{176, 255, 160};     // as the title's record line
constexpr Colour REFUSED_COLOUR{208, 0, 0};      // as the danger warning

constexpr int32_t HEADING_HEIGHT = 32;  // pixels, 16 a character
constexpr int32_t HEADING_Y = 14;
constexpr int32_t ROW_TOP = 64;      // pixels: the first row's bar
constexpr int32_t ROW_PIXELS = 32;   // from one row to the next
constexpr int32_t KEY_ROW_TOP = 76;  // the list of keys, under its column heads
constexpr int32_t KEY_ROW_PIXELS = 30;
constexpr int32_t BAR_HEIGHT = 26;
constexpr int32_t LABEL_HEIGHT = 16;                    // pixels, 8 a character
constexpr int32_t SLOT_HEIGHT = 14;                     // pixels, 7 a character
constexpr int32_t SLOT_X[KEY_SLOTS] = {110, 185, 260};  // left of each key slot
constexpr int32_t HINT_HEIGHT = 12;                     // pixels, 6 a character
constexpr int32_t HINT_Y = 452;
constexpr int32_t TEXT_BYTES = 48;

// A language by its own name, the same in every language; an unknown one by its code.
struct LanguageName {
  const char* code;  // as po/LINGUAS names it
  const char* name;  // UTF-8
};
constexpr LanguageName LANGUAGE_NAMES[] = {
    {"en", "English"}, {"ja", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},  // 日本語
};

const char* OwnName(const char* code) {
  for (const LanguageName& n : LANGUAGE_NAMES)
    if (std::strcmp(n.code, code) == 0) return n.name;
  return code;
}

// The menus' texts are the player's language (UTF-8), laid out by their character cells.
void Heading(Surface& target, const char* text) {
  const int32_t x = (SCREEN_WIDTH - MessageCells(text) * (HEADING_HEIGHT / 2)) / 2;
  DrawMessage(target, HEADING_HEIGHT, 2, WEIGHT_BOLD, NO_UNDERLINE, x, HEADING_Y, BK_TRANSPARENT,
              HEADING_COLOUR, text);
}

void Hint(Surface& target, const char* text, Colour colour) {
  const int32_t x = (SCREEN_WIDTH - MessageCells(text) * (HINT_HEIGHT / 2)) / 2;
  DrawMessage(target, HINT_HEIGHT, 2, WEIGHT_NORMAL, NO_UNDERLINE, x, HINT_Y, BK_TRANSPARENT,
              colour, text);
}

// One row: the label at the left, the value ending at the right; on the bar when chosen.
void Row(Surface& target, int32_t top, bool chosen, const char* label, const char* value) {
  if (chosen) FillRect(target, 0, top, SCREEN_WIDTH, top + BAR_HEIGHT, BAR_COLOUR);
  const int32_t y = top + (BAR_HEIGHT - LABEL_HEIGHT) / 2;
  DrawMessage(target, LABEL_HEIGHT, 2, WEIGHT_NORMAL, NO_UNDERLINE, 20, y, BK_OPAQUE, LABEL_COLOUR,
              label);
  if (value[0] != '\0')
    DrawMessage(target, LABEL_HEIGHT, 2, WEIGHT_NORMAL, NO_UNDERLINE,
                340 - MessageCells(value) * (LABEL_HEIGHT / 2), y, BK_OPAQUE, VALUE_COLOUR, value);
}

void OnOff(char (&out)[TEXT_BYTES], int32_t on) {
  std::snprintf(out, sizeof out, "%s", on != 0 ? Tr("ON") : Tr("OFF"));
}

void Volume(char (&out)[TEXT_BYTES], int32_t volume) {
  if (TheSettings.muted != 0) {
    std::snprintf(out, sizeof out, "%d  %s", volume, Tr("MUTED"));
  } else {
    std::snprintf(out, sizeof out, "%d", volume);
  }
}

// The options' value of a row.
void OptionValue(int32_t row, char (&out)[TEXT_BYTES]) {
  const Settings& s = TheSettings;
  out[0] = '\0';
  switch (row) {
    case OPTION_MUSIC:
      Volume(out, s.musicVolume);
      break;
    case OPTION_EFFECTS:
      Volume(out, s.effectsVolume);
      break;
    case OPTION_SCALE:
      if (s.windowScale == WINDOW_SCALE_AUTO) {
        std::snprintf(out, sizeof out, "%s (%d)", Tr("AUTO"), LargestWindowScale());
      } else {
        std::snprintf(out, sizeof out, "%d", s.windowScale);
      }
      break;
    case OPTION_FULLSCREEN:
      OnOff(out, s.fullscreen);
      break;
    case OPTION_PICTURE:
      std::snprintf(out, sizeof out, "%s",
                    s.picture == PICTURE_FILL_SCREEN ? Tr("FILL THE SCREEN") : Tr("WHOLE PIXELS"));
      break;
    case OPTION_REPEAT:
      OnOff(out, s.keyRepeat);
      break;
    case OPTION_REPEAT_DELAY:
      std::snprintf(out, sizeof out, "%d ms", s.repeatDelay * 20);
      break;
    case OPTION_REPEAT_RATE:
      std::snprintf(out, sizeof out, "%d ms", s.repeatRate * 20);
      break;
    case OPTION_KEYS:
      std::snprintf(out, sizeof out, ">");
      break;
    case OPTION_LANGUAGE:
      std::snprintf(out, sizeof out, "%.*s", TEXT_BYTES - 1,
                    s.language[0] != '\0' ? OwnName(s.language) : Tr("AUTO"));
      break;
    default:
      break;
  }
}

constexpr const char* OPTION_LABELS[OPTION_ROWS] = {
    TR_NOOP("MUSIC"),   TR_NOOP("EFFECTS"),    TR_NOOP("WINDOW SCALE"), TR_NOOP("FULLSCREEN"),
    TR_NOOP("PICTURE"), TR_NOOP("KEY REPEAT"), TR_NOOP("REPEAT DELAY"), TR_NOOP("REPEAT RATE"),
    TR_NOOP("KEYS"),    TR_NOOP("LANGUAGE"),   TR_NOOP("RESET ALL"),    TR_NOOP("BACK"),
};

// A controller button the way its face shows it.
const char* ButtonLabel(int32_t code) {
  switch (code) {
    case PAD_A:
      return "A";
    case PAD_B:
      return "B";
    case PAD_X:
      return "X";
    case PAD_Y:
      return "Y";
    case PAD_LB:
      return "LB";
    case PAD_RB:
      return "RB";
    case PAD_LS:
      return "LS";
    case PAD_RS:
      return "RS";
    case PAD_START:
      return "START";
    case PAD_BACK:
      return "BACK";
    case PAD_DPAD_UP:
      return "D-UP";
    case PAD_DPAD_DOWN:
      return "D-DOWN";
    case PAD_DPAD_LEFT:
      return "D-LEFT";
    case PAD_DPAD_RIGHT:
      return "D-RIGHT";
    default:
      return "-";
  }
}

void DrawKeyList(Surface& target) {
  Heading(target, Tr("KEYS"));
  const char* heads[KEY_SLOTS] = {Tr("KEY"), Tr("KEY"), Tr("PAD")};
  for (int32_t slot = 0; slot < KEY_SLOTS; ++slot)
    DrawMessage(target, SLOT_HEIGHT, 2, WEIGHT_NORMAL, NO_UNDERLINE, SLOT_X[slot], KEY_ROW_TOP - 20,
                BK_TRANSPARENT, HINT_COLOUR, heads[slot]);
  for (int32_t row = 0; row < KEY_ROWS; ++row) {
    const int32_t top = KEY_ROW_TOP + KEY_ROW_PIXELS * row;
    const bool chosen = row == OptionsMenu.keyRow;
    if (row >= ACTION_COUNT) {
      Row(target, top, chosen, row == KEY_ROW_RESET ? Tr("RESET KEYS") : Tr("BACK"), "");
      continue;
    }
    Row(target, top, chosen, Tr(ActionName(row)), "");
    const ActionKeys& keys = TheSettings.actions[row];
    for (int32_t slot = 0; slot < KEY_SLOTS; ++slot) {
      const int32_t code = slot < ACTION_KEYS ? keys.keys[slot] : keys.button;
      const char* name =
          slot < ACTION_KEYS ? (code != NO_KEY ? KeyName(code) : "-") : ButtonLabel(code);
      const bool here = chosen && slot == OptionsMenu.keySlot;
      if (here && OptionsMenu.capturing) name = "...";
      DrawLabel(target, SLOT_HEIGHT, 2, WEIGHT_NORMAL, here ? UNDERLINED : NO_UNDERLINE,
                SLOT_X[slot], top + (BAR_HEIGHT - SLOT_HEIGHT) / 2, BK_OPAQUE,
                here ? CHOSEN_COLOUR : VALUE_COLOUR, name != nullptr ? name : "?");
    }
  }
  char line[TEXT_BYTES * 2];
  if (OptionsMenu.refusedFrames > 0) {
    if (OptionsMenu.refusedBy >= 0) {
      std::snprintf(line, sizeof line, "%s %s", Tr("IN USE BY"),
                    Tr(ActionName(OptionsMenu.refusedBy)));
    } else {
      std::snprintf(line, sizeof line, "%s", Tr("KEPT BY THE GAME"));
    }
    Hint(target, line, REFUSED_COLOUR);
  } else if (OptionsMenu.capturing) {
    Hint(target,
         OptionsMenu.keySlot == ACTION_KEYS ? Tr("PRESS A BUTTON   BACK: KEEP")
                                            : Tr("PRESS A KEY   ESC: KEEP"),
         HINT_COLOUR);
  } else {
    Hint(target, Tr("Z/A: NEW KEY   C/X: NONE   ESC/B: BACK"), HINT_COLOUR);
  }
}

}  // namespace

void DrawOptionsScreen(Surface& target) {
  if (OptionsMenu.keyList) {
    DrawKeyList(target);
    return;
  }
  Heading(target, Tr("OPTIONS"));
  for (int32_t row = 0; row < OPTION_ROWS; ++row) {
    char value[TEXT_BYTES];
    OptionValue(row, value);
    Row(target, ROW_TOP + ROW_PIXELS * row, row == OptionsMenu.row, Tr(OPTION_LABELS[row]), value);
  }
  Hint(target, Tr("ARROWS: CHANGE   Z/A: CHOOSE   ESC/B: BACK   M: MUTE"), HINT_COLOUR);
}

void DrawPracticeScreen(Surface& target) {
  Heading(target, Tr("PRACTICE"));
  char value[TEXT_BYTES];
  const char* labels[PRACTICE_ROWS] = {Tr("MODE"), Tr("SPEED"), Tr("PANEL"), Tr("START"),
                                       Tr("BACK")};
  for (int32_t row = 0; row < PRACTICE_ROWS; ++row) {
    value[0] = '\0';
    if (row == PRACTICE_MODE)
      std::snprintf(value, sizeof value, "%s", ModeTable[Practice.mode].name);
    if (row == PRACTICE_SPEED) std::snprintf(value, sizeof value, "%.3d", Practice.speed);
    if (row == PRACTICE_PANEL) std::snprintf(value, sizeof value, "%.3d", Practice.panel);
    Row(target, ROW_TOP + ROW_PIXELS * row, row == Practice.row, labels[row], value);
  }
  Hint(target, Tr("A PRACTICE GAME KEEPS NO RECORD"), HINT_COLOUR);
}
