// The 40-byte save.dat: nine record words and a checksum, little-endian.
#pragma once
#include <cstdint>
#include <cstdio>

constexpr int32_t SAVE_WORDS = 10;  // nine record words and the checksum
constexpr int32_t SAVE_BYTES = 40;  // size of save.dat in bytes

int32_t RecordChecksum(const int32_t words[9]);  // signed sum of the nine words, mod 256
void LoadRecords(std::FILE* file);  // fills RecordTable; damaged -> message, empty table
void SaveRecords(std::FILE* file);  // writes the ten words
// Start-up and closing: read "save.dat" in the working directory if it is there, and
// replace it safely (temporary file, fsync, rename) so a failed save keeps the old one.
void LoadRecordsFile(const char* path);
bool SaveRecordsFile(const char* path);

// For tests: called after the new contents are on disk in the temporary file and before
// it replaces the old one; returning false makes the save fail there, as an interruption.
using SaveBeforeRenameHook = bool (*)(const char* tempPath);
void SetSaveBeforeRenameHook(SaveBeforeRenameHook hook);  // nullptr: no hook
