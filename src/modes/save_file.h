// The 40-byte save.dat: nine record words and a checksum, little-endian.
#pragma once
#include <cstdint>
#include <cstdio>

void LoadRecords(std::FILE* file);  // fills RecordTable; damaged -> message, empty table
void SaveRecords(std::FILE* file);  // writes the ten words
// Start-up and closing: read "save.dat" in the working directory if it is there, and
// replace it safely (temporary file, fsync, rename) so a failed save keeps the old one.
void LoadRecordsFile(const char* path);
bool SaveRecordsFile(const char* path);
