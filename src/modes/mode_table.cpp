// The nine rows of the mode table. The descriptions are source texts of the message
// catalogue: the title shows each in the player's language, the Japanese one by default.
#include "modes/mode_table.h"

#include "ports/ports.h"

namespace {

constexpr ModeRow MODE_ROWS[MODE_COUNT] = {
    {"ENDLESS", 1, 1, 3, 2,
     TR_NOOP("The basic mode: play on until the game is over. Clear it with 10000 points "
             "or more.")},
    {"3MIN ATTACK", 1, 1, 1, 1,
     TR_NOOP("Score as much as you can in 3 minutes. Clear it with 5000 points or more.")},
    {"100LINE ATTACK", 1, 1, 4, 4,
     TR_NOOP("Score as much as you can while the field rises 100 lines. Clear it by "
             "reaching 100 lines.")},
    {"PANEL ATTACK", 1, 80, 1, 4, TR_NOOP("Starts at PANEL 80. Clear it at PANEL 100.")},
    {"SPEED ATTACK", 50, 1, 2, 1, TR_NOOP("Starts at SPEED 50. Clear it at SPEED 80.")},
    {"BRAIN ATTACK", 0, 1, 1, 1,
     TR_NOOP("The field rises once for every 5 turns of the cursor. Clear it at PANEL 100.")},
    {"BIGRING", 40, 40, 4, 6,
     TR_NOOP("A vanish worth less than 3000 points is taken off your score. Clear it with "
             "30000 points or more.")},
    {"FULL", 100, 0, 2, 0,
     TR_NOOP("Rows rise completely full of panels. Clear it with 100000 points or more. "
             "(Here the fewer rises you need, the better.)")},
    {"ULTIMATE", 80, 80, 5, 5, TR_NOOP("Starts at SPEED 80 and PANEL 80. Clear it at LEVEL 100.")},
};

}  // namespace

const ModeRow* const ModeTable = MODE_ROWS;
