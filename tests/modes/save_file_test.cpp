// save.dat: the byte layout and checksum, damaged, short, long and missing files, and a
// save that fails before replacing the old file.
#include "modes/save_file.h"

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
#include "support/fakes.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// ENDLESS cleared with 12345, every other word 0: word 0x01003039, checksum 57.
const Bytes ExampleFile = {0x39, 0x30, 0x00, 0x01, 0, 0, 0, 0, 0,    0, 0, 0, 0, 0,
                           0,    0,    0,    0,    0, 0, 0, 0, 0,    0, 0, 0, 0, 0,
                           0,    0,    0,    0,    0, 0, 0, 0, 0x39, 0, 0, 0};

class SaveFile : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tirvan-save-XXXXXX").string();
    ASSERT_NE(nullptr, mkdtemp(pattern.data()));
    dir = pattern;
    path = (dir / "save.dat").string();
    fakes::RecordDamagedNotices();
    SetSaveBeforeRenameHook(nullptr);
    ResetRecords();
  }
  void TearDown() override {
    SetSaveBeforeRenameHook(nullptr);
    fs::remove_all(dir);
  }

  void Write(const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  Bytes Read() const {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Loads the file into a table full of other values.
  void Load() {
    for (int32_t m = 0; m < 9; ++m) RecordTable[m] = 777 + m;
    LoadRecordsFile(path.c_str());
  }
  void ExpectTable(const std::vector<int32_t>& words) const {
    for (int32_t m = 0; m < 9; ++m) EXPECT_EQ(words[m], RecordTable[m]) << "mode " << m;
  }
  size_t FilesInDir() const {
    return static_cast<size_t>(
        std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  }

  fs::path dir;
  std::string path;
};

const std::vector<int32_t> Example = {CLEARED_FLAG | 12345, 0, 0, 0, 0, 0, 0, 0, 0};
const std::vector<int32_t> Empty(9, 0);

}  // namespace

TEST_F(SaveFile, ExampleBytesAndRoundTrip) {
  RecordTable[0] = CLEARED_FLAG | 12345;
  ASSERT_TRUE(SaveRecordsFile(path.c_str()));
  EXPECT_EQ(ExampleFile, Read());
  EXPECT_EQ(1u, FilesInDir());  // no temporary file left behind

  std::FILE* f = std::tmpfile();  // the stream form writes the same bytes
  ASSERT_NE(nullptr, f);
  SaveRecords(f);
  std::rewind(f);
  Bytes streamed(64);
  streamed.resize(std::fread(streamed.data(), 1, streamed.size(), f));
  std::fclose(f);
  EXPECT_EQ(ExampleFile, streamed);

  Load();
  ExpectTable(Example);
  EXPECT_EQ(0, fakes::DamagedNotices());
}

TEST_F(SaveFile, NegativeSumGivesNegativeChecksum) {
  RecordTable[0] = -300;  // a word from a file made elsewhere
  RecordTable[4] = 16;
  EXPECT_EQ(-28, RecordChecksum(RecordTable));  // the sum -284 keeps its sign
  ASSERT_TRUE(SaveRecordsFile(path.c_str()));
  const Bytes bytes = Read();
  ASSERT_EQ(40u, bytes.size());
  EXPECT_EQ(Bytes({0xE4, 0xFF, 0xFF, 0xFF}), Bytes(bytes.begin() + 36, bytes.end()));
  Load();
  ExpectTable({-300, 0, 0, 0, 16, 0, 0, 0, 0});
  EXPECT_EQ(0, fakes::DamagedNotices());
}

TEST_F(SaveFile, ChecksumDecidesWhatIsDamaged) {
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, unsigned char>> edits;  // offset, new byte
    bool valid;
    std::vector<int32_t> table;  // when valid
  } const cases[] = {
      {"all zero", {{0, 0}, {1, 0}, {3, 0}, {36, 0}}, true, Empty},
      {"example", {}, true, Example},
      {"first word FF FF FF FF, checksum -1",
       {{0, 0xFF}, {1, 0xFF}, {2, 0xFF}, {3, 0xFF}, {36, 0xFF}, {37, 0xFF}, {38, 0xFF}, {39, 0xFF}},
       true,
       {-1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"first word FF FF FF FF, checksum 255",
       {{0, 0xFF}, {1, 0xFF}, {2, 0xFF}, {3, 0xFF}, {36, 0xFF}},
       false,
       {}},
      {"lowest byte changed", {{0, 0x3A}}, false, {}},
      {"lowest byte of another word", {{20, 0x01}}, false, {}},
      {"upper bytes changed",
       {{1, 0x31}, {2, 0x05}, {3, 0x03}},
       true,
       {0x03053139, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"upper byte of FULL", {{29, 0x01}}, true, {CLEARED_FLAG | 12345, 0, 0, 0, 0, 0, 0, 256, 0}},
      {"checksum changed", {{36, 0x38}}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bytes = ExampleFile;
    for (const auto& [offset, value] : c.edits) bytes[offset] = value;
    Write(bytes);
    fakes::RecordDamagedNotices();
    Load();
    EXPECT_EQ(c.valid ? 0 : 1, fakes::DamagedNotices());
    ExpectTable(c.valid ? c.table : Empty);
    EXPECT_EQ(bytes, Read());  // loading never touches the file
  }
}

TEST_F(SaveFile, LongShortAndMissingFiles) {
  Bytes longer = ExampleFile;
  for (int32_t i = 0; i < 28; ++i) longer.push_back(static_cast<unsigned char>(0xA0 + i));
  Write(longer);
  Load();
  EXPECT_EQ(0, fakes::DamagedNotices());
  ExpectTable(Example);

  for (size_t size : {size_t{0}, size_t{4}, size_t{36}, size_t{39}}) {
    SCOPED_TRACE(size);
    Write(Bytes(ExampleFile.begin(), ExampleFile.begin() + static_cast<long>(size)));
    fakes::RecordDamagedNotices();
    Load();
    EXPECT_EQ(1, fakes::DamagedNotices());
    ExpectTable(Empty);
  }

  fs::remove(path);
  fakes::RecordDamagedNotices();
  Load();
  EXPECT_EQ(0, fakes::DamagedNotices());
  ExpectTable({777, 778, 779, 780, 781, 782, 783, 784, 785});  // untouched
}

TEST_F(SaveFile, SaveReplacesALongerFileWithFortyBytes) {
  Write(Bytes(68, 0x55));
  const mode_t old = umask(022);
  RecordTable[0] = CLEARED_FLAG | 12345;
  const bool saved = SaveRecordsFile(path.c_str());
  umask(old);
  ASSERT_TRUE(saved);
  EXPECT_EQ(ExampleFile, Read());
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

TEST_F(SaveFile, InterruptedSaveKeepsTheOldFile) {
  RecordTable[0] = CLEARED_FLAG | 12345;
  ASSERT_TRUE(SaveRecordsFile(path.c_str()));

  RecordTable[0] = CLEARED_FLAG | 54321;
  RecordTable[7] = CLEARED_FLAG | 44;
  seenInTemporary.clear();
  SetSaveBeforeRenameHook(FailBeforeRename);
  EXPECT_FALSE(SaveRecordsFile(path.c_str()));
  SetSaveBeforeRenameHook(nullptr);

  ASSERT_EQ(40u, seenInTemporary.size());  // the new words were fully written...
  EXPECT_EQ(0x31, seenInTemporary[0]);
  EXPECT_EQ(ExampleFile, Read());  // ...but the old file was not replaced
  EXPECT_EQ(1u, FilesInDir());
  Load();
  EXPECT_EQ(0, fakes::DamagedNotices());
  ExpectTable(Example);

  RecordTable[0] = CLEARED_FLAG | 54321;  // the next save goes through
  ASSERT_TRUE(SaveRecordsFile(path.c_str()));
  Load();
  EXPECT_EQ(CLEARED_FLAG | 54321, RecordTable[0]);
}

TEST_F(SaveFile, SaveIntoAMissingFolderFailsQuietly) {
  const std::string nowhere = (dir / "no-such-folder" / "save.dat").string();
  RecordTable[0] = 5;
  EXPECT_FALSE(SaveRecordsFile(nowhere.c_str()));
  EXPECT_EQ(0u, FilesInDir());
  EXPECT_EQ(0, fakes::DamagedNotices());
}

TEST_F(SaveFile, AFolderCalledSaveDatIsAFreshStartWithoutAMessage) {
  fs::create_directory(path);
  Load();
  EXPECT_EQ(0, fakes::DamagedNotices());
  ExpectTable({777, 778, 779, 780, 781, 782, 783, 784, 785});  // untouched, as when missing
}

// A save killed before its rename leaves "<save>.<pid>.<serial>.tmp"; the next start
// removes those of processes that are gone and leaves everything else alone.
TEST_F(SaveFile, LoadingRemovesTemporariesOfSavesThatDied) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(0);
  ASSERT_EQ(child, waitpid(child, nullptr, 0));  // a process id that no longer exists
  const std::string dead = path + "." + std::to_string(child) + ".1.tmp";
  const std::string alive = path + "." + std::to_string(getpid()) + ".7.tmp";
  const std::string others[] = {path + ".bak", path + ".x.1.tmp", path + "." +
                                std::to_string(child) + ".1.tmp.keep"};
  Write(ExampleFile);
  for (const std::string& name : {dead, alive, others[0], others[1], others[2]})
    std::ofstream(name) << "x";
  Load();
  ExpectTable(Example);
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(alive));
  for (const std::string& name : others) EXPECT_TRUE(fs::exists(name)) << name;
}
