// The file door over real files: whole-file reads of regular files only (a FIFO does not
// block), replaces that leave exactly the new bytes and no temporary, an interrupted replace
// that keeps the old file, the clean-up of temporaries that killed replaces left behind,
// replaces through symbolic links, of files nobody may write, in folders that take no new
// file, keeping the file's permissions; save.dat through it, end to end; and a file's time and
// its removal for the replays browser; the writer that finishes replaces off the frame.
#include "platform/files.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "modes/records.h"
#include "modes/save_file.h"
#include "support/fakes.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

class PosixFiles : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tirvan-files-XXXXXX").string();
    ASSERT_NE(nullptr, mkdtemp(pattern.data()));
    dir = pattern;
    path = (dir / "save.dat").string();
    SetReplaceBeforeRenameHook(nullptr);
  }
  void TearDown() override {
    SetReplaceBeforeRenameHook(nullptr);
    SetFileDoor(nullptr, nullptr);
    fs::remove_all(dir);
  }

  void Write(const Bytes& bytes) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  Bytes Read() const {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // What the door reads with room for capacity bytes; -1 for no file.
  Bytes DoorRead(int32_t capacity, int32_t& count) const {
    Bytes bytes(static_cast<size_t>(capacity) + 1, 0xEE);
    count = PosixReadFile(path.c_str(), bytes.data(), capacity);
    EXPECT_EQ(0xEE, bytes[static_cast<size_t>(capacity)]) << "wrote past the capacity";
    bytes.resize(count > 0 ? static_cast<size_t>(count) : 0);
    return bytes;
  }
  size_t FilesInDir() const {
    return static_cast<size_t>(
        std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  }

  fs::path dir;
  std::string path;
};

Bytes Sequence(size_t n, uint8_t first) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(first + i);
  return b;
}

}  // namespace

TEST_F(PosixFiles, ReadsUpToTheCapacityOfRegularFilesOnly) {
  int32_t count = 0;
  EXPECT_TRUE(DoorRead(40, count).empty());
  EXPECT_EQ(-1, count);  // missing

  Write(Sequence(68, 1));
  EXPECT_EQ(Sequence(40, 1), DoorRead(40, count));  // a longer file: its first bytes
  EXPECT_EQ(40, count);
  Write(Sequence(7, 9));
  EXPECT_EQ(Sequence(7, 9), DoorRead(40, count));
  Write({});
  DoorRead(40, count);
  EXPECT_EQ(0, count);  // empty, but there

  fs::remove(path);
  fs::create_directory(path);  // a folder opens for reading on Linux, but holds no bytes
  DoorRead(40, count);
  EXPECT_EQ(-1, count);
}

TEST_F(PosixFiles, ReplaceLeavesExactlyTheNewBytesWithTheUsualMode) {
  Write(Bytes(68, 0x55));
  const mode_t old = umask(022);
  const Bytes fresh = Sequence(40, 3);
  const bool replaced = PosixReplaceFile(path.c_str(), fresh.data(), 40);
  umask(old);
  ASSERT_TRUE(replaced);
  EXPECT_EQ(fresh, Read());
  EXPECT_EQ(1u, FilesInDir());  // no temporary file left behind
  struct stat st {};
  ASSERT_EQ(0, stat(path.c_str(), &st));
  EXPECT_EQ(0644u, st.st_mode & 0777u);
}

namespace {
Bytes seenInTemporary;
bool FailBeforeRename(const char* tempPath) {
  std::ifstream in(tempPath, std::ios::binary);
  seenInTemporary.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return false;
}
}  // namespace

TEST_F(PosixFiles, AnInterruptedReplaceKeepsTheOldFile) {
  const Bytes first = Sequence(40, 1), second = Sequence(40, 100);
  ASSERT_TRUE(PosixReplaceFile(path.c_str(), first.data(), 40));
  seenInTemporary.clear();
  SetReplaceBeforeRenameHook(FailBeforeRename);
  EXPECT_FALSE(PosixReplaceFile(path.c_str(), second.data(), 40));
  SetReplaceBeforeRenameHook(nullptr);
  EXPECT_EQ(second, seenInTemporary);  // the new bytes were fully written...
  EXPECT_EQ(first, Read());            // ...but the old file was not replaced
  EXPECT_EQ(1u, FilesInDir());
  ASSERT_TRUE(PosixReplaceFile(path.c_str(), second.data(), 40));  // the next one goes through
  EXPECT_EQ(second, Read());
}

