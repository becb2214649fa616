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
    Write(bytes);
    fakes::RecordDamagedNotices();
    Load();
    EXPECT_EQ(c.valid ? 0 : 1, fakes::DamagedNotices());
    ExpectTable(c.valid ? c.table : Empty);
    EXPECT_EQ(bytes, Read());  // loading never touches the file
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
