// The one instance of the core's record, and the rules' random source over its state.
#include "game/game_state.h"

#include "ports/ports.h"

CoreState Core = CORE_START;

void RandomSeed(uint32_t seed) { Core.random = seed; }
int32_t RandomNext() { return RandomStep(Core.random); }
uint32_t RandomState() { return Core.random; }
