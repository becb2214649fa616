// The replay file on its own: the CRC, the key runs there and back, a whole file written
// and read, every kind of file that is refused and why, the replays folder's file names,
// and what the field checksum covers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "field/field.h"
#include "modes/mode_table.h"
#include "replay/replay_file.h"
#include "replay_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// 0xCBF43926 is the well-known check value of CRC-32 for the nine digits. The second call passes a
// null pointer with length 0, so an empty input must give 0 without a byte being read.
TEST(ReplayFile, Crc32IsTheIeeeOne) {
  const char* check = "123456789";
  EXPECT_EQ(Crc32(reinterpret_cast<const uint8_t*>(check), 9), 0xCBF43926u);
  EXPECT_EQ(Crc32(nullptr, 0), 0u);
}

TEST(ReplayFile, KeyRunsGiveBackEveryFrameAndCostTwoBytesAPress) {
  // Presses after quiet runs that need one to five bytes, two in a row, and a quiet end.
  std::vector<uint8_t> masks;
  // The counts sit on both sides of the steps where a seven-bits-a-byte count grows: 127 and 128,
  // 16383 and 16384, and 2097152 (2 to the 21st), the first to need four bytes. The zeros put a
  // press straight after another or at the very start.
  for (int32_t quiet : {0, 1, 127, 128, 16383, 16384, 2097152, 0, 5}) {
    masks.insert(masks.end(), static_cast<size_t>(quiet), 0);
    // The remainder plus one lies between 1 and 255, so the mask is never 0 and the frame counts
    // as a press. The first is 1 (no frames yet), the second 3 (two frames already there).
    masks.push_back(static_cast<uint8_t>(1 + masks.size() % 255));
  }
  // These 300 frames have no press after them, so they cost no bytes: only the writer's frame
  // count tells of them. The presses take 16 bytes of counts and 9 of masks, 25 in all, well
  // inside the 64 given.
  masks.insert(masks.end(), 300, 0);
  Bytes out(64);
  KeyRunWriter writer;
  StartKeyRuns(writer, out.data(), static_cast<int32_t>(out.size()));
  for (uint8_t m : masks) AddKeyFrame(writer, m);
  EXPECT_FALSE(writer.full);
  EXPECT_EQ(writer.frames, static_cast<int32_t>(masks.size()));
  // One byte of count up to 127 quiet frames, two to 16383, three to 2097151, four beyond.
  EXPECT_EQ(writer.used, (1 + 1 + 1 + 2 + 2 + 3 + 4 + 1 + 1) + 9);
  KeyRunReader reader;
  StartKeyRuns(reader, out.data(), writer.used);
  for (size_t f = 0; f < masks.size(); ++f)
    ASSERT_EQ(NextKeyFrame(reader), masks[f]) << "frame " << f;
  // The reader is given bytes and no number of frames, so it can't tell how long the quiet end
  // was. Past the last press it must go on answering 0 for as long as it is asked.
  for (int32_t f = 0; f < 1000; ++f) ASSERT_EQ(NextKeyFrame(reader), 0) << "after the end";
}

TEST(ReplayFile, AFullKeyBufferStopsWritingButCountsOn) {
  Bytes out(10);
  KeyRunWriter writer;
  StartKeyRuns(writer, out.data(), static_cast<int32_t>(out.size()));
  // The even frames are presses, each costing two bytes here: a count of 0 or 1 and the mask. Ten
  // bytes hold five of them at most, up to frame 8, so the press in frame 10 finds no room. Frames
  // still count to 20 after that.
  for (int32_t f = 0; f < 20; ++f) AddKeyFrame(writer, f % 2 == 0 ? 0x10 : 0);
  EXPECT_TRUE(writer.full);
  EXPECT_EQ(writer.frames, 20);
  EXPECT_LE(writer.used, 10);
  // An odd number would mean a count written without its mask, which a reader would take for a
  // broken run.
  EXPECT_EQ(writer.used % 2, 0) << "only whole presses";
}

