// A byte-for-byte copy of every value of a game the core keeps (the game state, the field,
// the rise timers, the popups, the records, the progression's last rise, the play, title
// and results key pairs and the rules' random source), so a test can show that something
// left a game exactly as it was. The shared previous key state and the pause pair are left
// out: they follow the keyboard, whatever the game does.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

#include "field/field.h"
#include "field/popups.h"
#include "field/rising.h"
#include "game/game_state.h"
#include "modes/progression.h"
#include "modes/records.h"
#include "ports/ports.h"

namespace coretest {

struct CoreSnapshot {
  GameState game;
  Field field;
  RiseTimers rise;
  ScorePopup popups[POPUP_SLOTS];
  int32_t nextPopup;
  int32_t lastProgressRise;
  int32_t records[MODE_COUNT];
  int32_t unlockStage;
  KeyState playKeys, titleKeys, resultsKeys;
  uint32_t random;
};

inline CoreSnapshot TakeSnapshot() {
  CoreSnapshot s;
  std::memset(&s, 0, sizeof s);  // padding too, so the bytes compare
  s.game = Game;
  s.field = TheField;
  s.rise = RiseState;
  for (int32_t i = 0; i < POPUP_SLOTS; ++i) s.popups[i] = ScorePopups[i];
  s.nextPopup = nextPopup;
  s.lastProgressRise = lastProgressRise;
  for (int32_t m = 0; m < MODE_COUNT; ++m) s.records[m] = RecordTable[m];
  s.unlockStage = unlockStage;
  s.playKeys = PlayKeys;
  s.titleKeys = TitleKeys;
  s.resultsKeys = ResultsKeys;
  s.random = RandomState();
  return s;
}

// "" when equal, else the names of the parts that differ.
inline std::string Differences(const CoreSnapshot& a, const CoreSnapshot& b) {
  std::string out;
  auto part = [&out](const void* x, const void* y, size_t n, const char* name) {
    if (std::memcmp(x, y, n) != 0) out += std::string(out.empty() ? "" : ", ") + name;
  };
  part(&a.game, &b.game, sizeof a.game, "GameState");
  part(&a.field, &b.field, sizeof a.field, "Field");
  part(&a.rise, &b.rise, sizeof a.rise, "RiseState");
  part(a.popups, b.popups, sizeof a.popups, "ScorePopups");
  part(&a.nextPopup, &b.nextPopup, sizeof a.nextPopup, "nextPopup");
  part(&a.lastProgressRise, &b.lastProgressRise, sizeof a.lastProgressRise, "lastProgressRise");
  part(a.records, b.records, sizeof a.records, "RecordTable");
  part(&a.unlockStage, &b.unlockStage, sizeof a.unlockStage, "unlockStage");
  part(&a.playKeys, &b.playKeys, sizeof a.playKeys, "PlayKeys");
  part(&a.titleKeys, &b.titleKeys, sizeof a.titleKeys, "TitleKeys");
  part(&a.resultsKeys, &b.resultsKeys, sizeof a.resultsKeys, "ResultsKeys");
  part(&a.random, &b.random, sizeof a.random, "random source");
  return out;
}

}  // namespace coretest
