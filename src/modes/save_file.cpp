// save.dat's bytes: nine record words and their checksum, little-endian, 40 bytes; what a
// load makes of a file's bytes, and the bytes a save hands to the file door. Another game
// may share the file: a save reads it again under the folder's lock and keeps what that
// game won since this one loaded it.
#include "modes/save_file.h"

#include <cstdio>

#include "modes/records.h"
#include "ports/bytes.h"
#include "ports/ports.h"

namespace {

constexpr const char* DAMAGED_SUFFIX = ".damaged";  // where a damaged file is kept aside
constexpr int32_t NAME_BYTES = 4096;                // the kept file's name, with the terminator
constexpr int32_t LINE_BYTES = 2 * NAME_BYTES + 160;

SaveFileState& saveState = Core.saveFile;

int32_t DecodeWord(const uint8_t* in) { return static_cast<int32_t>(GetWord(in)); }

void DamagedFile() {
  ShowDamagedFileMessage(nullptr);  // the player acknowledges before the records go
  ResetRecords();
}

// A file too short to hold the ten words is damaged like one with a wrong checksum.
bool WordsFit(const uint8_t* bytes, int32_t count, int32_t (&words)[MODE_COUNT]) {
  if (bytes == nullptr || count < SAVE_BYTES) return false;
  for (int32_t m = 0; m < MODE_COUNT; ++m) words[m] = DecodeWord(bytes + 4 * m);
  return RecordChecksum(words) == DecodeWord(bytes + 4 * MODE_COUNT);
}

// The damaged file goes aside under a name of its own before the player is told, so that
// the message can say where it is and no save ever writes over it.
void DamagedFileOnDisk(const char* path) {
  char kept[NAME_BYTES];
  char line[LINE_BYTES];
  if (KeepFileAside(path, DAMAGED_SUFFIX, kept, NAME_BYTES)) {
    std::snprintf(line, sizeof line, "%s is damaged; it was kept as %s and the records start empty",
                  path, kept);
    ReportProblem(line);
    ShowDamagedFileMessage(kept);
  } else {
    saveState.damagedLeft = 1;
    std::snprintf(line, sizeof line,
                  "%s is damaged and could not be kept aside; it is left as it is and the "
                  "records of this run are not saved",
                  path);
    ReportProblem(line);
    ShowDamagedFileMessage(nullptr);
  }
  ResetRecords();
}

// Modes whose word another game changed since this one loaded the file keep the better of
// the two records and the cleared mark if either has it; the others stay as this game has
// them, so a game alone writes exactly its own table.
void MergeWithDisk(const int32_t (&disk)[MODE_COUNT]) {
  for (int32_t m = 0; m < MODE_COUNT; ++m) {
    if (disk[m] == saveState.loaded[m]) continue;
    RecordTable[m] = MergeRecordWords(m, RecordTable[m], disk[m]);
  }
  ComputeUnlockStage();
}

void RememberLoaded() {
  for (int32_t m = 0; m < MODE_COUNT; ++m) saveState.loaded[m] = RecordTable[m];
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
  saveState = CORE_START.saveFile;
  uint8_t bytes[SAVE_BYTES];
  const int32_t count = ReadFileBytes(path, bytes, SAVE_BYTES);
  int32_t words[MODE_COUNT];
  if (count >= 0 && WordsFit(bytes, count, words)) {
    for (int32_t m = 0; m < MODE_COUNT; ++m) RecordTable[m] = words[m];
  } else if (count >= 0) {
    DamagedFileOnDisk(path);
  }
  RememberLoaded();
}

// Read, merge and replace under the folder's lock, so that two games saving at once take
// turns and neither writes back a table without the other's records.
bool SaveRecordsFile(const char* path) {
  if (saveState.damagedLeft != 0) return false;
  const int32_t lock = LockFolderOf(path);
  uint8_t bytes[SAVE_BYTES];
  int32_t disk[MODE_COUNT];
  if (WordsFit(bytes, ReadFileBytes(path, bytes, SAVE_BYTES), disk)) MergeWithDisk(disk);
  SaveRecords(bytes);
  const bool saved = ReplaceFileBytes(path, bytes, SAVE_BYTES);
  if (saved) RememberLoaded();
  UnlockFolder(lock);
  if (!saved && saveState.failureTold == 0) {
    saveState.failureTold = 1;
    char line[NAME_BYTES + 96];
    std::snprintf(line, sizeof line, "%s could not be written: the records are not saved", path);
    ReportProblem(line);
  }
  return saved;
}

void ResetSaveFile() { saveState = CORE_START.saveFile; }