TEST(ReplayFile, KeyMaskTakesTheEightKeysOfThePlayStep) {
  int32_t pressed[KEY_CODES] = {};
  EXPECT_EQ(KeyMask(pressed), 0);
  for (int32_t i = 0; i < REPLAY_KEYS; ++i) {
    pressed[REPLAY_KEY_CODES[i]] = 1;
    // Keys stay down from one turn to the next, so the mask gains one bit each time: 1 after the
    // first key, 3 after the second, 255 after the eighth. Key i of the table therefore owns bit
    // i.
    EXPECT_EQ(KeyMask(pressed), (2u << i) - 1) << i;
  }
  // The loop above follows the table and would pass with its keys in another order. This list pins
  // the order, since it gives the bits in the file their meaning: Left is 0x01, Z 0x10 and Escape
  // 0x80. Reordering the table would change what existing files play.
  const int32_t codes[] = {VK_LEFT_CODE, VK_UP_CODE, VK_RIGHT_CODE, VK_DOWN_CODE,
                           VK_Z_CODE,    VK_X_CODE,  VK_C_CODE,     VK_ESCAPE_CODE};
  EXPECT_EQ(std::memcmp(codes, REPLAY_KEY_CODES, sizeof codes), 0);
  int32_t others[KEY_CODES] = {};
  others[VK_P_CODE] = others[VK_PAUSE_CODE] = others[VK_F_CODE] = others[VK_R_CODE] = 1;
  EXPECT_EQ(KeyMask(others), 0) << "the pause and the viewer's keys are no part of a game";
}

ReplayInfo SampleInfo(int32_t keyBytes) {
  // The braces zero the whole struct, the rest of the version text included, which the
  // byte-by-byte comparison in AWrittenFileReadsBackWhole relies on.
  ReplayInfo info{};
  info.format = REPLAY_FORMAT;
  std::strcpy(info.gameVersion, "9.87");
  info.mode = MODE_BIGRING;
  info.sequence = 41;
  info.randomState = 0xDEADBEEF;
  info.startSpeed = ModeTable[MODE_BIGRING].startSpeed;
  info.startPanel = ModeTable[MODE_BIGRING].startPanel;
  info.recordWord = CLEARED_FLAG | 31000;
  info.lastProgressRise = 17;
  info.nextPopup = 5;
  info.shadePhase = 1;
  info.rotX = 4;
  info.rotY = 9;
  info.rotFrames = 2;
  info.spriteVariants = 0x12345678;
  info.playFrames = 2000;
  info.keyBytes = keyBytes;
  info.result = -1;
  info.score = 123456;
  info.upline = 33;
  info.fieldChecksum = 0xCAFEF00D;
  info.endsInPause = 1;  // abandoned, and its last play frame holds no Escape
  return info;
}

// A whole file of the sample with three presses.
Bytes SampleFile(ReplayInfo info = SampleInfo(6)) {
  Bytes image(REPLAY_BYTES_MAX);
  // Pairs of quiet count and mask: three quiet frames and Z in frame 3, X straight after in frame
  // 4, then a hundred quiet frames and Left in frame 105. The game must so have at least 106 play
  // frames; the sample's 2000 leave plenty.
  const uint8_t runs[6] = {3, 0x10, 0, 0x20, 100, 0x01};
  std::memcpy(image.data() + REPLAY_HEADER_BYTES, runs, sizeof runs);
  // The key bytes must already lie behind the header's room when this is called, and info.keyBytes
  // must match their number, because the image is completed around them and its CRC covers them.
  const int32_t size = WriteReplayImage(info, image.data(), static_cast<int32_t>(image.size()));
  image.resize(static_cast<size_t>(size));
  return image;
}

