// Counts calls of the global operator new in the test binary, so a test can show that a
// stretch of the game allocates nothing.
#pragma once
#include <cstdint>

namespace flowtest {
int64_t NewCalls();
}
