// The nine rows of the mode table. The descriptions are source texts of the message
// catalogue: the title shows each in the player's language, the Japanese one by default.
#include "modes/mode_table.h"

#include <iterator>

#include "ports/ports.h"

namespace {

// Sized by its rows, so a mode without a row (or a row too many) does not compile.
constexpr ModeRow MODE_ROWS[] = {
    {.name = "ENDLESS",
     .startSpeed = 1,
     .startPanel = 1,
     .speedPeriod = 3,
     .panelPeriod = 2,
     .musicTrack = 1,
     .description = TR_NOOP("The basic mode: play on until the game is over. Clear it with "
                            "10000 points or more.")},
    {.name = "3MIN ATTACK",
     .startSpeed = 1,
     .startPanel = 1,
     .speedPeriod = 1,
     .panelPeriod = 1,
     .musicTrack = 1,
     .timeLimit = TIME_LIMIT_3MIN,
     .description = TR_NOOP("Score as much as you can in 3 minutes. Clear it with 5000 points "
                            "or more.")},
    {.name = "100LINE ATTACK",
     .startSpeed = 1,
     .startPanel = 1,
     .speedPeriod = 4,
     .panelPeriod = 4,
     .musicTrack = 1,
     .description = TR_NOOP("Score as much as you can while the field rises 100 lines. Clear "
                            "it by reaching 100 lines.")},
    {.name = "PANEL ATTACK",
     .startSpeed = 1,
     .startPanel = 80,
     .speedPeriod = 1,
     .panelPeriod = 4,
     .musicTrack = 1,
     .description = TR_NOOP("Starts at PANEL 80. Clear it at PANEL 100.")},
    {.name = "SPEED ATTACK",
     .startSpeed = 50,
     .startPanel = 1,
     .speedPeriod = 2,
     .panelPeriod = 1,
     .musicTrack = 1,
     .description = TR_NOOP("Starts at SPEED 50. Clear it at SPEED 80.")},
    {.name = "BRAIN ATTACK",
     .startSpeed = 0,
     .startPanel = 1,
     .speedPeriod = 1,
     .panelPeriod = 1,
     .musicTrack = 2,
     .rotationsPerRise = BRAIN_ROTATIONS,
     .description = TR_NOOP("The field rises once for every 5 turns of the cursor. Clear it at "
                            "PANEL 100.")},
    {.name = "BIGRING",
     .startSpeed = 40,
     .startPanel = 40,
     .speedPeriod = 4,
     .panelPeriod = 6,
     .musicTrack = 2,
     .penaltyBelow = BIGRING_THRESHOLD,
     .description = TR_NOOP("A vanish worth less than 3000 points is taken off your score. "
                            "Clear it with 30000 points or more.")},
    {.name = "FULL",
     .startSpeed = 100,
     .startPanel = 0,
     .speedPeriod = 2,
     .panelPeriod = 0,
     .musicTrack = 2,
     .risesFrom = FULL_GOAL,
     .description = TR_NOOP("Rows rise completely full of panels. Clear it with 100000 points or "
                            "more. (Here the fewer rises you need, the better.)")},
    {.name = "ULTIMATE",
     .startSpeed = 80,
     .startPanel = 80,
     .speedPeriod = 5,
     .panelPeriod = 5,
     .musicTrack = 2,
     .description = TR_NOOP("Starts at SPEED 80 and PANEL 80. Clear it at LEVEL 100.")},
};

// The check counts rows but cannot see their order: each row must stand at the index of its mode
// number, since every lookup below indexes by mode. A field a row leaves out keeps its default
// from ModeRow, mostly 0, which switches that rule off.
static_assert(std::size(MODE_ROWS) == MODE_COUNT, "one row for each mode");

}  // namespace

// The array itself is local to this source file, so other files reach the rows through this
// pointer. It carries no length: an index must lie in 0..MODE_COUNT - 1, and the functions below
// do not check it.
const ModeRow* const ModeTable = MODE_ROWS;

int32_t MusicTrack(int32_t mode) { return ModeTable[mode].musicTrack; }
bool PlaysFirstTrack(int32_t mode) { return MusicTrack(mode) == 1; }
// Strictly below: in BIGRING a chain of 2999 costs points and one of 3000 does not. Elsewhere the
// threshold is 0, which no value from 0 up falls below.
bool ChainCostsPoints(int32_t mode, int32_t value) { return value < ModeTable[mode].penaltyBelow; }
// Only FULL sets risesFrom. The record and rank code asks this to turn its comparisons round, so
// that the smaller number wins.
bool RecordIsRises(int32_t mode) { return ModeTable[mode].risesFrom != 0; }
// A risesFrom of 0 needs no case of its own, as any score from 0 up passes. In FULL 99999 fails
// and 100000 passes; on a failure UpdateRecord leaves the record word untouched.
bool GameHasResult(int32_t mode, int32_t score) { return score >= ModeTable[mode].risesFrom; }
int32_t ClockSeconds(int32_t mode, int32_t frameCount) {
  const int32_t limit = ModeTable[mode].timeLimit;
  // The division drops part seconds. Counting down from 9000, frame 0 gives 180 and frame 1
  // already 179; counting up, frame 49 gives 0 and frame 50 gives 1.
  return (limit != 0 ? limit - frameCount : frameCount) / FRAMES_PER_SECOND;
}
