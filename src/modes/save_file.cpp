// save.dat's bytes: nine record words and their checksum, little-endian, 40 bytes; what a
// load makes of a file's bytes, and the bytes a save hands to the file door.
#include "modes/save_file.h"

#include "modes/records.h"
#include "ports/bytes.h"
#include "ports/ports.h"

namespace {

int32_t DecodeWord(const uint8_t* in) { return static_cast<int32_t>(GetWord(in)); }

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
  for (int32_t m = 0; m < MODE_COUNT; ++m) RecordTable[m] = DecodeWord(bytes + WORD_BYTES * m);
  if (RecordChecksum(RecordTable) != DecodeWord(bytes + WORD_BYTES * MODE_COUNT)) DamagedFile();
}

// The nine words are copied first and the checksum is computed from the copy, so the
// bytes always agree with themselves whoever else reads the table.
void SaveRecords(uint8_t (&bytes)[SAVE_BYTES]) {
  int32_t words[MODE_COUNT];
  for (int32_t m = 0; m < MODE_COUNT; ++m) words[m] = RecordTable[m];
  for (int32_t m = 0; m < MODE_COUNT; ++m)
    PutWord(bytes + WORD_BYTES * m, static_cast<uint32_t>(words[m]));
  PutWord(bytes + WORD_BYTES * MODE_COUNT, static_cast<uint32_t>(RecordChecksum(words)));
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
