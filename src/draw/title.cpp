// The title screen's texts: the game's name, the list of the nine modes (locked ones as
// question marks) and the chosen mode's description box, record line, clear mark and rank.
#include <cstdio>

#include "draw/screens.h"
#include "draw/text.h"
#include "game/game_state.h"
#include "modes/mode_table.h"
#include "modes/records.h"
#include "ports/ports.h"

namespace {

constexpr Colour TITLE_COLOUR{192, 208, 224};
constexpr Colour ROW_SELECTED{175, 151, 159};
constexpr Colour ROW_UNSELECTED{48, 24, 32};
constexpr Colour BOX_FILL{0, 128, 0};
constexpr Colour DESCRIPTION_COLOUR{128, 255, 144};
constexpr Colour RECORD_COLOUR{176, 255, 160};
constexpr Colour CLEAR_COLOUR{255, 80, 64};
constexpr Colour RANK_COLOUR{255, 255, 255};

constexpr const char* TITLE_TEXT = "TIRVAN";
constexpr const char* LOCKED_ROW = "?????";
// Five full-width question marks in Shift-JIS (0x81 0x48 each).
constexpr const char* LOCKED_DESCRIPTION = "\x81\x48\x81\x48\x81\x48\x81\x48\x81\x48";

constexpr int32_t BOX_LEFT = 30, BOX_TOP = 394, BOX_RIGHT = 330, BOX_BOTTOM = 470;  // pixels
constexpr int32_t BOX_CELL_HEIGHT = 14;                                             // pixels a line
constexpr int32_t BOX_CELL_WIDTH = 7;  // pixels a single-byte character
static_assert(TITLE_LIST_TOP + TITLE_ROW_PIXELS * MODE_COUNT <= BOX_TOP,
              "the title list's rows fit above the description box");

}  // namespace

void DrawTitleList(Surface& target) {
  DrawLabel(target, 48, 1, WEIGHT_BOLD, NO_UNDERLINE, SCREEN_WIDTH - 48 * TextLength(TITLE_TEXT), 6,
            BK_TRANSPARENT, TITLE_COLOUR, TITLE_TEXT);
  for (int32_t i = 0; i < MODE_COUNT; ++i) {
    // Locked rows keep the row colours, so the bar still shows where the choice is.
    const char* text = ModeUnlocked(i) ? ModeTable[i].name : LOCKED_ROW;
    const Colour colour = i == Game.titleSelection ? ROW_SELECTED : ROW_UNSELECTED;
    DrawLabel(target, 24, 2, WEIGHT_NORMAL, NO_UNDERLINE, ((30 - TextLength(text)) * 12) / 2,
              TITLE_LIST_TOP + TITLE_ROW_PIXELS * i, BK_OPAQUE, colour, text);
  }
}

void DrawTitleInfo(Surface& target) {
  const int32_t m = Game.titleSelection;
  const int32_t unlocked = ModeUnlocked(m);
  FillRect(target, BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, BOX_FILL);
  if (unlocked)  // in the player's language, the Japanese of the game by default
    DrawWrappedMessage(target, BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, BOX_CELL_HEIGHT,
                       BOX_CELL_WIDTH, DESCRIPTION_COLOUR, Tr(ModeTable[m].description));
  else
    DrawWrappedText(target, BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, BOX_CELL_HEIGHT,
                    BOX_CELL_WIDTH, DESCRIPTION_COLOUR, LOCKED_DESCRIPTION);
  if (!unlocked) return;  // a locked mode gives away nothing but the box

  const int32_t word = RecordTable[m];
  const int32_t value = word & RECORD_MASK;
  char line[32];                       // "Record : " + up to 8 digits + "----"
  if (RecordIsRises(m) && value == 0)  // no game has left a rise count yet
    std::snprintf(line, sizeof line, "Record : NoRec.----");
  else
    std::snprintf(line, sizeof line, "Record : %.6d----", value);
  const int32_t n = TextLength(line);
  DrawLabel(target, 14, 2, WEIGHT_NORMAL, NO_UNDERLINE, 330 - (n * 14) / 2, 456, BK_TRANSPARENT,
            RECORD_COLOUR, line);
  if (word & CLEARED_FLAG)
    DrawLabel(target, 28, 2, WEIGHT_NORMAL, NO_UNDERLINE, 30, 442, BK_TRANSPARENT, CLEAR_COLOUR,
              "Clear!");
  DrawLabel(target, 28, 2, WEIGHT_NORMAL, NO_UNDERLINE, 302 - (n * 14) / 2, 442, BK_TRANSPARENT,
            RANK_COLOUR, RankLetters[RankLetterIndex(m, value)]);
}