namespace {
// A writer held before its rename until the test lets it go, and the thread it ran on.
struct HeldRename {
  std::mutex lock;
  std::condition_variable changed;
  bool reached = false;   // the writer is at the rename
  bool released = false;  // the test lets it go on
  bool succeed = true;    // what the rename step then does
  std::thread::id on;     // the thread the replace was finished on
};
HeldRename held;
bool HoldBeforeRename(const char*) {
  std::unique_lock<std::mutex> hold(held.lock);
  held.on = std::this_thread::get_id();
  held.reached = true;
  held.changed.notify_all();
  held.changed.wait(hold, [] { return held.released; });
  return held.succeed;
}
void ResetHeld(bool succeed) {
  std::lock_guard<std::mutex> hold(held.lock);
  held.reached = held.released = false;
  held.succeed = succeed;
  held.on = std::thread::id();
}
void LetTheRenameGo() {
  std::lock_guard<std::mutex> hold(held.lock);
  held.released = true;
  held.changed.notify_all();
}
void WaitForTheRename() {
  std::unique_lock<std::mutex> hold(held.lock);
  held.changed.wait(hold, [] { return held.reached; });
}
// Whether another game could lock the folder now (a lock of its own, not waited for).
bool FolderFree(const fs::path& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool free = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (fd >= 0) close(fd);
  return free;
}
}  // namespace

// While the frames run, the writer finishes replaces off the caller's thread: the call
// returns with the old file still in place and the folder's lock still held, a read of the
// file waits for the new bytes, and the lock is given back only after the rename. A replace
// the writer cannot finish keeps the old file and is said, and the finish reports it.
TEST_F(PosixFiles, TheWriterFinishesReplacesInOrderAndReadsWaitForThem) {
  const Bytes first = Sequence(40, 1), second = Sequence(40, 100), third = Sequence(40, 200);
  ASSERT_TRUE(PosixReplaceFile(path.c_str(), first.data(), 40));
  fakes::RecordProblems();
  ResetHeld(true);
  SetReplaceBeforeRenameHook(HoldBeforeRename);
  PosixStartWriter();
  const int32_t lock = PosixLockFolder(path.c_str());
  ASSERT_GE(lock, 0);
  EXPECT_TRUE(PosixReplaceFile(path.c_str(), second.data(), 40));
  PosixUnlockFolder(lock);
  WaitForTheRename();
  EXPECT_NE(held.on, std::this_thread::get_id()) << "finished on the caller's thread";
  EXPECT_EQ(first, Read()) << "renamed before its turn";
  EXPECT_FALSE(FolderFree(dir)) << "the lock was given back before the rename";
  LetTheRenameGo();
  int32_t count = 0;
  EXPECT_EQ(second, DoorRead(64, count)) << "the read did not wait for the replace";
  EXPECT_EQ(second, Read());
  EXPECT_TRUE(PosixFinishWrites());
  EXPECT_TRUE(FolderFree(dir));
  EXPECT_EQ(1u, FilesInDir());

  ResetHeld(false);
  PosixStartWriter();
  EXPECT_TRUE(PosixReplaceFile(path.c_str(), third.data(), 40));
  LetTheRenameGo();
  EXPECT_FALSE(PosixFinishWrites());
  EXPECT_EQ(second, Read()) << "a failed replace kept the old file";
  EXPECT_EQ(1u, FilesInDir()) << "its temporary is gone";
  ASSERT_EQ(1u, fakes::Problems().size());
  EXPECT_NE(std::string::npos, fakes::Problems()[0].find("save.dat could not be written"));

  ResetHeld(true);
  LetTheRenameGo();
  ASSERT_TRUE(PosixReplaceFile(path.c_str(), third.data(), 40));
  EXPECT_EQ(held.on, std::this_thread::get_id()) << "after the finish, replaces are the caller's";
  EXPECT_EQ(third, Read());
  SetProblemSink(nullptr);
}

TEST_F(PosixFiles, ReplaceIntoAMissingFolderFailsQuietly) {
  const std::string nowhere = (dir / "no-such-folder" / "save.dat").string();
  const Bytes bytes = Sequence(40, 0);
  EXPECT_FALSE(PosixReplaceFile(nowhere.c_str(), bytes.data(), 40));
  EXPECT_EQ(0u, FilesInDir());
}

