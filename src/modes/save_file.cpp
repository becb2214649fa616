// Reading and writing save.dat: nine record words and their checksum, little-endian,
// 40 bytes. A save goes through a temporary file in the same folder and replaces the
// old file only once the new one is complete on disk.
#include "modes/save_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "modes/records.h"
#include "platform/ports.h"

namespace {

SaveBeforeRenameHook beforeRename = nullptr;

void EncodeWord(uint32_t word, unsigned char* out) {
  for (int32_t i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(word >> (8 * i));
}

int32_t DecodeWord(const unsigned char* in) {
  uint32_t word = 0;
  for (int32_t i = 0; i < 4; ++i) word |= static_cast<uint32_t>(in[i]) << (8 * i);
  return static_cast<int32_t>(word);
}

// The ten words of a save of the current table, as the file holds them. The game runs
// its logic and its painting on one thread and saves from that thread between frames,
// so no rule writes the table while it is read. Even so the nine words are copied first
// and the checksum is computed from the copy: the file always agrees with itself.
void EncodeSave(unsigned char (&bytes)[SAVE_BYTES]) {
  int32_t words[9];
  for (int32_t m = 0; m < 9; ++m) words[m] = RecordTable[m];
  for (int32_t m = 0; m < 9; ++m) EncodeWord(static_cast<uint32_t>(words[m]), bytes + 4 * m);
  EncodeWord(static_cast<uint32_t>(RecordChecksum(words)), bytes + 36);
}

void DamagedFile() {
  ShowDamagedFileMessage();  // the player acknowledges before the records go
  ResetRecords();
}

bool WriteAll(int fd, const unsigned char* bytes, size_t count) {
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
  char dir[4096];
  FolderOf(path, dir, sizeof dir);
  const int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// A save killed between creating its temporary file and renaming it leaves that file
// behind; the folder would fill with them over many crashes. Those whose saving process
// no longer exists are removed. Names are "<save>.<pid>.<serial>.tmp".
void RemoveStaleTemporaries(const char* path) {
  char dir[4096];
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
    char stale[4096 + 256];
    std::snprintf(stale, sizeof stale, "%s/%s", dir, name);
    unlink(stale);
  }
  closedir(folder);
}

}  // namespace

// A sum that is negative as a signed value gives a remainder in -255..0.
int32_t RecordChecksum(const int32_t words[9]) {
  uint32_t sum = 0;
  for (int32_t m = 0; m < 9; ++m) sum += static_cast<uint32_t>(words[m]);
  return static_cast<int32_t>(sum) % 256;
}

// A file too short to hold the ten words is damaged like one with a wrong checksum: its
// missing words mean nothing, and the checksum is the only test a file gets. A longer
// file is read as its first 40 bytes.
void LoadRecords(std::FILE* file) {
  unsigned char bytes[SAVE_BYTES];
  if (std::fread(bytes, 1, SAVE_BYTES, file) != static_cast<size_t>(SAVE_BYTES)) {
    DamagedFile();
    return;
  }
  for (int32_t m = 0; m < 9; ++m) RecordTable[m] = DecodeWord(bytes + 4 * m);
  if (RecordChecksum(RecordTable) != DecodeWord(bytes + 36)) DamagedFile();
}

void SaveRecords(std::FILE* file) {
  unsigned char bytes[SAVE_BYTES];
  EncodeSave(bytes);
  std::fwrite(bytes, 1, SAVE_BYTES, file);
}

// A missing or unreadable file is a fresh start and says nothing; so is something that
// is not a plain file (a folder called save.dat opens for reading here, but holds no
// records and is no damaged save).
void LoadRecordsFile(const char* path) {
  RemoveStaleTemporaries(path);
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return;
  struct stat info;
  if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode)) LoadRecords(file);
  std::fclose(file);
}

// The old file stays untouched until the new one is complete and flushed to disk; only
// then does the rename swap them in one step. Any failure leaves the old file as it was.
bool SaveRecordsFile(const char* path) {
  unsigned char bytes[SAVE_BYTES];
  EncodeSave(bytes);
  char temp[4096];
  const int fd = CreateTemporary(path, temp, sizeof temp);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes, SAVE_BYTES) && fsync(fd) == 0;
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

void SetSaveBeforeRenameHook(SaveBeforeRenameHook hook) { beforeRename = hook; }
