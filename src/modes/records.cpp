// Each mode's record word (best SCORE, or FULL's fewest rises, plus the cleared flag),
// the rank letters derived from a value, and the unlock stage of the title menu.
#include "modes/records.h"

#include <iterator>

#include "game/game_state.h"
#include "modes/mode_table.h"
#include "modes/progression.h"

constexpr int32_t UnlockTable[UNLOCK_STAGES] = {1, 2, 4, 6, 7, 9};
constexpr const char* RankLetters[RANK_LETTERS] = {"D", "C", "B", "A", "S"};

// The stages open modes in order, and the last entry is one past the last mode: no mode
// equals it, so the stage never passes the table's end.
constexpr bool UnlockTableRises() {
  for (int32_t s = 1; s < UNLOCK_STAGES; ++s)
    if (UnlockTable[s] <= UnlockTable[s - 1]) return false;
  return true;
}
static_assert(UnlockTableRises() && UnlockTable[UNLOCK_STAGES - 1] == MODE_COUNT &&
                  UnlockTable[UNLOCK_STAGES - 2] < MODE_COUNT,
              "the unlock table ends one past the last mode");

// Scores for every mode but FULL, where they are rise counts and fall toward "S".
constexpr int32_t RankThresholds[][RANK_LETTERS] = {
    {0, 10000, 30000, 80000, 300000},  // ENDLESS
    {0, 5000, 10000, 20000, 50000},    // 3MIN ATTACK
    {0, 10000, 30000, 60000, 90000},   // 100LINE ATTACK
    {0, 10000, 30000, 60000, 100000},  // PANEL ATTACK
    {0, 10000, 30000, 60000, 100000},  // SPEED ATTACK
    {0, 8000, 30000, 60000, 100000},   // BRAIN ATTACK
    {0, 8000, 30000, 60000, 80000},    // BIGRING
    {999999, 120, 100, 80, 60},        // FULL
    {0, 10000, 25000, 50000, 75000},   // ULTIMATE
};
static_assert(std::size(RankThresholds) == MODE_COUNT, "rank thresholds for each mode");

void ResetRecords() {
  for (int32_t& word : RecordTable) word = 0;
}

// Comparisons are strict: a value equal to a threshold stays below that letter.
int32_t RankLetterIndex(int32_t mode, int32_t value) {
  const int32_t* t = RankThresholds[mode];
  int32_t index = 0;
  for (int32_t i = 0; i < RANK_LETTERS; ++i) {
    if (RecordIsRises(mode) ? t[i] > value : t[i] < value) index = i;
  }
  if (RecordIsRises(mode) && value == 0) index = 0;  // no record of rises yet
  return index;
}

// Only the unbroken run of cleared modes from mode 0 counts. No mode equals the last
// entry (9), so the stage never passes 5.
void ComputeUnlockStage() {
  int32_t stage = 0;
  for (int32_t m = 0; m < MODE_COUNT; ++m) {
    if ((RecordTable[m] & CLEARED_FLAG) == 0) break;
    if (m == UnlockTable[stage]) ++stage;
  }
  unlockStage = stage;
}

int32_t ModeUnlocked(int32_t mode) { return mode <= UnlockTable[unlockStage] ? 1 : 0; }

// A mode of rises (FULL) keeps its fewest, and only from games that leave a result.
int32_t RecordAfterGame(int32_t mode, int32_t old, int32_t score, int32_t upline) {
  if (RecordIsRises(mode)) {
    if (!GameHasResult(mode, score)) return old;
    return old == 0 || old > upline ? upline : old;
  }
  return score > old ? score : old;
}

// Called once per game, also for an abandoned one: its SCORE so far counts.
void UpdateRecord() {
  const int32_t m = Game.mode;
  if (!GameHasResult(m, Game.score)) return;  // the word stays as it is
  const int32_t old = RecordTable[m] & RECORD_MASK;
  const int32_t cleared = RecordTable[m] & CLEARED_FLAG;
  const int32_t best = RecordAfterGame(m, old, Game.score, Game.upline);
  RecordTable[m] = cleared | (best & RECORD_MASK);
}

void MarkModeCleared(int32_t mode) {
  RecordTable[mode] = (RecordTable[mode] & RECORD_MASK) | CLEARED_FLAG;
}
