// save.dat's contents: the byte layout and checksum, and what a load makes of damaged,
// short, long and missing files and of something that is not a file, through in-memory
// files behind the file door (the door over real files has its own tests in platform/).
#include "modes/save_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modes/records.h"
#include "support/fakes.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr const char* PATH = "save.dat";

// ENDLESS cleared with 12345, every other word 0: word 0x01003039, checksum 57.
const Bytes ExampleFile = {0x39, 0x30, 0x00, 0x01, 0, 0, 0, 0, 0,    0, 0, 0, 0, 0,
                           0,    0,    0,    0,    0, 0, 0, 0, 0,    0, 0, 0, 0, 0,
                           0,    0,    0,    0,    0, 0, 0, 0, 0x39, 0, 0, 0};

class SaveFile : public testing::Test {
 protected:
  void SetUp() override {
    fakes::UseFakeFiles();
    fakes::RecordDamagedNotices();
    ResetRecords();
  }
  void TearDown() override { SetFileDoor(nullptr, nullptr); }

  static void Write(const Bytes& bytes) {
    fakes::Files()[PATH] = fakes::FakeFile{true, bytes, true};
  }
  static Bytes Read() { return fakes::Files()[PATH].bytes; }
  // Loads the file into a table full of other values.
  static void Load() {
    for (int32_t m = 0; m < MODE_COUNT; ++m) RecordTable[m] = 777 + m;
    LoadRecordsFile(PATH);
  }
  static void ExpectTable(const std::vector<int32_t>& words) {
    for (int32_t m = 0; m < MODE_COUNT; ++m) EXPECT_EQ(words[m], RecordTable[m]) << "mode " << m;
  }
};

const std::vector<int32_t> Example = {CLEARED_FLAG | 12345, 0, 0, 0, 0, 0, 0, 0, 0};
const std::vector<int32_t> Empty(9, 0);
const std::vector<int32_t> Untouched = {777, 778, 779, 780, 781, 782, 783, 784, 785};

}  // namespace

TEST_F(SaveFile, ExampleBytesAndRoundTrip) {
  RecordTable[0] = CLEARED_FLAG | 12345;
  ASSERT_TRUE(SaveRecordsFile(PATH));
  EXPECT_EQ(ExampleFile, Read());
  EXPECT_EQ(1, fakes::FileReplaces());  // one replace of the whole file

  uint8_t encoded[SAVE_BYTES];  // the encoding alone gives the same bytes
  SaveRecords(encoded);
  EXPECT_EQ(ExampleFile, Bytes(encoded, encoded + SAVE_BYTES));

  Load();
  ExpectTable(Example);
  EXPECT_EQ(0, fakes::DamagedNotices());
}

TEST_F(SaveFile, NegativeSumGivesNegativeChecksum) {
  RecordTable[0] = -300;  // a word from a file made elsewhere
  RecordTable[4] = 16;
  EXPECT_EQ(-28, RecordChecksum(RecordTable));  // the sum -284 keeps its sign
  ASSERT_TRUE(SaveRecordsFile(PATH));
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
    std::vector<std::pair<int32_t, uint8_t>> edits;  // offset, new byte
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
    fakes::Files().clear();
    Write(bytes);
    fakes::RecordDamagedNotices();
    Load();
    EXPECT_EQ(c.valid ? 0 : 1, fakes::DamagedNotices());
    ExpectTable(c.valid ? c.table : Empty);
    // Loading writes nothing; a damaged file goes aside whole before anything replaces it.
    EXPECT_EQ(bytes, fakes::Files()[c.valid ? PATH : "save.dat.damaged"].bytes);
    EXPECT_EQ(fakes::Files().count(PATH), c.valid ? 1u : 0u);
    EXPECT_EQ(fakes::DamagedKeptAs(), c.valid ? "" : "save.dat.damaged");
    EXPECT_EQ(0, fakes::FileReplaces());
  }
}

