// A copy of the core's whole record, so a test can show that something left a game exactly
// as it was. What follows the keyboard or the loop whatever the game does is left at its
// start value in the copy: the shared previous key state, the pause pair and the frame
// loop's own step.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

#include "game/game_state.h"

namespace coretest {

using CoreSnapshot = CoreState;

inline CoreSnapshot TakeSnapshot() {
  CoreSnapshot s = Core;
  s.pauseKeys = CORE_START.pauseKeys;
  std::memcpy(s.previousKeys, CORE_START.previousKeys, sizeof s.previousKeys);
  s.loop = CORE_START.loop;
  return s;
}

// "" when equal, else the names of the parts that differ. Every part of the record is
// named here: the sizes of the named parts add up to the record's (and so a part added to
// the record without a name here does not compile).
inline std::string Differences(const CoreSnapshot& a, const CoreSnapshot& b) {
  if (std::memcmp(&a, &b, sizeof a) == 0) return "";
  std::string out;
  auto part = [&out](const auto& x, const auto& y, const char* name) {
    if (std::memcmp(&x, &y, sizeof x) != 0) out += std::string(out.empty() ? "" : ", ") + name;
  };
  part(a.game, b.game, "GameState");
  part(a.field, b.field, "Field");
  part(a.rise, b.rise, "RiseState");
  part(a.popups, b.popups, "ScorePopups");
  part(a.nextPopup, b.nextPopup, "nextPopup");
  part(a.lastProgressRise, b.lastProgressRise, "lastProgressRise");
  part(a.records, b.records, "RecordTable");
  part(a.unlockStage, b.unlockStage, "unlockStage");
  part(a.playKeys, b.playKeys, "PlayKeys");
  part(a.titleKeys, b.titleKeys, "TitleKeys");
  part(a.resultsKeys, b.resultsKeys, "ResultsKeys");
  part(a.pauseKeys, b.pauseKeys, "PauseKeys");
  part(a.previousKeys, b.previousKeys, "PreviousKeys");
  part(a.random, b.random, "random source");
  part(a.spriteVariants, b.spriteVariants, "sprite variants");
  part(a.spriteFrame, b.spriteFrame, "sprite frame");
  part(a.loop, b.loop, "frame loop");
  part(a.options, b.options, "OptionsMenu");
  part(a.practice, b.practice, "Practice");
  part(a.arrowHeld, b.arrowHeld, "key repeat");
  part(a.lessons, b.lessons, "Lessons");
  part(a.browser, b.browser, "Browser");
  part(a.saveFile, b.saveFile, "save file");
  return out;
}

constexpr size_t NAMED_BYTES =
    sizeof(CoreState::game) + sizeof(CoreState::field) + sizeof(CoreState::rise) +
    sizeof(CoreState::popups) + sizeof(CoreState::nextPopup) + sizeof(CoreState::lastProgressRise) +
    sizeof(CoreState::records) + sizeof(CoreState::unlockStage) + sizeof(CoreState::playKeys) +
    sizeof(CoreState::titleKeys) + sizeof(CoreState::resultsKeys) + sizeof(CoreState::pauseKeys) +
    sizeof(CoreState::previousKeys) + sizeof(CoreState::random) +
    sizeof(CoreState::spriteVariants) + sizeof(CoreState::spriteFrame) + sizeof(CoreState::loop) +
    sizeof(CoreState::options) + sizeof(CoreState::practice) + sizeof(CoreState::arrowHeld) +
    sizeof(CoreState::lessons) + sizeof(CoreState::browser) + sizeof(CoreState::saveFile);
static_assert(NAMED_BYTES == sizeof(CoreState), "every part of the record is named above");

}  // namespace coretest
