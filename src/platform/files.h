// The file door over POSIX: reads a regular file's bytes, and replaces a file through a
// temporary file beside it (write, fsync, rename, fsync of the folder), so a replace that
// fails or is killed half-way always leaves the old bytes or the new ones.
#pragma once
#include <cstdint>

#include "ports/ports.h"

// Plugs the functions below into the core's file and folder doors.
void UsePosixFiles();

// Up to capacity bytes; -1 when path is missing, unreadable or not a regular file (a FIFO
// does not block the read). Also removes the temporaries that replaces of this file, killed
// before their rename, left.
int32_t PosixReadFile(const char* path, uint8_t* bytes, int32_t capacity);
// The file path leads to, through symbolic links (the links stay), gets exactly these bytes
// and keeps its permissions and owner. False, with nothing changed, when that file is not a
// regular one, has no write permission or may not be written by us. In a folder that may not
// take the temporary file, a writable file is written in place instead (not atomic).
bool PosixReplaceFile(const char* path, const uint8_t* bytes, int32_t count);
// The local time of the regular file's last change; false for anything else.
bool PosixFileStamp(const char* path, FileStamp& stamp);
// unlink of a regular file (a symbolic link is not followed, a folder never removed).
bool PosixRemoveFile(const char* path);
// mkdir with mode 0755; true when path is a folder afterwards (also one made before).
bool PosixMakeFolder(const char* path);

// For tests: called once the new bytes are on disk in the temporary file and before it
// replaces the old one; returning false makes the replace fail there, as an interruption.
using ReplaceBeforeRenameHook = bool (*)(const char* tempPath);
void SetReplaceBeforeRenameHook(ReplaceBeforeRenameHook hook);  // nullptr: no hook
