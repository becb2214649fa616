// Whole-file reads and safe replaces over POSIX. A replace writes a new temporary file
// next to the file a path leads to, through any symbolic links ("<name>.<pid>.<serial>.tmp"),
// gives it the old file's permissions and owner, and renames it over the old file only once
// it is complete on disk; temporaries of replaces that died are swept when asked (at start). A
// file nobody may write is left alone; in a folder that cannot take a temporary file, a
// writable file gets the new bytes in place. While the frames run, a writer thread does the
// flushes and renames, so that no frame waits for the disk.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>

#include "ports/ports.h"

namespace {

constexpr size_t PATH_BYTES = 4096;   // longest path handled, with the terminator
constexpr int32_t MAX_LINKS = 40;     // symbolic links followed from one path, as the kernel does
constexpr int32_t KEEP_NAMES = 1000;  // names tried for a file kept aside: "<x>.damaged", ".1"..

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

// Whether name is "<base>.<pid>.<serial>.tmp" (with base, or any base when it is null) of
// a process that no longer exists.
bool StaleTemporary(const char* name, const char* base) {
  const size_t length = std::strlen(name);
  const size_t first = base != nullptr ? std::strlen(base) : 1;
  const size_t last = base != nullptr ? first : length;
  if (base != nullptr && (std::strncmp(name, base, first) != 0)) return false;
  for (size_t at = first; at < last + 1 && at < length; ++at) {
    if (name[at] != '.') continue;
    long pid = 0;
    unsigned serial = 0;
    int consumed = 0;
    if (std::sscanf(name + at, ".%ld.%u.tmp%n", &pid, &serial, &consumed) != 2 || consumed == 0 ||
        at + static_cast<size_t>(consumed) != length || pid <= 0)
      continue;
    return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;  // else still saving
  }
  return false;
}

}  // namespace

namespace {

// The writer: while it runs, a replace writes its temporary file on the caller's frame and
// leaves the flushes and the rename to this thread, in order, and a folder's lock is given
// back only once the replaces before it are done, so another game still numbers after them.
// Whatever reads, stamps, removes or locks a file that is still being written waits for it.
constexpr int32_t WRITER_JOBS = 8;  // replaces and unlocks waiting at once; more wait for room

struct WriterJob {
  int fd;                   // the temporary's descriptor, or the lock's when temp is empty
  char temp[PATH_BYTES];    // the temporary file; "" for an unlock
  char target[PATH_BYTES];  // the file it replaces
};

struct Writer {
  std::mutex lock;
  std::condition_variable changed;  // a job was added or finished, or the writer stops
  std::thread thread;
  bool running = false;          // replaces are finished by the thread
  bool stopping = false;         // the thread finishes what it has and ends
  WriterJob jobs[WRITER_JOBS];   // waiting, oldest at first
  int32_t first = 0;             // the oldest job's place
  int32_t count = 0;             // jobs waiting, the one being done included
  char failed[PATH_BYTES] = "";  // the first file the thread could not replace, not yet said
  bool failureTold = false;      // a failed replace was said this run
};
Writer writer;

void Finish(const WriterJob& job);
bool Finishes(const WriterJob& job);

void WriterLoop() {
  std::unique_lock<std::mutex> hold(writer.lock);
  while (true) {
    writer.changed.wait(hold, [] { return writer.count > 0 || writer.stopping; });
    if (writer.count == 0) return;
    const WriterJob& job = writer.jobs[writer.first];
    hold.unlock();
    Finish(job);  // its slot stays taken, so nobody overwrites it meanwhile
    hold.lock();
    writer.first = (writer.first + 1) % WRITER_JOBS;
    --writer.count;
    writer.changed.notify_all();
  }
}

// Says (once a run) that a replace the writer was given failed; on the caller's thread.
void TellFailure(std::unique_lock<std::mutex>&) {
  if (writer.failed[0] == '\0') return;
  char line[PATH_BYTES + 64];
  std::snprintf(line, sizeof line, "%s could not be written: its new bytes are lost",
                writer.failed);
  writer.failed[0] = '\0';
  if (writer.failureTold) return;
  writer.failureTold = true;
  ReportProblem(line);
}

// Waits until no job waits for target ("" : for any file).
void WaitFor(const char* target) {
  std::unique_lock<std::mutex> hold(writer.lock);
  auto pending = [target] {
    for (int32_t i = 0; i < writer.count; ++i) {
      const WriterJob& job = writer.jobs[(writer.first + i) % WRITER_JOBS];
      if (target[0] == '\0' || std::strcmp(job.target, target) == 0) return true;
    }
    return false;
  };
  writer.changed.wait(hold, [&] { return !pending(); });
  TellFailure(hold);
}

// Whether the writer has anything left; cheap, for the doors that wait only when it has.
bool WriterBusy() {
  std::lock_guard<std::mutex> hold(writer.lock);
  return writer.count > 0;
}

// Waits for the writer's replaces of the file path leads to, if it has any.
void WaitForWritesTo(const char* path) {
  if (!WriterBusy()) return;
  char target[PATH_BYTES];
  if (!ResolveLinks(path, target, sizeof target)) return;
  WaitFor(target);
}

// The job goes to the writer; false when it does not run (the caller does it itself).
bool Hand(int fd, const char* temp, const char* target) {
  std::unique_lock<std::mutex> hold(writer.lock);
  if (!writer.running) return false;
  writer.changed.wait(hold, [] { return writer.count < WRITER_JOBS; });
  WriterJob& job = writer.jobs[(writer.first + writer.count) % WRITER_JOBS];
  job.fd = fd;
  std::snprintf(job.temp, sizeof job.temp, "%s", temp);
  std::snprintf(job.target, sizeof job.target, "%s", target);
  ++writer.count;
  writer.changed.notify_all();
  TellFailure(hold);
  return true;
}

}  // namespace