TEST_F(SaveFile, LongShortAndMissingFiles) {
  Bytes longer = ExampleFile;
  for (int32_t i = 0; i < 28; ++i) longer.push_back(static_cast<uint8_t>(0xA0 + i));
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

  fakes::Files().erase(PATH);
  fakes::RecordDamagedNotices();
  Load();
  EXPECT_EQ(0, fakes::DamagedNotices());
  ExpectTable(Untouched);
}

TEST_F(SaveFile, SomethingElseCalledSaveDatIsAFreshStartWithoutAMessage) {
  fakes::Files()[PATH] = fakes::FakeFile{false, ExampleFile, true};  // a folder, say
  Load();
  EXPECT_EQ(0, fakes::DamagedNotices());
  ExpectTable(Untouched);  // as when missing
}

TEST_F(SaveFile, AFailedSaveSaysSoAndKeepsTheOldBytes) {
  Write(ExampleFile);
  fakes::Files()[PATH].writable = false;
  RecordTable[0] = 5;
  EXPECT_FALSE(SaveRecordsFile(PATH));
  EXPECT_EQ(ExampleFile, Read());
  EXPECT_EQ(0, fakes::DamagedNotices());
}

TEST_F(SaveFile, WithoutAFileDoorNothingIsReadOrSaved) {
  SetFileDoor(nullptr, nullptr);
  Write(ExampleFile);
  Load();
  ExpectTable(Untouched);
  EXPECT_FALSE(SaveRecordsFile(PATH));
  EXPECT_EQ(0, fakes::DamagedNotices());
}

namespace {

// The words a table holds, as a file's 40 bytes.
Bytes FileOf(const std::vector<int32_t>& words) {
  for (int32_t m = 0; m < MODE_COUNT; ++m) RecordTable[m] = words[static_cast<size_t>(m)];
  uint8_t bytes[SAVE_BYTES];
  SaveRecords(bytes);
  return Bytes(bytes, bytes + SAVE_BYTES);
}

std::vector<int32_t> Words(int32_t endless, int32_t full) {
  std::vector<int32_t> words(MODE_COUNT, 0);
  words[MODE_ENDLESS] = endless;
  words[MODE_FULL] = full;
  return words;
}

}  // namespace