// A replace killed before its rename leaves "<name>.<pid>.<serial>.tmp". A read looks at
// its own file only; the sweep at start removes those of processes that are gone, of one
// file's name or of any name, and leaves everything else alone.
TEST_F(PosixFiles, TheSweepRemovesTemporariesOfReplacesThatDiedAndAReadNone) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(0);
  ASSERT_EQ(child, waitpid(child, nullptr, 0));  // a process id that no longer exists
  const std::string gone = std::to_string(child);
  const std::string dead = path + "." + gone + ".1.tmp";
  const std::string deadReplay = (dir / "last-03.tvr.").string() + gone + ".9.tmp";
  const std::string alive = path + "." + std::to_string(getpid()) + ".7.tmp";
  const std::string others[] = {path + ".bak", path + ".x.1.tmp", path + "." + gone + ".1.tmp.keep",
                                (dir / ".").string() + gone + ".1.tmp"};
  Write(Sequence(40, 1));
  for (const std::string& name : {dead, deadReplay, alive, others[0], others[1], others[2]})
    std::ofstream(name) << "x";
  std::ofstream(others[3]) << "x";
  int32_t count = 0;
  EXPECT_EQ(Sequence(40, 1), DoorRead(40, count));
  EXPECT_TRUE(fs::exists(dead)) << "a read removes nothing";

  PosixSweepTemporaries(dir.c_str(), "save.dat");
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(deadReplay)) << "another file's temporary, swept by name";
  PosixSweepTemporaries(dir.c_str(), nullptr);
  EXPECT_FALSE(fs::exists(deadReplay));
  EXPECT_TRUE(fs::exists(alive));
  for (const std::string& name : others) EXPECT_TRUE(fs::exists(name)) << name;
}

TEST_F(PosixFiles, SaveDatGoesThroughTheDoorEndToEnd) {
  UsePosixFiles();
  fakes::RecordDamagedNotices();
  ResetRecords();
  RecordTable[0] = CLEARED_FLAG | 12345;
  ASSERT_TRUE(SaveRecordsFile(path.c_str()));
  const Bytes example = {0x39, 0x30, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,    0, 0, 0,
                         0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x39, 0, 0, 0};
  EXPECT_EQ(example, Read());
  ResetRecords();
  LoadRecordsFile(path.c_str());
  EXPECT_EQ(CLEARED_FLAG | 12345, RecordTable[0]);
  EXPECT_EQ(0, fakes::DamagedNotices());
}

namespace {

constexpr uid_t PLAIN_USER = 65534;  // "nobody": who the tests become when they run as root

// Runs body as a user without root's right to write anywhere: in a child process as nobody
// when the tests run as root, else here. Its result comes back; a failed expectation in the
// child shows as false.
bool AsPlainUser(const std::function<bool()>& body) {
  if (geteuid() != 0) return body();
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    bool dropped = setgroups(0, nullptr) == 0 && setgid(PLAIN_USER) == 0 && setuid(PLAIN_USER) == 0;
    _exit(dropped && body() ? 0 : 1);
  }
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The file, and the folder when given, belong to the plain user (when there is one to become).
void GiveToPlainUser(const fs::path& path) {
  if (geteuid() == 0) {
    EXPECT_EQ(0, chown(path.c_str(), PLAIN_USER, PLAIN_USER)) << path;
  }
}

struct stat StatOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(0, lstat(path.c_str(), &info)) << path;
  return info;
}

std::string temporaryMadeAt;
bool NoteTemporary(const char* tempPath) {
  temporaryMadeAt = tempPath;
  return true;
}

}  // namespace

TEST_F(PosixFiles, AFifoOrOtherNonRegularFileReadsAsNoFileWithoutBlocking) {
  ASSERT_EQ(0, mkfifo(path.c_str(), 0644));  // nobody writes to it: a blocking open never returns
  alarm(20);                                 // a hang ends the test run instead of stalling it
  int32_t count = 0;
  DoorRead(40, count);
  EXPECT_EQ(-1, count);
  fs::remove(path);
  fs::create_symlink("/dev/zero", path);
  DoorRead(40, count);
  EXPECT_EQ(-1, count);
  alarm(0);
}

