// save.dat's bytes: nine record words and their checksum, little-endian, 40 bytes; what a
// load makes of a file's bytes, and the bytes a save hands to the file door.
#include "modes/save_file.h"

#include "modes/records.h"
#include "ports/ports.h"

namespace {

void EncodeWord(uint32_t word, uint8_t* out) {
  for (int32_t i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(word >> (8 * i));
}

int32_t DecodeWord(const uint8_t* in) {
  uint32_t word = 0;
  for (int32_t i = 0; i < 4; ++i) word |= static_cast<uint32_t>(in[i]) << (8 * i);
  return static_cast<int32_t>(word);
}

void DamagedFile() {
  ShowDamagedFileMessage();  // the player acknowledges before the records go
  ResetRecords();
}

}  // namespace

// A sum that is negative as a signed value gives a remainder in -255..0.
int32_t RecordChecksum(const int32_t words[MODE_COUNT]) {
  uint32_t sum = 0;
  for (int32_t m = 0; m < MODE_COUNT; ++m) sum += static_cast<uint32_t>(words[m]);
  return static_cast<int32_t>(sum) % 256;
}

// A file too short to hold the ten words is damaged like one with a wrong checksum: its
// missing words mean nothing, and the checksum is the only test a file gets. A longer
// file is read as its first 40 bytes.
void LoadRecords(const uint8_t* bytes, int32_t count) {
  if (bytes == nullptr || count < SAVE_BYTES) {
    DamagedFile();
    return;
  }
  for (int32_t m = 0; m < MODE_COUNT; ++m) RecordTable[m] = DecodeWord(bytes + 4 * m);
  if (RecordChecksum(RecordTable) != DecodeWord(bytes + 4 * MODE_COUNT)) DamagedFile();
}

// The nine words are copied first and the checksum is computed from the copy, so the
// bytes always agree with themselves whoever else reads the table.
void SaveRecords(uint8_t (&bytes)[SAVE_BYTES]) {
  int32_t words[MODE_COUNT];
  for (int32_t m = 0; m < MODE_COUNT; ++m) words[m] = RecordTable[m];
  for (int32_t m = 0; m < MODE_COUNT; ++m)
    EncodeWord(static_cast<uint32_t>(words[m]), bytes + 4 * m);
  EncodeWord(static_cast<uint32_t>(RecordChecksum(words)), bytes + 4 * MODE_COUNT);
}

// A missing or unreadable file is a fresh start and says nothing; so is something that
// is not a plain file (a folder called save.dat holds no records and is no damaged save).
void LoadRecordsFile(const char* path) {
  uint8_t bytes[SAVE_BYTES];
  const int32_t count = ReadFileBytes(path, bytes, SAVE_BYTES);
  if (count < 0) return;
  LoadRecords(bytes, count);
}

bool SaveRecordsFile(const char* path) {
  uint8_t bytes[SAVE_BYTES];
  SaveRecords(bytes);
  return ReplaceFileBytes(path, bytes, SAVE_BYTES);
}