TEST(ReplayFile, AWrittenFileReadsBackWhole) {
  const Bytes file = SampleFile();
  ASSERT_EQ(file.size(), static_cast<size_t>(REPLAY_HEADER_BYTES + 6 + REPLAY_TRAILER_BYTES));
  EXPECT_EQ(std::string(file.begin(), file.begin() + 8), "TIRVANRP");
  ReplayInfo back;
  ASSERT_EQ(ReadReplay(file.data(), static_cast<int32_t>(file.size()), back), ReplayProblem::None);
  const ReplayInfo want = SampleInfo(6);
  // Compares raw bytes, so a field that ReadReplay leaves unset fails here, as does one that is
  // not written to the file.
  EXPECT_EQ(std::memcmp(&back, &want, sizeof back), 0);
  uint32_t sequence = 0;
  // The header alone is enough to learn the number; neither keys nor trailer are passed.
  EXPECT_TRUE(PeekReplaySequence(file.data(), REPLAY_HEADER_BYTES, sequence));
  EXPECT_EQ(sequence, 41u);
  Bytes tooSmall(50);
  EXPECT_EQ(WriteReplayImage(want, tooSmall.data(), 50), 0) << "no room: nothing written";
}

// A file of the sample changed one way, its CRC made right again unless said otherwise.
struct Refusal {
  const char* what;
  size_t at;      // byte offset of the word changed
  uint32_t word;  // its new value
  bool fixCrc;    // the CRC is made right again
  ReplayProblem problem;
};