// Two games on one folder: at its save a game reads the file again, under the folder's
// lock, and keeps what the other game saved since this one loaded it.
TEST_F(SaveFile, ASaveMergesWhatAnotherGameSavedSinceTheLoad) {
  constexpr int32_t HIGH = 0x7E000000;  // bits no record update keeps
  struct Case {
    const char* what;
    std::vector<int32_t> loaded;  // the file at this game's start
    std::vector<int32_t> ours;    // this game's table at its close
    std::vector<int32_t> disk;    // the file at its close (the other game's save)
    std::vector<int32_t> saved;   // what this game writes
  } const cases[] = {
      {"alone: exactly its own table", Words(HIGH | 100, 90), Words(HIGH | 300, 90),
       Words(HIGH | 100, 90), Words(HIGH | 300, 90)},
      {"the other's record in a mode this game did not better", Words(100, 0), Words(100, 0),
       Words(5000, 0), Words(5000, 0)},
      {"both bettered it: the better stays", Words(100, 0), Words(300, 0), Words(200, 0),
       Words(300, 0)},
      {"both bettered it, the other more", Words(100, 0), Words(200, 0), Words(300, 0),
       Words(300, 0)},
      {"cleared by the other only", Words(100, 0), Words(150, 0), Words(CLEARED_FLAG | 120, 0),
       Words(CLEARED_FLAG | 150, 0)},
      {"cleared by this game only", Words(100, 0), Words(CLEARED_FLAG | 150, 0), Words(400, 0),
       Words(CLEARED_FLAG | 400, 0)},
      {"FULL: the fewer rises", Words(0, 100), Words(0, 90), Words(0, 80), Words(0, 80)},
      {"FULL: none yet is no record", Words(0, 100), Words(0, 90), Words(0, 0), Words(0, 90)},
      {"a damaged file at the close is written over",
       Words(100, 0),
       Words(300, 0),
       {},
       Words(300, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fakes::Files().clear();
    ResetSaveFile();
    Write(FileOf(c.loaded));
    ResetRecords();
    LoadRecordsFile(PATH);
    ExpectTable(c.loaded);
    for (int32_t m = 0; m < MODE_COUNT; ++m) RecordTable[m] = c.ours[static_cast<size_t>(m)];
    const std::vector<int32_t> ours = c.ours;
    Write(c.disk.empty() ? Bytes(SAVE_BYTES, 0xAB) : FileOf(c.disk));
    for (int32_t m = 0; m < MODE_COUNT; ++m) RecordTable[m] = ours[static_cast<size_t>(m)];
    fakes::Locks() = fakes::FakeLocks{};
    ASSERT_TRUE(SaveRecordsFile(PATH));
    EXPECT_EQ(1, fakes::Locks().taken);
    EXPECT_EQ(0, fakes::Locks().held) << "the lock is given back";
    const Bytes want = FileOf(c.saved);
    EXPECT_EQ(want, Read());
    ExpectTable(c.saved);
  }
}

// A damaged file goes aside under the first free name and the player is told where, on
// stderr and in the message; one that cannot go aside is never written over.
TEST_F(SaveFile, ADamagedFileIsKeptAsideAndSaidSo) {
  fakes::RecordProblems();
  const Bytes damaged(SAVE_BYTES, 0xAB);
  fakes::Files()["save.dat.damaged"] = fakes::FakeFile{true, Bytes{1}, true};
  Write(damaged);
  Load();
  EXPECT_EQ(1, fakes::DamagedNotices());
  EXPECT_EQ(fakes::DamagedKeptAs(), "save.dat.damaged.1");
  EXPECT_EQ(damaged, fakes::Files()["save.dat.damaged.1"].bytes);
  EXPECT_EQ(Bytes{1}, fakes::Files()["save.dat.damaged"].bytes) << "an earlier copy stays";
  ASSERT_EQ(1u, fakes::Problems().size());
  EXPECT_NE(std::string::npos, fakes::Problems()[0].find("kept as save.dat.damaged.1"));
  RecordTable[0] = 5;
  EXPECT_TRUE(SaveRecordsFile(PATH));

  fakes::Files().clear();
  fakes::Problems().clear();
  fakes::RecordDamagedNotices();
  Write(damaged);
  fakes::Files()[PATH].writable = false;  // nor can it be moved
  Load();
  EXPECT_EQ(1, fakes::DamagedNotices());
  EXPECT_EQ(fakes::DamagedKeptAs(), "") << "the message says it could not be kept";
  ASSERT_EQ(1u, fakes::Problems().size());
  EXPECT_NE(std::string::npos, fakes::Problems()[0].find("could not be kept"));
  fakes::Files()[PATH].writable = true;
  RecordTable[0] = 5;
  EXPECT_FALSE(SaveRecordsFile(PATH));
  EXPECT_EQ(damaged, Read()) << "the damaged file is never written over";
  SetProblemSink(nullptr);
}

TEST_F(SaveFile, AFailedSaveIsSaidOnceARun) {
  fakes::RecordProblems();
  Write(ExampleFile);
  LoadRecordsFile(PATH);
  fakes::Files()[PATH].writable = false;
  EXPECT_FALSE(SaveRecordsFile(PATH));
  EXPECT_FALSE(SaveRecordsFile(PATH));
  ASSERT_EQ(1u, fakes::Problems().size());
  EXPECT_EQ("save.dat could not be written: the records are not saved", fakes::Problems()[0]);
  EXPECT_EQ(0, fakes::Locks().held);
  SetProblemSink(nullptr);
}