void PosixStartWriter() {
  std::lock_guard<std::mutex> hold(writer.lock);
  if (writer.running) return;
#ifndef __EMSCRIPTEN__  // the browser's page has no threads: its replaces finish at once
  writer.running = true;
  writer.stopping = false;
  writer.thread = std::thread(WriterLoop);
#endif
}

bool PosixFinishWrites() {
  {
    std::lock_guard<std::mutex> hold(writer.lock);
    if (!writer.running) return true;
    writer.stopping = true;
    writer.changed.notify_all();
  }
  writer.thread.join();
  std::unique_lock<std::mutex> hold(writer.lock);
  writer.running = false;
  const bool written = writer.failed[0] == '\0';
  TellFailure(hold);
  return written;
}

// A replace killed between creating its temporary file and renaming it leaves that file
// behind; the folder would fill with them over many crashes. Those whose process no
// longer exists are removed.
void PosixSweepTemporaries(const char* folder, const char* base) {
  DIR* dir = opendir(folder);
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    if (!StaleTemporary(entry->d_name, base)) continue;
    char stale[PATH_BYTES + 256];
    std::snprintf(stale, sizeof stale, "%s/%s", folder, entry->d_name);
    unlink(stale);
  }
  closedir(dir);
}

namespace {

// How long a lock is waited for before the game goes on without it: another game holds
// it only while it saves.
constexpr int32_t LOCK_TRIES = 500;        // tries, 10 ms apart: 5 s
constexpr long LOCK_RETRY_NS = 10000000L;  // 10 ms

}  // namespace

void UsePosixFiles() {
  SetFileDoor(PosixReadFile, PosixReplaceFile);
  SetFolderMaker(PosixMakeFolder);
  SetFileStampDoor(PosixFileStamp, PosixRemoveFile);
  SetFileIdentityDoor(PosixFileIdentity);
  SetFolderLock(PosixLockFolder, PosixUnlockFolder);
  SetFileKeeper(PosixKeepAside);
}

// The lock is flock on the folder itself: the files in it are replaced by renames, so a
// lock on one of them would be on a file that is gone after the other game's save, and a
// lock file would be one more file in the player's folder.
int32_t PosixLockFolder(const char* path) {
  if (WriterBusy()) WaitFor("");  // the writer may still hold this folder's last lock
  char target[PATH_BYTES];
  if (!ResolveLinks(path, target, sizeof target)) return -1;
  char dir[PATH_BYTES];
  FolderOf(target, dir, sizeof dir);
  const int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  for (int32_t attempt = 0; attempt < LOCK_TRIES; ++attempt) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    const timespec pause{0, LOCK_RETRY_NS};
    nanosleep(&pause, nullptr);
  }
  close(fd);
  return -1;
}

void PosixUnlockFolder(int32_t handle) {
  if (handle < 0 || Hand(handle, "", "")) return;
  flock(handle, LOCK_UN);
  close(handle);
}

