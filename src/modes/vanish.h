// The vanish of a waiting chain and the score formula.
#pragma once
#include <cstdint>

constexpr int32_t SCORE_LIMIT = 999999;  // SCORE shows six digits

// (corners + 3 x enclosed) x (ring panels - 4) x 10
int32_t ChainValue(int32_t ringCount, int32_t cornerCount, int32_t enclosedCount);
void Vanish(int32_t& chainCount);
