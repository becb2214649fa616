// Whole-file reads and safe replaces over POSIX. A replace writes a new temporary file
// next to the old one ("<name>.<pid>.<serial>.tmp") and renames it over the old file only
// once it is complete on disk; temporaries of replaces that died are cleared at the next read.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ports/ports.h"

namespace {

constexpr size_t PATH_BYTES = 4096;  // longest path handled, with the terminator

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

// A new file next to path with a name no other file has, opened for writing; -1 if none.
int CreateTemporary(const char* path, char* temp, size_t size) {
  static uint32_t serial = 0;
  for (int32_t attempt = 0; attempt < 100; ++attempt) {
    const int n =
        std::snprintf(temp, size, "%s.%ld.%u.tmp", path, static_cast<long>(getpid()), ++serial);
    if (n < 0 || static_cast<size_t>(n) >= size) return -1;  // no room for the name
    const int fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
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
}

// Something that is not a plain file (a folder opens for reading here) holds no bytes.
int32_t PosixReadFile(const char* path, uint8_t* bytes, int32_t capacity) {
  RemoveStaleTemporaries(path);
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return -1;
  struct stat info;
  int32_t count = -1;
  if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode))
    count = static_cast<int32_t>(std::fread(bytes, 1, static_cast<size_t>(capacity), file));
  std::fclose(file);
  return count;
}

// The old file stays untouched until the new one is complete and flushed to disk; only
// then does the rename swap them in one step. Any failure leaves the old file as it was.
bool PosixReplaceFile(const char* path, const uint8_t* bytes, int32_t count) {
  char temp[PATH_BYTES];
  const int fd = CreateTemporary(path, temp, sizeof temp);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes, static_cast<size_t>(count)) && fsync(fd) == 0;
  ok = (close(fd) == 0) && ok;
  if (ok && beforeRename != nullptr) ok = beforeRename(temp);
  if (ok) ok = std::rename(temp, path) == 0;
  if (!ok) {
    unlink(temp);
    return false;
  }
  SyncFolder(path);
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