TEST_F(PosixFiles, NonRegularFilesAreNotReplaced) {
  const Bytes fresh = Sequence(40, 3);
  ASSERT_EQ(0, mkfifo((dir / "fifo").c_str(), 0644));
  fs::create_directory(dir / "folder");
  for (const char* name : {"fifo", "folder"}) {
    fs::remove(path);
    fs::create_symlink(name, path);  // through a link, too: a link is followed to what it names
    for (const std::string& where : {(dir / name).string(), path}) {
      EXPECT_FALSE(PosixReplaceFile(where.c_str(), fresh.data(), 40)) << where;
    }
    EXPECT_TRUE(fs::is_symlink(path));
  }
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  EXPECT_EQ(3u, FilesInDir());  // no temporary left
}

// A link to the records (relative, absolute, a chain of two, or to a file not made yet):
// the new bytes go to the file it names, the temporary is made beside that file, and the
// link stays a link.
TEST_F(PosixFiles, AReplaceThroughASymbolicLinkWritesTheFileItNames) {
  fs::create_directories(dir / "real");
  const fs::path target = dir / "real" / "records.dat";
  struct LinkCase {
    const char* name;
    std::vector<std::pair<fs::path, fs::path>> links;  // link -> what it names
    bool targetExists;
  };
  const LinkCase cases[] = {
      {"relative", {{path, "real/records.dat"}}, true},
      {"absolute", {{path, target}}, true},
      {"chain", {{path, "second"}, {dir / "second", "real/records.dat"}}, true},
      {"to a file not made yet", {{path, "real/records.dat"}}, false},
  };
  SetReplaceBeforeRenameHook(NoteTemporary);
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.path() != dir / "real") fs::remove(entry.path());
    fs::remove(target);
    if (c.targetExists) {
      std::ofstream(target, std::ios::binary) << std::string(40, 'o');
      fs::permissions(target, fs::perms(0640));
    }
    for (const auto& [link, to] : c.links) fs::create_symlink(to, link);
    const Bytes fresh = Sequence(40, 7);
    temporaryMadeAt.clear();
    ASSERT_TRUE(PosixReplaceFile(path.c_str(), fresh.data(), 40));
    EXPECT_EQ(fresh, Read());
    EXPECT_EQ(fs::path(temporaryMadeAt).parent_path(), target.parent_path());
    for (const auto& [link, to] : c.links) {
      ASSERT_TRUE(fs::is_symlink(link)) << link;
      EXPECT_EQ(fs::read_symlink(link), to);
    }
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
    if (c.targetExists) {
      EXPECT_EQ(0640u, StatOf(target).st_mode & 0777u);
    }
    EXPECT_EQ(1, std::distance(fs::directory_iterator(dir / "real"), fs::directory_iterator()));
    int32_t count = 0;
    EXPECT_EQ(fresh, DoorRead(40, count));  // and a read follows the same links
  }
  fs::remove(path);
  fs::create_symlink("loop", path);
  fs::create_symlink("save.dat", dir / "loop");
  const Bytes fresh = Sequence(40, 1);
  EXPECT_FALSE(PosixReplaceFile(path.c_str(), fresh.data(), 40)) << "links that loop";
}

TEST_F(PosixFiles, AReplaceKeepsTheFilesPermissionsAndOwner) {
  const mode_t old = umask(022);
  for (unsigned mode : {0600u, 0664u, 0755u, 0644u}) {
    Write(Sequence(40, 1));
    ASSERT_EQ(0, chmod(path.c_str(), mode));
    GiveToPlainUser(path);
    const Bytes fresh = Sequence(40, static_cast<uint8_t>(mode));
    ASSERT_TRUE(PosixReplaceFile(path.c_str(), fresh.data(), 40)) << std::oct << mode;
    EXPECT_EQ(fresh, Read());
    const struct stat after = StatOf(path);
    EXPECT_EQ(mode, after.st_mode & 0777u) << std::oct << mode;
    if (geteuid() == 0) {
      EXPECT_EQ(PLAIN_USER, after.st_uid);
    }
  }
  umask(old);
}

