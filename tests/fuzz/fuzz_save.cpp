// Fuzz target for the save-file loader: any byte string must either load as a record
// table or be reported damaged (and leave the table empty); nothing may crash.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "modes/records.h"
#include "modes/save_file.h"
#include "ports/ports.h"

namespace {
int32_t notices = 0;
void CountNotice(const char*) { ++notices; }

// The checksum rule rebuilt on its own: the wrapping sum of the nine words, read as a
// signed value, remainder by 256 with the sign of the dividend, equals the tenth word.
bool LooksValid(const uint8_t* data, size_t size) {
  if (size < 40) return false;
  uint32_t sum = 0;
  for (int i = 0; i < 9; ++i) {
    uint32_t w;
    std::memcpy(&w, data + 4 * i, 4);
    sum += w;
  }
  int32_t stored;
  std::memcpy(&stored, data + 36, 4);
  return static_cast<int32_t>(sum) % 256 == stored;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResetRecords();
  notices = 0;
  SetDamagedFileNotice(CountNotice);
  // A file longer than the format is read as its first bytes, as the file door hands them.
  const int32_t count = size > 4096 ? 4096 : static_cast<int32_t>(size);
  LoadRecords(data, count < SAVE_BYTES ? count : SAVE_BYTES);
  bool empty = true;
  for (int32_t w : RecordTable) empty = empty && w == 0;
  if (notices > 1) std::abort();                              // one message per load at most
  if (notices == 1 && !empty) std::abort();                   // damaged means an empty table
  if (notices == 0 && !LooksValid(data, size)) std::abort();  // refused files must say so
  if (notices == 1 && LooksValid(data, size)) std::abort();   // a sound file must load
  return 0;
}
