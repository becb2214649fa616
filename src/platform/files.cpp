// Whole-file reads and safe replaces over POSIX. A replace writes a new temporary file
// next to the file a path leads to, through any symbolic links ("<name>.<pid>.<serial>.tmp"),
// gives it the old file's permissions and owner, and renames it over the old file only once
// it is complete on disk; temporaries of replaces that died are cleared at the next read. A
// file nobody may write is left alone; in a folder that cannot take a temporary file, a
// writable file gets the new bytes in place.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "ports/ports.h"

namespace {

constexpr size_t PATH_BYTES = 4096;  // longest path handled, with the terminator
constexpr int32_t MAX_LINKS = 40;    // symbolic links followed from one path, as the kernel does

ReplaceBeforeRenameHook beforeRename = nullptr;

bool WriteAll(int fd, const uint8_t* bytes, size_t count) {
  while (count > 0) {
    const ssize_t n = write(fd, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

// The folder holding path ("." when the path names no folder), into dir.
void FolderOf(const char* path, char* dir, size_t size) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) {
    std::snprintf(dir, size, ".");
  } else if (slash == path) {
    std::snprintf(dir, size, "/");
  } else {
    std::snprintf(dir, size, "%.*s", static_cast<int>(slash - path), path);
  }
}

// The file path leads to through symbolic links (to a file that may not exist yet), into
// target; false when the links loop or a name does not fit.
bool ResolveLinks(const char* path, char* target, size_t size) {
  if (std::snprintf(target, size, "%s", path) >= static_cast<int>(size)) return false;
  for (int32_t hop = 0; hop < MAX_LINKS; ++hop) {
    struct stat info;
    if (lstat(target, &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    char link[PATH_BYTES];
    const ssize_t n = readlink(target, link, sizeof link - 1);
    if (n < 0) return false;
    link[n] = '\0';
    const char* slash = std::strrchr(target, '/');
    char next[PATH_BYTES];
    int made = link[0] == '/' || slash == nullptr
                   ? std::snprintf(next, sizeof next, "%s", link)
                   : std::snprintf(next, sizeof next, "%.*s/%s", static_cast<int>(slash - target),
                                   target, link);
    if (made < 0 || static_cast<size_t>(made) >= sizeof next ||
        std::snprintf(target, size, "%s", next) >= static_cast<int>(size))
      return false;
  }
  return false;
}

// Whether a replace may change this existing file: someone must be allowed to write it (a
// file without write bits is the player's way of keeping it, even from root) and so must we.
bool MayWrite(const char* path, const struct stat& info) {
  return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
         faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) == 0;
}

// A new file next to path with a name no other file has, opened for writing; -1 if none.
int CreateTemporary(const char* path, char* temp, size_t size) {
  static uint32_t serial = 0;
  for (int32_t attempt = 0; attempt < 100; ++attempt) {
    const int n =
        std::snprintf(temp, size, "%s.%ld.%u.tmp", path, static_cast<long>(getpid()), ++serial);
    if (n < 0 || static_cast<size_t>(n) >= size) return -1;  // no room for the name
    const int fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

void SyncFolder(const char* path) {
  char dir[PATH_BYTES];
  FolderOf(path, dir, sizeof dir);
  const int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// A replace killed between creating its temporary file and renaming it leaves that file
// behind; the folder would fill with them over many crashes. Those whose process no
// longer exists are removed.
void RemoveStaleTemporaries(const char* path) {
  char dir[PATH_BYTES];
  FolderOf(path, dir, sizeof dir);
  const char* slash = std::strrchr(path, '/');
  const char* base = slash == nullptr ? path : slash + 1;
  const size_t baseLength = std::strlen(base);
  DIR* folder = opendir(dir);
  if (folder == nullptr) return;
  while (const dirent* entry = readdir(folder)) {
    const char* name = entry->d_name;
    if (std::strncmp(name, base, baseLength) != 0 || name[baseLength] != '.') continue;
    long pid = 0;
    unsigned serial = 0;
    int consumed = 0;
    if (std::sscanf(name + baseLength, ".%ld.%u.tmp%n", &pid, &serial, &consumed) != 2 ||
        consumed == 0 || name[baseLength + static_cast<size_t>(consumed)] != '\0' || pid <= 0)
      continue;
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // still saving
    char stale[PATH_BYTES + 256];
    std::snprintf(stale, sizeof stale, "%s/%s", dir, name);
    unlink(stale);
  }
  closedir(folder);
}

}  // namespace

void UsePosixFiles() {
  SetFileDoor(PosixReadFile, PosixReplaceFile);
  SetFolderMaker(PosixMakeFolder);
  SetFileKeeper(PosixFileStamp, PosixRemoveFile);
}

// Opened without blocking, so a FIFO (or a device) of that name cannot hang the caller; what
// is not a plain file holds no bytes (a folder opens for reading on Linux too).
int32_t PosixReadFile(const char* path, uint8_t* bytes, int32_t capacity) {
  char target[PATH_BYTES];
  if (ResolveLinks(path, target, sizeof target)) RemoveStaleTemporaries(target);
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat info;
  int32_t count = -1;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    count = 0;
    while (count < capacity) {
      const ssize_t n = read(fd, bytes + count, static_cast<size_t>(capacity - count));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      count += static_cast<int32_t>(n);
    }
  }
  close(fd);
  return count;
}

namespace {

// The new bytes written over the old ones in the file itself, cut to their length and
// flushed: for a writable file in a folder that takes no new files. Not atomic; a write cut
// off half-way leaves a file the next load reports as damaged.
bool ReplaceInPlace(const char* path, const uint8_t* bytes, int32_t count) {
  const int fd = open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat info;
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
            WriteAll(fd, bytes, static_cast<size_t>(count)) && ftruncate(fd, count) == 0 &&
            fsync(fd) == 0;
  ok = (close(fd) == 0) && ok;
  return ok;
}

// The old file's permissions and owner on the temporary that replaces it. Giving the file
// back to its owner works only as root; for anyone else it fails and changes nothing.
void KeepPermissions(int fd, const struct stat& old) {
  const bool owned = fchown(fd, old.st_uid, old.st_gid) == 0;
  static_cast<void>(owned);
  fchmod(fd, old.st_mode & 07777);
}

}  // namespace

// The old file stays untouched until the new one is complete and flushed to disk; only
// then does the rename swap them in one step. Any failure leaves the old file as it was.
bool PosixReplaceFile(const char* path, const uint8_t* bytes, int32_t count) {
  char target[PATH_BYTES];
  if (!ResolveLinks(path, target, sizeof target)) return false;
  struct stat old;
  const bool exists = lstat(target, &old) == 0;
  if (!exists && errno != ENOENT) return false;
  if (exists && (!S_ISREG(old.st_mode) || !MayWrite(target, old))) return false;
  char temp[PATH_BYTES];
  const int fd = CreateTemporary(target, temp, sizeof temp);
  if (fd < 0) {
    const bool folderRefused = errno == EACCES || errno == EPERM;
    return exists && folderRefused && ReplaceInPlace(target, bytes, count);
  }
  if (exists) KeepPermissions(fd, old);
  bool ok = WriteAll(fd, bytes, static_cast<size_t>(count)) && fsync(fd) == 0;
  ok = (close(fd) == 0) && ok;
  if (ok && beforeRename != nullptr) ok = beforeRename(temp);
  if (ok) ok = std::rename(temp, target) == 0;
  if (!ok) {
    unlink(temp);
    return false;
  }
  SyncFolder(target);
  return true;
}

void SetReplaceBeforeRenameHook(ReplaceBeforeRenameHook hook) { beforeRename = hook; }

// Something else by that name (a plain file) is no folder, and is left alone.
bool PosixMakeFolder(const char* path) {
  if (mkdir(path, 0755) == 0) return true;
  if (errno != EEXIST) return false;
  struct stat info;
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool PosixFileStamp(const char* path, FileStamp& stamp) {
  struct stat info;
  if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  struct tm local;
  if (localtime_r(&info.st_mtime, &local) == nullptr) return false;
  stamp =
      FileStamp{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
  return true;
}

bool PosixRemoveFile(const char* path) {
  struct stat info;
  if (lstat(path, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISLNK(info.st_mode))) return false;
  return unlink(path) == 0;
}