// A file without write permission is how a player keeps it as it is: nothing is saved, by
// its owner or by root, and the old bytes, mode and folder stay as they were.
TEST_F(PosixFiles, AFileThatMayNotBeWrittenIsLeftAsItWas) {
  const Bytes old = Sequence(40, 1), fresh = Sequence(40, 9);
  Write(old);
  ASSERT_EQ(0, chmod(path.c_str(), 0444));
  EXPECT_FALSE(PosixReplaceFile(path.c_str(), fresh.data(), 40)) << "as " << geteuid();
  GiveToPlainUser(dir);
  GiveToPlainUser(path);
  const std::string where = path;
  EXPECT_TRUE(AsPlainUser([&where, &fresh] {
    return !PosixReplaceFile(where.c_str(), fresh.data(), 40);
  })) << "as a plain user in a folder of their own";
  EXPECT_EQ(old, Read());
  EXPECT_EQ(0444u, StatOf(path).st_mode & 0777u);
  EXPECT_EQ(1u, FilesInDir());
}

// A folder the player may not add files to, holding a records file they may write: the new
// bytes go into that file itself, flushed, cut to their length; the file stays the same
// file with the same mode. Where the file may not be written either, nothing changes.
TEST_F(PosixFiles, InAFolderThatTakesNoNewFilesAWritableFileIsWrittenInPlace) {
  Write(Bytes(68, 0x55));
  ASSERT_EQ(0, chmod(path.c_str(), 0664));
  GiveToPlainUser(path);
  ASSERT_EQ(0, chmod(dir.c_str(), 0555));  // root's and nobody else's to add files to
  const ino_t inode = StatOf(path).st_ino;
  const Bytes fresh = Sequence(40, 5);
  const std::string where = path;
  const bool saved =
      AsPlainUser([&where, &fresh] { return PosixReplaceFile(where.c_str(), fresh.data(), 40); });
  ASSERT_EQ(0, chmod(dir.c_str(), 0755));
  EXPECT_TRUE(saved);
  EXPECT_EQ(fresh, Read());
  EXPECT_EQ(inode, StatOf(path).st_ino);
  EXPECT_EQ(0664u, StatOf(path).st_mode & 0777u);
  EXPECT_EQ(1u, FilesInDir());

  ASSERT_EQ(0, chmod(path.c_str(), 0444));
  ASSERT_EQ(0, chmod(dir.c_str(), 0555));
  const Bytes later = Sequence(40, 50);
  const bool refused =
      AsPlainUser([&where, &later] { return !PosixReplaceFile(where.c_str(), later.data(), 40); });
  ASSERT_EQ(0, chmod(dir.c_str(), 0755));
  EXPECT_TRUE(refused);
  EXPECT_EQ(fresh, Read());
}

// The browser's two doors: a regular file's time of last change in local time, and the
// removal of a file that never takes a folder or what a symbolic link leads to.
TEST_F(PosixFiles, StampsAndRemovesRegularFilesOnly) {
  Write(Sequence(10, 1));
  struct utimbuf when {};
  when.modtime = 1797500000;  // 2026-12-18 around 09:33 UTC
  when.actime = when.modtime;
  ASSERT_EQ(0, utime(path.c_str(), &when));
  time_t t = when.modtime;
  struct tm local;
  ASSERT_NE(nullptr, localtime_r(&t, &local));
  FileStamp stamp{};
  ASSERT_TRUE(PosixFileStamp(path.c_str(), stamp));
  EXPECT_EQ(stamp.year, local.tm_year + 1900);
  EXPECT_EQ(stamp.month, local.tm_mon + 1);
  EXPECT_EQ(stamp.day, local.tm_mday);
  EXPECT_EQ(stamp.hour, local.tm_hour);
  EXPECT_EQ(stamp.minute, local.tm_min);
  const std::string folder = (dir / "sub").string();
  ASSERT_TRUE(fs::create_directory(folder));
  EXPECT_FALSE(PosixFileStamp(folder.c_str(), stamp));
  EXPECT_FALSE(PosixFileStamp((dir / "missing").c_str(), stamp));

  const std::string link = (dir / "link.tvr").string();
  ASSERT_EQ(0, symlink(path.c_str(), link.c_str()));
  EXPECT_TRUE(PosixRemoveFile(link.c_str()));
  EXPECT_FALSE(fs::exists(fs::symlink_status(link))) << "the link stays";
  EXPECT_EQ(Read(), Sequence(10, 1)) << "what the link led to was removed";
  EXPECT_FALSE(PosixRemoveFile(folder.c_str()));
  EXPECT_TRUE(fs::is_directory(folder)) << "a folder was removed";
  EXPECT_FALSE(PosixRemoveFile((dir / "missing").c_str()));
  EXPECT_TRUE(PosixRemoveFile(path.c_str()));
  EXPECT_FALSE(fs::exists(path));
}
