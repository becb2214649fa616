// The file door over POSIX: reads a regular file's bytes, and replaces a file through a
// temporary file beside it (write, fsync, rename, fsync of the folder), so a replace that
// fails or is killed half-way always leaves the old bytes or the new ones.
#pragma once
#include <cstdint>

#include "ports/ports.h"

// Plugs the functions below into the core's file and folder doors.
void UsePosixFiles();

// Up to capacity bytes; -1 when path is missing, unreadable or not a regular file (a FIFO
// does not block the read). A read never looks at the rest of the folder.
int32_t PosixReadFile(const char* path, uint8_t* bytes, int32_t capacity);
// Removes from folder the temporaries that replaces killed before their rename left
// ("<base>.<pid>.<serial>.tmp" of a process that is gone; any base when base is null).
// It reads the whole folder: the game calls it once at start, for its own folders.
void PosixSweepTemporaries(const char* folder, const char* base);
// The file path leads to, through symbolic links (the links stay), gets exactly these bytes
// and keeps its permissions and owner. False, with nothing changed, when that file is not a
// regular one, has no write permission or may not be written by us. In a folder that may not
// take the temporary file, a writable file is written in place instead (not atomic).
bool PosixReplaceFile(const char* path, const uint8_t* bytes, int32_t count);
// The identity of the regular file path leads to (stat); false for anything else.
bool PosixFileIdentity(const char* path, FileIdentity& identity);
// The local time of the regular file's last change; false for anything else.
bool PosixFileStamp(const char* path, FileStamp& stamp);
// unlink of a regular file (a symbolic link is not followed, a folder never removed).
bool PosixRemoveFile(const char* path);
// An exclusive flock on the folder holding path (through symbolic links), waited for up
// to 5 s; the handle (a descriptor) or -1.
int32_t PosixLockFolder(const char* path);
void PosixUnlockFolder(int32_t handle);
// Renames path to "<path><suffix>", or with ".1", ".2"... when taken, never over a file.
bool PosixKeepAside(const char* path, const char* suffix, char* kept, int32_t keptBytes);
// mkdir with mode 0755; true when path is a folder afterwards (also one made before).
bool PosixMakeFolder(const char* path);

// Starts the writer: from then on a replace returns once the new bytes are in the temporary
// file, and a thread flushes and renames it (and gives back the folder locks taken around
// it) in order; every read, stamp, removal and lock of a file still being written waits for
// it. A replace the thread could not finish is said once a run, on the next door's call.
void PosixStartWriter();
// Waits for everything the writer was given and stops it (replaces are done on the caller's
// thread again); false when one of its replaces failed.
bool PosixFinishWrites();

// For tests: called once the new bytes are on disk in the temporary file and before it
// replaces the old one; returning false makes the replace fail there, as an interruption.
using ReplaceBeforeRenameHook = bool (*)(const char* tempPath);
void SetReplaceBeforeRenameHook(ReplaceBeforeRenameHook hook);  // nullptr: no hook
