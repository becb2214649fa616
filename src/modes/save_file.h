// The 40-byte save.dat: nine record words and a checksum, little-endian, and the
// decisions of loading it (fresh start, damaged file, records) and saving it.
#pragma once
#include <cstdint>

#include "game/game_state.h"  // MODE_COUNT
#include "ports/bytes.h"      // WORD_BYTES

constexpr int32_t SAVE_WORDS = MODE_COUNT + 1;           // nine record words and the checksum
constexpr int32_t SAVE_BYTES = WORD_BYTES * SAVE_WORDS;  // size of save.dat in bytes, 40
// save.dat's format is nine words and a checksum: a mode more or less is another format,
// which every existing save.dat would fail (as damaged) until its reading is thought out.
static_assert(MODE_COUNT == 9 && SAVE_BYTES == 40, "save.dat holds exactly nine record words");

int32_t RecordChecksum(const int32_t words[MODE_COUNT]);  // signed sum of the words, mod 256
// Fills RecordTable from a file's first count bytes; a damaged file (wrong checksum, or too
// short to hold the ten words) shows the message and leaves the table empty.
void LoadRecords(const uint8_t* bytes, int32_t count);
void SaveRecords(uint8_t (&bytes)[SAVE_BYTES]);  // the ten words of the current table
// Start-up and closing: read the save file through the file door if there is one (none, or
// something that is not a plain file, is a fresh start), and replace it with the table.
void LoadRecordsFile(const char* path);
bool SaveRecordsFile(const char* path);