// Renamed without ever replacing another file (renameat2's RENAME_NOREPLACE, or a hard
// link and an unlink where the file system or the C library has no such rename). Through symbolic
// links the file they lead to is moved; the links stay.
bool PosixKeepAside(const char* path, const char* suffix, char* kept, int32_t keptBytes) {
  if (WriterBusy()) WaitFor("");
  char target[PATH_BYTES];
  if (!ResolveLinks(path, target, sizeof target)) return false;
  for (int32_t n = 0; n < KEEP_NAMES; ++n) {
    const int made =
        n == 0 ? std::snprintf(kept, static_cast<size_t>(keptBytes), "%s%s", target, suffix)
               : std::snprintf(kept, static_cast<size_t>(keptBytes), "%s%s.%d", target, suffix,
                               static_cast<int>(n));
    if (made < 0 || made >= keptBytes) return false;
#ifndef __EMSCRIPTEN__  // the browser's C library has no renameat2: the link below does it
    if (renameat2(AT_FDCWD, target, AT_FDCWD, kept, RENAME_NOREPLACE) == 0) {
      SyncFolder(target);
      return true;
    }
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    if (link(target, kept) == 0) {
      unlink(target);
      SyncFolder(target);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// Opened without blocking, so a FIFO (or a device) of that name cannot hang the caller; what
// is not a plain file holds no bytes (a folder opens for reading on Linux too).
int32_t PosixReadFile(const char* path, uint8_t* bytes, int32_t capacity) {
  WaitForWritesTo(path);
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
  if (!WriteAll(fd, bytes, static_cast<size_t>(count))) {
    close(fd);
    unlink(temp);
    return false;
  }
  if (Hand(fd, temp, target)) return true;
  WriterJob job;
  job.fd = fd;
  std::snprintf(job.temp, sizeof job.temp, "%s", temp);
  std::snprintf(job.target, sizeof job.target, "%s", target);
  return Finishes(job);
}

namespace {

// The new bytes flushed, renamed over the old file and the folder flushed; false, the
// temporary gone and the old file as it was, on any failure.
bool Finishes(const WriterJob& job) {
  bool ok = fsync(job.fd) == 0;
  ok = (close(job.fd) == 0) && ok;
  if (ok && beforeRename != nullptr) ok = beforeRename(job.temp);
  if (ok) ok = std::rename(job.temp, job.target) == 0;
  if (!ok) {
    unlink(job.temp);
    return false;
  }
  SyncFolder(job.target);
  return true;
}

void Finish(const WriterJob& job) {
  if (job.temp[0] == '\0') {
    flock(job.fd, LOCK_UN);
    close(job.fd);
    return;
  }
  if (Finishes(job)) return;
  std::lock_guard<std::mutex> hold(writer.lock);
  if (writer.failed[0] == '\0')
    std::snprintf(writer.failed, sizeof writer.failed, "%s", job.target);
}

}  // namespace

void SetReplaceBeforeRenameHook(ReplaceBeforeRenameHook hook) { beforeRename = hook; }

// Something else by that name (a plain file) is no folder, and is left alone.
bool PosixMakeFolder(const char* path) {
  if (mkdir(path, 0755) == 0) return true;
  if (errno != EEXIST) return false;
  struct stat info;
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool PosixFileIdentity(const char* path, FileIdentity& identity) {
  WaitForWritesTo(path);
  struct stat info;
  if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  constexpr int64_t NS = 1000000000;  // nanoseconds in a second
  identity = FileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
                          static_cast<int64_t>(info.st_size),
                          static_cast<int64_t>(info.st_mtim.tv_sec) * NS + info.st_mtim.tv_nsec,
                          static_cast<int64_t>(info.st_ctim.tv_sec) * NS + info.st_ctim.tv_nsec};
  return true;
}

bool PosixFileStamp(const char* path, FileStamp& stamp) {
  WaitForWritesTo(path);
  struct stat info;
  if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  struct tm local;
  if (localtime_r(&info.st_mtime, &local) == nullptr) return false;
  stamp =
      FileStamp{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
  return true;
}

bool PosixRemoveFile(const char* path) {
  if (WriterBusy()) WaitFor("");
  struct stat info;
  if (lstat(path, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISLNK(info.st_mode))) return false;
  return unlink(path) == 0;
}
