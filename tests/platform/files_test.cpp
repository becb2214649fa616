// The file door over real files: whole-file reads of regular files only, replaces that
// leave exactly the new bytes and no temporary, an interrupted replace that keeps the old
// file, and the clean-up of temporaries that killed replaces left behind; and save.dat
// through it, end to end.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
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

TEST_F(PosixFiles, ReplaceIntoAMissingFolderFailsQuietly) {
  const std::string nowhere = (dir / "no-such-folder" / "save.dat").string();
  const Bytes bytes = Sequence(40, 0);
  EXPECT_FALSE(PosixReplaceFile(nowhere.c_str(), bytes.data(), 40));
  EXPECT_EQ(0u, FilesInDir());
}

// A replace killed before its rename leaves "<name>.<pid>.<serial>.tmp"; the next read of
// that file removes those of processes that are gone and leaves everything else alone.
TEST_F(PosixFiles, ReadingRemovesTemporariesOfReplacesThatDied) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(0);
  ASSERT_EQ(child, waitpid(child, nullptr, 0));  // a process id that no longer exists
  const std::string dead = path + "." + std::to_string(child) + ".1.tmp";
  const std::string alive = path + "." + std::to_string(getpid()) + ".7.tmp";
  const std::string others[] = {path + ".bak", path + ".x.1.tmp", path + "." +
                                std::to_string(child) + ".1.tmp.keep"};
  Write(Sequence(40, 1));
  for (const std::string& name : {dead, alive, others[0], others[1], others[2]})
    std::ofstream(name) << "x";
  int32_t count = 0;
  EXPECT_EQ(Sequence(40, 1), DoorRead(40, count));
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(alive));
  for (const std::string& name : others) EXPECT_TRUE(fs::exists(name)) << name;
}

TEST_F(PosixFiles, SaveDatGoesThroughTheDoorEndToEnd) {
  UsePosixFiles();
  fakes::RecordDamagedNotices();
  ResetRecords();
  RecordTable[0] = CLEARED_FLAG | 12345;
  ASSERT_TRUE(SaveRecordsFile(path.c_str()));
  const Bytes example = {0x39, 0x30, 0x00, 0x01, 0, 0, 0, 0, 0,    0, 0, 0, 0, 0,
                         0,    0,    0,    0,    0, 0, 0, 0, 0,    0, 0, 0, 0, 0,
                         0,    0,    0,    0,    0, 0, 0, 0, 0x39, 0, 0, 0};
  EXPECT_EQ(example, Read());
  ResetRecords();
  LoadRecordsFile(path.c_str());
  EXPECT_EQ(CLEARED_FLAG | 12345, RecordTable[0]);
  EXPECT_EQ(0, fakes::DamagedNotices());
}
