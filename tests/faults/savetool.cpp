// A stand-in for the game's closing step, for the fault tests: saves a given record
// table to a path once ("once PATH w0 .. w8", exit 0 when saved, 1 when not), or saves
// two tables in turn for ever ("loop PATH") until it is killed. The loop loads the file
// first, as a game does at its start, so that its saves are those of a game alone.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "modes/records.h"
#include "modes/save_file.h"
#include "platform/files.h"

namespace {
// The two tables of the loop; their files differ in every word.
const int32_t TABLE_A[9] = {CLEARED_FLAG | 1111, 2222, 3333, 4444, 5555, 6666, 7777, 88, 9999};
const int32_t TABLE_B[9] = {CLEARED_FLAG | 424242, CLEARED_FLAG | 5000, 12, 13, 14, 15, 16, 17,
                            CLEARED_FLAG | 75000};

void Use(const int32_t (&table)[9]) {
  for (int32_t m = 0; m < 9; ++m) RecordTable[m] = table[m];
}
}  // namespace

int main(int argc, char** argv) {
  UsePosixFiles();
  if (argc == 12 && std::strcmp(argv[1], "once") == 0) {
    for (int32_t m = 0; m < 9; ++m)
      RecordTable[m] = static_cast<int32_t>(std::strtoul(argv[3 + m], nullptr, 0));
    return SaveRecordsFile(argv[2]) ? 0 : 1;
  }
  if (argc == 3 && std::strcmp(argv[1], "loop") == 0) {
    LoadRecordsFile(argv[2]);
    std::printf("ready\n");
    std::fflush(stdout);
    for (uint64_t n = 0;; ++n) {
      if (n % 2 == 0)
        Use(TABLE_A);
      else
        Use(TABLE_B);
      SaveRecordsFile(argv[2]);
    }
  }
  std::fprintf(stderr, "usage: savetool once PATH w0 .. w8 | savetool loop PATH\n");
  return 2;
}
