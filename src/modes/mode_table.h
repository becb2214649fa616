// The nine modes: names, start SPEED and PANEL, growth periods, the rules that differ
// from mode to mode (music, time limit, forced rises, the small-chain penalty, a record
// of rises) and descriptions; and the questions the other rooms ask of them.
#pragma once
#include <cstdint>

#include "game/game_state.h"  // the mode numbers

constexpr int32_t FULL_GOAL = 100000;        // points: FULL's goal and its end
constexpr int32_t TIME_LIMIT_3MIN = 9000;    // frames, 3 minutes: 3MIN ATTACK's clock
constexpr int32_t BRAIN_ROTATIONS = 5;       // rotations per forced rise in BRAIN ATTACK
constexpr int32_t BIGRING_THRESHOLD = 3000;  // points: smaller chains cost points in BIGRING
constexpr int32_t FRAMES_PER_SECOND = 50;    // play frames, 20 ms each

struct ModeRow {
  char name[16];                 // NUL-terminated ASCII
  int32_t startSpeed = 0;        // SPEED at game start
  int32_t startPanel = 0;        // PANEL at game start
  int32_t speedPeriod = 0;       // rises per SPEED step; 0 = no common growth
  int32_t panelPeriod = 0;       // rises per PANEL step; 0 = no common growth
  int32_t musicTrack = 0;        // 1: bgm1, 2: bgm2
  int32_t timeLimit = 0;         // frames a game lasts, counted down on the panel; 0 = none
  int32_t rotationsPerRise = 0;  // rotations that force a rise, counted down on the panel; 0 = none
  int32_t penaltyBelow = 0;      // points: a chain worth less is taken off SCORE; 0 = none
  int32_t risesFrom = 0;         // points from which a game's result is its rise count (the
                                 // record: the fewest); 0 = the result is SCORE
  const char* description = "";  // source text (English) of the description; shown through Tr
};
extern const ModeRow* const ModeTable;  // MODE_COUNT rows

int32_t MusicTrack(int32_t mode);  // 1 or 2
// The music of a mode: the first track for ENDLESS to SPEED ATTACK, the second for the rest.
bool PlaysFirstTrack(int32_t mode);
bool ChainCostsPoints(int32_t mode, int32_t value);  // the chain's value comes off SCORE
bool RecordIsRises(int32_t mode);  // the result is a rise count, and fewer is better
// A game leaves a result (a record, a rise count shown, a rank): always, but in a mode
// judged by rises only from its risesFrom points.
bool GameHasResult(int32_t mode, int32_t score);
// The panel's clock in whole seconds: counting down from the time limit, else up.
int32_t ClockSeconds(int32_t mode, int32_t frameCount);
