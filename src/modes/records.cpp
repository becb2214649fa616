// Each mode's record word (best SCORE, or FULL's fewest rises, plus the cleared flag),
// the rank letters derived from a value, and the unlock stage of the title menu.
#include "modes/records.h"

#include "game/game_state.h"
#include "modes/mode_table.h"
#include "modes/progression.h"

int32_t RecordTable[MODE_COUNT] = {};
int32_t unlockStage = 0;
const int32_t UnlockTable[UNLOCK_STAGES] = {1, 2, 4, 6, 7, 9};
const char* const RankLetters[5] = {"D", "C", "B", "A", "S"};

// Scores for every mode but FULL, where they are rise counts and fall toward "S".
const int32_t RankThresholds[MODE_COUNT][5] = {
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

void ResetRecords() {
  for (int32_t& word : RecordTable) word = 0;
}

// Comparisons are strict: a value equal to a threshold stays below that letter.
int32_t RankLetterIndex(int32_t mode, int32_t value) {
  const int32_t* t = RankThresholds[mode];
  int32_t index = 0;
  for (int32_t i = 0; i < 5; ++i) {
    if (mode == MODE_FULL ? t[i] > value : t[i] < value) index = i;
  }
  if (mode == MODE_FULL && value == 0) index = 0;  // no FULL record yet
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

// FULL keeps its fewest rises, and only from games that reached its goal.
int32_t RecordAfterGame(int32_t mode, int32_t old, int32_t score, int32_t upline) {
  if (mode == MODE_FULL) {
    if (score < FULL_GOAL) return old;
    return old == 0 || old > upline ? upline : old;
  }
  return score > old ? score : old;
}

// Called once per game, also for an abandoned one: its SCORE so far counts.
void UpdateRecord() {
  const int32_t m = Game.mode;
  if (m == MODE_FULL && Game.score < FULL_GOAL) return;  // the word stays as it is
  const int32_t old = RecordTable[m] & RECORD_MASK;
  const int32_t cleared = RecordTable[m] & CLEARED_FLAG;
  const int32_t best = RecordAfterGame(m, old, Game.score, Game.upline);
  RecordTable[m] = cleared | (best & RECORD_MASK);
}

void MarkModeCleared(int32_t mode) {
  RecordTable[mode] = (RecordTable[mode] & RECORD_MASK) | CLEARED_FLAG;
}

// FULL's record is its fewest rises, 0 standing for none yet.
int32_t MergeRecordWords(int32_t mode, int32_t ours, int32_t theirs) {
  const int32_t a = ours & RECORD_MASK, b = theirs & RECORD_MASK;
  int32_t best = a > b ? a : b;
  if (mode == MODE_FULL) best = a == 0 ? b : (b == 0 || a < b ? a : b);
  return ((ours | theirs) & CLEARED_FLAG) | best;
}
