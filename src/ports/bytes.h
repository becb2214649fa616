// Little-endian words in byte arrays: save.dat, the replay files and the BMP sheets all
// store them so, and all read and write them here.
#pragma once
#include <cstdint>

constexpr int32_t WORD_BYTES = 4;  // bytes of one 32-bit word

inline void PutWord(uint8_t* out, uint32_t word) {
  for (int32_t i = 0; i < WORD_BYTES; ++i) out[i] = static_cast<uint8_t>(word >> (8 * i));
}

inline uint32_t GetWord(const uint8_t* in) {
  uint32_t word = 0;
  for (int32_t i = 0; i < WORD_BYTES; ++i) word |= static_cast<uint32_t>(in[i]) << (8 * i);
  return word;
}

inline uint32_t GetHalfWord(const uint8_t* in) {
  return in[0] | (static_cast<uint32_t>(in[1]) << 8);
}
