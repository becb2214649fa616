// Records, rank letters and unlocking.
#pragma once
#include <cstdint>

#include "game/game_state.h"  // MODE_COUNT, RecordTable, unlockStage

constexpr int32_t RECORD_MASK = 0xFFFFFF;  // bits 0..23: the record
constexpr int32_t CLEARED_FLAG = 1 << 24;  // bit 24: the mode was cleared
constexpr int32_t UNLOCK_STAGES = 6;       // entries of UnlockTable, stages 0..5
constexpr int32_t RANK_LETTERS = 5;        // "D" .. "S"

extern const int32_t UnlockTable[UNLOCK_STAGES];      // highest startable mode for each stage
extern const int32_t RankThresholds[][RANK_LETTERS];  // per mode, the values of "D" .. "S"
extern const char* const RankLetters[RANK_LETTERS];   // "D", "C", "B", "A", "S"

void ResetRecords();                                   // all nine words 0
int32_t RankLetterIndex(int32_t mode, int32_t value);  // 0..4
void ComputeUnlockStage();
int32_t ModeUnlocked(int32_t mode);  // 1 when mode <= UnlockTable[unlockStage]
// The record value (SCORE, or FULL's rise count; 0 = none yet) a game with this SCORE and
// rise count leaves when the record was old.
int32_t RecordAfterGame(int32_t mode, int32_t old, int32_t score, int32_t upline);
void UpdateRecord();
void MarkModeCleared(int32_t mode);  // keeps bits 0..23, sets bit 24, zeroes 25..31