TEST(ReplayFile, FilesThatCannotBePlayedAreRefusedWithTheirReason) {
  const Bytes good = SampleFile();
  // The trailer follows the sample's six key bytes, so its place moves with them. The cases below
  // change its result at +0, its score at +4 and its rise count at +8.
  const size_t trailer = REPLAY_HEADER_BYTES + 6;
  // Words are stored lowest byte first. 0x20009003 over the keys becomes 3, 0x90, 0, 0x20: Z with
  // Escape in frame 3 of 2000, too early for an Escape. Cases with the CRC made right reach the
  // check of the value itself; format 0 with a stale CRC shows that the format is judged before
  // the CRC.
  const Refusal cases[] = {
      {"another magic", 4, 0x21212121, true, ReplayProblem::NotAReplay},
      {"format 3", 8, 3, true, ReplayProblem::OtherFormat},
      {"format 0", 8, 0, false, ReplayProblem::OtherFormat},
      {"a changed score without its CRC", trailer + 4, 1, false, ReplayProblem::Damaged},
      {"a changed key byte without its CRC", REPLAY_HEADER_BYTES, 0x10101010, false,
       ReplayProblem::Damaged},
      {"a version text without its end", 24, 0x41414141, true, ReplayProblem::Damaged},
      {"mode 9", 28, 9, true, ReplayProblem::Damaged},
      {"mode -1", 28, 0xFFFFFFFF, true, ReplayProblem::Damaged},
      {"an unknown flag", 32, 4, true, ReplayProblem::Damaged},
      {"a negative last rise", 56, 0xFFFFFFFF, true, ReplayProblem::Damaged},
      {"popup slot 8", 60, 8, true, ReplayProblem::Damaged},
      {"shade phase 2", 64, 2, true, ReplayProblem::Damaged},
      {"rotation column 6", 68, 6, true, ReplayProblem::Damaged},
      {"rotation row 11", 72, 11, true, ReplayProblem::Damaged},
      {"a negative rotation age", 76, 0x80000000, true, ReplayProblem::Damaged},
      {"a rotation age past the largest", 76, REPLAY_FRAMES_MAX + 1, true, ReplayProblem::Damaged},
      {"the largest rotation age", 76, REPLAY_FRAMES_MAX, true, ReplayProblem::None},
      {"the largest rotation age overflowing", 76, 0x7FFFFFFF, true, ReplayProblem::Damaged},
      {"a stopped sprite generator", 80, 0, true, ReplayProblem::Damaged},
      {"no play frame", 84, 0, true, ReplayProblem::Damaged},
      {"presses beyond the last frame", 84, 105, true, ReplayProblem::Damaged},  // 106 needed
      {"play frames past the largest", 84, REPLAY_FRAMES_MAX + 1, true, ReplayProblem::Damaged},
      {"an Escape before the last frame", REPLAY_HEADER_BYTES, 0x20009003, true,
       ReplayProblem::Damaged},
      {"more key bytes than the file", 88, 7, true, ReplayProblem::Damaged},
      {"key bytes beyond the largest replay", 88, 0x7FFFFFFF, true, ReplayProblem::Damaged},
      {"a word that must be zero", 92, 1, true, ReplayProblem::Damaged},
      {"result 0", trailer, 0, true, ReplayProblem::Damaged},
      {"a score of a million", trailer + 4, 1000000, true, ReplayProblem::Damaged},
      {"a negative rise count", trailer + 8, 0xFFFFFFFF, true, ReplayProblem::Damaged},
      {"a press of no key", REPLAY_HEADER_BYTES, 0x00200003, true, ReplayProblem::Damaged},
      {"a count of six bytes", REPLAY_HEADER_BYTES, 0x80808080, true, ReplayProblem::Damaged},
      {"a cut-short recording", 32, REPLAY_FLAG_TRUNCATED, true, ReplayProblem::Truncated},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes file = c.fixCrc ? replaytest::WithWord(good, c.at, c.word) : good;
    if (!c.fixCrc)
      for (int32_t i = 0; i < 4; ++i)
        file[c.at + static_cast<size_t>(i)] = static_cast<uint8_t>(c.word >> (8 * i));
    ReplayInfo info;
    EXPECT_EQ(ReadReplay(file.data(), static_cast<int32_t>(file.size()), info), c.problem);
    // The format is filled in even on refusal, so a caller can tell which one the file has.
    if (c.problem == ReplayProblem::OtherFormat) {
      EXPECT_EQ(static_cast<uint32_t>(info.format), c.word);
    }
  }
  // Cut, lengthened, empty and tiny files.
  ReplayInfo info;
  // Twelve bytes are the magic (8) and the format (4). Below that a file can't be recognised; from
  // there on it is known as a replay, but a cut one.
  for (size_t keep : {size_t{0}, size_t{7}, size_t{11}, size_t{12}, size_t{100}, good.size() - 1}) {
    const ReplayProblem want = keep < 12 ? ReplayProblem::NotAReplay : ReplayProblem::Damaged;
    EXPECT_EQ(ReadReplay(good.data(), static_cast<int32_t>(keep), info), want) << keep << " bytes";
  }
  Bytes longer = good;
  longer.push_back(0);
  EXPECT_EQ(ReadReplay(longer.data(), static_cast<int32_t>(longer.size()), info),
            ReplayProblem::Damaged);
  // Longer than the largest replay: refused whatever it starts with, a whole replay of the
  // largest size or no replay at all.
  ReplayInfo largest = SampleInfo(REPLAY_KEY_BYTES_MAX);
  // Each press takes two bytes, a count of 0 and a mask, so the fullest key buffer holds a press
  // in each of half as many frames. The zeros of the buffer serve as the counts, and the loop sets
  // only the masks.
  largest.playFrames = REPLAY_KEY_BYTES_MAX / 2;
  Bytes huge(REPLAY_BYTES_MAX + 1, 0);
  for (int32_t i = 0; i < REPLAY_KEY_BYTES_MAX; i += 2) huge[REPLAY_HEADER_BYTES + i + 1] = 0x01;
  ASSERT_EQ(WriteReplayImage(largest, huge.data(), REPLAY_BYTES_MAX), REPLAY_BYTES_MAX);
  EXPECT_EQ(ReadReplay(huge.data(), REPLAY_BYTES_MAX, info), ReplayProblem::None);
  EXPECT_EQ(ReadReplay(huge.data(), REPLAY_BYTES_MAX + 1, info), ReplayProblem::Damaged);
  // Junk of this length is Damaged and not NotAReplay, because the size is judged before the
  // magic.
  const Bytes junk(REPLAY_BYTES_MAX + 1, 'J');
  EXPECT_EQ(ReadReplay(junk.data(), REPLAY_BYTES_MAX + 1, info), ReplayProblem::Damaged);
  EXPECT_EQ(ReadReplay(nullptr, 100, info), ReplayProblem::NotAReplay);
  // Every single bit flipped anywhere is caught.
  for (size_t i = 0; i < good.size(); ++i) {
    Bytes flipped = good;
    // The flipped bit moves on with the byte: bit 0 of byte 0, bit 1 of byte 9. The reason for
    // refusal may differ by place, so only acceptance is ruled out.
    flipped[i] ^= static_cast<uint8_t>(1u << (i % 8));
    ASSERT_NE(ReadReplay(flipped.data(), static_cast<int32_t>(flipped.size()), info),
              ReplayProblem::None)
        << "byte " << i;
  }
  uint32_t sequence = 0;
  EXPECT_FALSE(PeekReplaySequence(good.data(), REPLAY_HEADER_BYTES - 1, sequence));
  const Bytes otherFormat = replaytest::WithWord(good, 8, 3);
  EXPECT_FALSE(PeekReplaySequence(otherFormat.data(), REPLAY_HEADER_BYTES, sequence));
  const Bytes formatOne = replaytest::WithWord(good, 8, 1);  // read as well
  EXPECT_TRUE(PeekReplaySequence(formatOne.data(), REPLAY_HEADER_BYTES, sequence));
}

