// The last text layers: the danger warning over the play screen (with its repeating
// sound) and the results screen's title, table of nine results and rank letter.
#include <cstdio>
#include <iterator>

#include "draw/screens.h"
#include "draw/text.h"
#include "field/field.h"
#include "game/game_state.h"
#include "modes/mode_table.h"
#include "modes/progression.h"
#include "modes/records.h"
#include "ports/ports.h"

namespace {

constexpr Colour WARNING_COLOUR{208, 0, 0};
constexpr Colour GAME_OVER_COLOUR{238, 238, 238};
constexpr Colour SCORE_ROW_COLOUR{255, 175, 128};
constexpr Colour ROW_COLOUR{128, 175, 255};
constexpr Colour RANK_COLOUR{255, 255, 255};

constexpr int32_t WARNING_SOUND_PERIOD = 25;  // frames, 0.5 s
constexpr int32_t RESULT_ROWS = 9;
constexpr int32_t RESULT_TEXT = 16;  // bytes a label or value holds, with the zero

// Centred in the 180-pixel half starting at left, 8 pixels a character.
int32_t HalfCentre(int32_t left, const char* text) {
  return left + (180 - TextLength(text) * 8) / 2;
}

struct ResultRow {
  const char* label;        // left half
  char value[RESULT_TEXT];  // right half
};

// The rows after the mode and its result: a label, a number and its digits.
struct CountRow {
  const char* label;  // left half
  int32_t digits;     // shown with leading zeros
  int32_t (*value)();
};
constexpr int32_t FIRST_COUNT_ROW = 2;
constexpr CountRow COUNT_ROWS_TABLE[] = {
    // The record as it stood before this game: it is updated after the sequence.
    {"RECORD", 6, [] { return RecordTable[Game.mode] & RECORD_MASK; }},
    {"SPEED", 3, [] { return Game.speed; }},
    {"PANEL", 3, [] { return Game.panel; }},
    {"LEVEL", 3, [] { return Game.level; }},
    {"DELETES", 4, [] { return Game.deletes; }},
    {"DELETE TIMES", 3, [] { return Game.deleteTimes; }},
    {"MAX SCORE", 6, [] { return Game.maxScore; }},
};
constexpr int32_t COUNT_ROWS = static_cast<int32_t>(std::size(COUNT_ROWS_TABLE));
static_assert(FIRST_COUNT_ROW + COUNT_ROWS == RESULT_ROWS, "nine rows in all");

void FormatRows(ResultRow (&rows)[RESULT_ROWS]) {
  const bool rises = RecordIsRises(Game.mode);
  rows[0].label = "GAMEMODE";
  std::snprintf(rows[0].value, RESULT_TEXT, "%s", ModeTable[Game.mode].name);
  if (rises) {
    // A mode judged by its rise count (FULL): it means nothing until 100000 points.
    rows[1].label = "UPLINE";
    if (GameHasResult(Game.mode, Game.score))
      std::snprintf(rows[1].value, RESULT_TEXT, "%.4d", Game.upline);
    else
      std::snprintf(rows[1].value, RESULT_TEXT, "----");
  } else {
    rows[1].label = "SCORE";
    std::snprintf(rows[1].value, RESULT_TEXT, "%.6d", Game.score);
  }
  for (int32_t i = 0; i < COUNT_ROWS; ++i) {
    const CountRow& row = COUNT_ROWS_TABLE[i];
    rows[FIRST_COUNT_ROW + i].label = row.label;
    std::snprintf(rows[FIRST_COUNT_ROW + i].value, RESULT_TEXT, "%.*d", row.digits, row.value());
  }
}

const char* ResultRank() {
  if (RecordIsRises(Game.mode)) {
    if (!GameHasResult(Game.mode, Game.score)) return RankLetters[0];  // no rise count to rank
    return RankLetters[RankLetterIndex(Game.mode, Game.upline)];
  }
  return RankLetters[RankLetterIndex(Game.mode, Game.score)];
}

}  // namespace

void DrawWarning(Surface& target, bool sound) {
  // Only real panels in the top two rows count; marked ring walls are already 0 here.
  int32_t count = 0;
  for (int32_t c = 0; c < FIELD_COLUMNS; ++c)
    for (int32_t r = 0; r < 2; ++r)
      if (TheField.panels[CellIndex(c, r)] != 0) ++count;
  if (count == 0) return;
  DrawLabel(target, 16, 3, WEIGHT_BOLD, UNDERLINED, 0, 75, BK_TRANSPARENT, WARNING_COLOUR,
            "WARNING!!");
  // Sent from the frame's first paint, so it restarts every 0.5 s of play however often
  // a frame is painted.
  if (sound && Game.frameCount % WARNING_SOUND_PERIOD == 0) SendSound("play wrn from 0");
}

void DrawResults(Surface& target, int32_t step) {
  if (step <= 0) return;  // the field is still turning to rubble
  ResultRow rows[RESULT_ROWS];
  FormatRows(rows);
  const char* title = "GAME OVER";
  DrawLabel(target, 40, 2, WEIGHT_NORMAL, NO_UNDERLINE, ((18 - TextLength(title)) * 20) / 2, 10,
            BK_TRANSPARENT, GAME_OVER_COLOUR, title);
  if (step >= 2) {
    for (int32_t i = 0; i < RESULT_ROWS; ++i) {
      const Colour colour = i == 1 ? SCORE_ROW_COLOUR : ROW_COLOUR;
      const int32_t y = 60 + 40 * i;
      DrawLabel(target, 16, 2, WEIGHT_NORMAL, NO_UNDERLINE, HalfCentre(0, rows[i].label), y,
                BK_TRANSPARENT, colour, rows[i].label);
      DrawLabel(target, 16, 2, WEIGHT_NORMAL, NO_UNDERLINE, HalfCentre(180, rows[i].value), y,
                BK_TRANSPARENT, colour, rows[i].value);
    }
  }
  if (step >= 3)
    DrawLabel(target, 40, 2, WEIGHT_NORMAL, NO_UNDERLINE, 170, 430, BK_TRANSPARENT, RANK_COLOUR,
              ResultRank());
}