TEST(ReplayFile, TheFolderHoldsTwentyLastFilesAndOneBestOfEachMode) {
  char path[REPLAY_PATH_BYTES];
  LastReplayPath(0, path);
  EXPECT_STREQ(path, "replays/last-00.tvr");
  LastReplayPath(LAST_REPLAYS - 1, path);
  EXPECT_STREQ(path, "replays/last-19.tvr");
  // Indexed by mode number, so the order matters. The longest name, that of the 100 line mode, has
  // 31 characters and needs 32 bytes of path with its end.
  const char* const best[MODE_COUNT] = {
      "replays/best-endless.tvr",        "replays/best-3min-attack.tvr",
      "replays/best-100line-attack.tvr", "replays/best-panel-attack.tvr",
      "replays/best-speed-attack.tvr",   "replays/best-brain-attack.tvr",
      "replays/best-bigring.tvr",        "replays/best-full.tvr",
      "replays/best-ultimate.tvr"};
  for (int32_t m = 0; m < MODE_COUNT; ++m) {
    BestReplayPath(m, path);
    EXPECT_STREQ(path, best[m]);
  }
}

TEST(ReplayFile, TheFieldChecksumSeesEveryValueButTheGeneratorBlock) {
  TheField = FIELD_START;
  const uint32_t empty = FieldChecksum();
  const Field start = TheField;
  // Walks the field as 32-bit words, which holds only while Field is made of 4-byte values without
  // padding.
  int32_t* words = reinterpret_cast<int32_t*>(&TheField);
  const size_t blockFrom = static_cast<size_t>(TheField.block - words);
  for (size_t i = 0; i < sizeof(Field) / 4; ++i) {
    // Restored before each change, so exactly one word differs from the start and the checksum's
    // answer belongs to that word alone.
    TheField = start;
    words[i] += 1;
    const bool inBlock = i >= blockFrom && i < blockFrom + FIELD_COLUMNS * BLOCK_ROWS;
    EXPECT_EQ(FieldChecksum() != empty, !inBlock) << "word " << i;
  }
  // The field is global, so it is put back for the tests that run after this one.
  TheField = FIELD_START;
}

}  // namespace
