// A replay's bytes written and checked, its key runs coded, the CRC-32 of a file and the
// checksum of a field, and the names of the replays folder's files.
#include "replay/replay_file.h"

#include <cstdio>
#include <cstring>

#include "field/field.h"
#include "field/popups.h"
#include "flow/practice_screen.h"
#include "modes/mode_table.h"
#include "modes/vanish.h"
#include "ports/bytes.h"
#include "ports/ports.h"

const int32_t REPLAY_KEY_CODES[REPLAY_KEYS] = {VK_LEFT_CODE, VK_UP_CODE,    VK_RIGHT_CODE,
                                               VK_DOWN_CODE, VK_Z_CODE,     VK_X_CODE,
                                               VK_C_CODE,    VK_ESCAPE_CODE};

namespace {

constexpr char MAGIC[8] = {'T', 'I', 'R', 'V', 'A', 'N', 'R', 'P'};
constexpr int32_t FORMAT_AT = 8;  // byte offsets in the header
constexpr int32_t VERSION_AT = 12;
constexpr int32_t WORDS_AT = 28;  // mode .. keyBytes, then the zero word
constexpr int32_t HEADER_WORDS = 17;
// The trailer after the key runs: the outcome's words, then the CRC of all before it.
constexpr int32_t RESULT_AT = 0, SCORE_AT = 4, UPLINE_AT = 8, CHECKSUM_AT = 12, CRC_AT = 16;
static_assert(CRC_AT + WORD_BYTES == REPLAY_TRAILER_BYTES, "the trailer is five words");
constexpr int32_t VARINT_BYTES_MAX = 5;  // a 31-bit count in groups of 7 bits
constexpr uint32_t FNV_OFFSET = 2166136261u;
constexpr uint32_t FNV_PRIME = 16777619u;

// The header's words in file order, as pointers into one ReplayInfo.
struct HeaderWords {
  uint32_t* at[HEADER_WORDS - 1];
};
HeaderWords WordsOf(ReplayInfo& info) {
  auto u = [](int32_t& v) { return reinterpret_cast<uint32_t*>(&v); };
  return HeaderWords{{u(info.mode), u(info.flags), &info.sequence, &info.randomState,
                      u(info.startSpeed), u(info.startPanel), u(info.recordWord),
                      u(info.lastProgressRise), u(info.nextPopup), u(info.shadePhase), u(info.rotX),
                      u(info.rotY), u(info.rotFrames), &info.spriteVariants, u(info.playFrames),
                      u(info.keyBytes)}};
}

// One varint at in[pos..size); -1 when it is cut off, too long or beyond 31 bits.
int32_t ReadCount(const uint8_t* in, int32_t size, int32_t& pos) {
  uint32_t value = 0;
  for (int32_t i = 0; i < VARINT_BYTES_MAX; ++i) {
    if (pos >= size) return -1;
    const uint8_t byte = in[pos++];
    value |= static_cast<uint32_t>(byte & 0x7F) << (7 * i);
    if ((byte & 0x80) == 0) return value > 0x7FFFFFFFu ? -1 : static_cast<int32_t>(value);
  }
  return -1;
}

constexpr uint8_t ESCAPE_BIT = 0x80;  // Escape, the last of the REPLAY_KEY_CODES

// The key runs add up: every count well formed, every mask a press, no more frames with
// presses than the game played, and no Escape before its last frame (an Escape ends the
// play phase on the frame it is pressed). lastEscape: the last play frame holds one.
bool KeyRunsFit(const uint8_t* in, int32_t size, int32_t frames, bool& lastEscape) {
  int32_t pos = 0;
  int64_t used = 0;
  lastEscape = false;
  while (pos < size) {
    const int32_t quiet = ReadCount(in, size, pos);
    if (quiet < 0 || pos >= size || in[pos] == 0) return false;
    const uint8_t mask = in[pos++];
    used += static_cast<int64_t>(quiet) + 1;
    if (used > frames) return false;
    if ((mask & ESCAPE_BIT) != 0 && used < frames) return false;
    lastEscape = used == frames && (mask & ESCAPE_BIT) != 0;
  }
  return true;
}

bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// Values no recording makes: a file that holds them is damaged, whatever its CRC says.
bool ValuesFit(const ReplayInfo& info) {
  const int32_t flags = REPLAY_FLAG_TRUNCATED | (info.format >= 2 ? REPLAY_FLAG_PRACTICE : 0);
  const bool practice = (info.flags & REPLAY_FLAG_PRACTICE) != 0;
  auto practiceValue = [](int32_t v) { return InRange(v, PRACTICE_VALUE_MIN, PRACTICE_VALUE_MAX); };
  return InRange(info.mode, 0, MODE_COUNT - 1) && (info.flags & ~flags) == 0 &&
         (!practice || (practiceValue(info.startSpeed) && practiceValue(info.startPanel))) &&
         info.lastProgressRise >= 0 && InRange(info.nextPopup, 0, POPUP_SLOTS - 1) &&
         InRange(info.shadePhase, 0, 1) && InRange(info.rotX, 0, FIELD_COLUMNS - 2) &&
         InRange(info.rotY, 0, ACTIVE_ROWS - 2) && InRange(info.rotFrames, 0, REPLAY_FRAMES_MAX) &&
         info.spriteVariants != 0 && InRange(info.playFrames, 1, REPLAY_FRAMES_MAX) &&
         (info.result == 1 || info.result == -1) && InRange(info.score, 0, SCORE_LIMIT) &&
         info.upline >= 0;
}

}  // namespace

const char* ReplayProblemText(ReplayProblem problem) {
  switch (problem) {
    case ReplayProblem::None:
      return "is a replay";
    case ReplayProblem::NotAReplay:
      return "is not a replay file";
    case ReplayProblem::OtherFormat:
      return "is a replay of another format version";
    case ReplayProblem::Damaged:
      return "is damaged";
    case ReplayProblem::Truncated:
      return "was cut short when it was recorded (its game outgrew a replay)";
  }
  return "cannot be read";
}

void StartKeyRuns(KeyRunWriter& writer, uint8_t* out, int32_t capacity) {
  writer = KeyRunWriter{out, capacity, 0, 0, 0, false};
}

void AddKeyFrame(KeyRunWriter& w, uint8_t mask) {
  ++w.frames;
  if (w.full) return;
  if (mask == 0) {
    ++w.quiet;
    return;
  }
  if (w.used + VARINT_BYTES_MAX + 1 > w.capacity) {
    w.full = true;  // the game goes on; the replay says where its keys stop
    return;
  }
  uint32_t count = static_cast<uint32_t>(w.quiet);
  while (count >= 0x80) {
    w.out[w.used++] = static_cast<uint8_t>(count | 0x80);
    count >>= 7;
  }
  w.out[w.used++] = static_cast<uint8_t>(count);
  w.out[w.used++] = mask;
  w.quiet = 0;
}

void StartKeyRuns(KeyRunReader& reader, const uint8_t* in, int32_t size) {
  reader = KeyRunReader{in, size, 0, 0, 0};
  NextKeyFrame(reader);  // only reads the first run: it hands out the empty mask it starts with
}

uint8_t NextKeyFrame(KeyRunReader& r) {
  if (r.quiet > 0) {
    --r.quiet;
    return 0;
  }
  const uint8_t mask = r.mask;
  r.mask = 0;
  if (r.pos < r.size) {
    r.quiet = ReadCount(r.in, r.size, r.pos);
    r.mask = r.in[r.pos++];
  } else {
    r.quiet = 0x7FFFFFFF;  // no press left
  }
  return mask;
}

uint8_t KeyMask(const int32_t* pressed) {
  uint8_t mask = 0;
  for (int32_t i = 0; i < REPLAY_KEYS; ++i)
    if (pressed[REPLAY_KEY_CODES[i]] == 1) mask = static_cast<uint8_t>(mask | (1u << i));
  return mask;
}

int32_t WriteReplayImage(const ReplayInfo& info, uint8_t* image, int32_t capacity) {
  if (info.keyBytes < 0 || info.keyBytes > REPLAY_KEY_BYTES_MAX) return 0;
  const int32_t size = REPLAY_HEADER_BYTES + info.keyBytes + REPLAY_TRAILER_BYTES;
  if (size > capacity) return 0;
  std::memcpy(image, MAGIC, sizeof MAGIC);
  PutWord(image + FORMAT_AT, static_cast<uint32_t>(REPLAY_FORMAT));
  std::memset(image + VERSION_AT, 0, REPLAY_VERSION_BYTES);
  for (int32_t i = 0; i + 1 < REPLAY_VERSION_BYTES && info.gameVersion[i] != '\0'; ++i)
    image[VERSION_AT + i] = static_cast<uint8_t>(info.gameVersion[i]);
  ReplayInfo copy = info;
  const HeaderWords words = WordsOf(copy);
  for (int32_t i = 0; i < HEADER_WORDS - 1; ++i)
    PutWord(image + WORDS_AT + WORD_BYTES * i, *words.at[i]);
  PutWord(image + WORDS_AT + WORD_BYTES * (HEADER_WORDS - 1), 0);
  uint8_t* trailer = image + REPLAY_HEADER_BYTES + info.keyBytes;
  PutWord(trailer + RESULT_AT, static_cast<uint32_t>(info.result));
  PutWord(trailer + SCORE_AT, static_cast<uint32_t>(info.score));
  PutWord(trailer + UPLINE_AT, static_cast<uint32_t>(info.upline));
  PutWord(trailer + CHECKSUM_AT, info.fieldChecksum);
  PutWord(trailer + CRC_AT, Crc32(image, size - WORD_BYTES));
  return size;
}

ReplayProblem ReadReplay(const uint8_t* bytes, int32_t count, ReplayInfo& info) {
  info = ReplayInfo{};
  if (bytes != nullptr && count > REPLAY_BYTES_MAX) return ReplayProblem::Damaged;  // any bytes
  if (bytes == nullptr || count < FORMAT_AT + WORD_BYTES ||
      std::memcmp(bytes, MAGIC, sizeof MAGIC) != 0)
    return ReplayProblem::NotAReplay;
  info.format = static_cast<int32_t>(GetWord(bytes + FORMAT_AT));
  if (info.format < REPLAY_FORMAT_OLDEST || info.format > REPLAY_FORMAT)
    return ReplayProblem::OtherFormat;
  if (count < REPLAY_HEADER_BYTES + REPLAY_TRAILER_BYTES) return ReplayProblem::Damaged;
  std::memcpy(info.gameVersion, bytes + VERSION_AT, REPLAY_VERSION_BYTES);
  const HeaderWords words = WordsOf(info);
  for (int32_t i = 0; i < HEADER_WORDS - 1; ++i)
    *words.at[i] = GetWord(bytes + WORDS_AT + WORD_BYTES * i);
  const bool zeroWord = GetWord(bytes + WORDS_AT + WORD_BYTES * (HEADER_WORDS - 1)) == 0;
  if (!InRange(info.keyBytes, 0, REPLAY_KEY_BYTES_MAX) ||
      count != REPLAY_HEADER_BYTES + info.keyBytes + REPLAY_TRAILER_BYTES)
    return ReplayProblem::Damaged;
  if (Crc32(bytes, count - WORD_BYTES) != GetWord(bytes + count - WORD_BYTES))
    return ReplayProblem::Damaged;
  const uint8_t* trailer = bytes + REPLAY_HEADER_BYTES + info.keyBytes;
  info.result = static_cast<int32_t>(GetWord(trailer + RESULT_AT));
  info.score = static_cast<int32_t>(GetWord(trailer + SCORE_AT));
  info.upline = static_cast<int32_t>(GetWord(trailer + UPLINE_AT));
  info.fieldChecksum = GetWord(trailer + CHECKSUM_AT);
  bool lastEscape = false;
  if (!zeroWord || info.gameVersion[REPLAY_VERSION_BYTES - 1] != '\0' || !ValuesFit(info) ||
      !KeyRunsFit(bytes + REPLAY_HEADER_BYTES, info.keyBytes, info.playFrames, lastEscape))
    return ReplayProblem::Damaged;
  info.endsInPause = info.result == -1 && !lastEscape ? 1 : 0;
  if ((info.flags & REPLAY_FLAG_TRUNCATED) != 0) return ReplayProblem::Truncated;
  return ReplayProblem::None;
}

bool PeekReplaySequence(const uint8_t* bytes, int32_t count, uint32_t& sequence) {
  if (bytes == nullptr || count < REPLAY_HEADER_BYTES ||
      std::memcmp(bytes, MAGIC, sizeof MAGIC) != 0 ||
      GetWord(bytes + FORMAT_AT) < static_cast<uint32_t>(REPLAY_FORMAT_OLDEST) ||
      GetWord(bytes + FORMAT_AT) > static_cast<uint32_t>(REPLAY_FORMAT))
    return false;
  sequence = GetWord(bytes + WORDS_AT + 8);
  return true;
}

// A byte at a time through a table made once, so that reading back the twenty last
// replays at a game's end costs little even when they are of the largest size.
constexpr uint32_t CRC_POLYNOMIAL = 0xEDB88320u;  // IEEE 802.3, reflected
struct CrcTable {
  uint32_t entry[256];
  constexpr CrcTable() : entry{} {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t crc = i;
      for (int32_t bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (CRC_POLYNOMIAL & (0u - (crc & 1u)));
      entry[i] = crc;
    }
  }
};
constexpr CrcTable CRC_TABLE{};

uint32_t Crc32(const uint8_t* bytes, int32_t count) {
  uint32_t crc = 0xFFFFFFFFu;
  for (int32_t i = 0; i < count; ++i) crc = (crc >> 8) ^ CRC_TABLE.entry[(crc ^ bytes[i]) & 0xFFu];
  return ~crc;
}

// Every value of the field but the generator's block: in FULL, whose PANEL stays 0, the
// block is never built and still holds what an earlier game left in it.
uint32_t FieldChecksum() {
  const Field& f = TheField;
  struct Part {
    const int32_t* values;
    int32_t count;
  };
  const Part parts[] = {{f.panels, FIELD_COLUMNS * FIELD_ROWS},
                        {f.marks, FIELD_COLUMNS * FIELD_ROWS},
                        {f.holes, FIELD_COLUMNS * FIELD_ROWS},
                        {f.links, FIELD_COLUMNS * FIELD_ROWS},
                        {f.overflow, FIELD_COLUMNS},
                        {f.incoming, FIELD_COLUMNS},
                        {&f.nextRow, 1},
                        {&f.cursorX, 1},
                        {&f.cursorY, 1},
                        {&f.rotX, 1},
                        {&f.rotY, 1},
                        {&f.rotFrames, 1},
                        {&f.rotLength, 1},
                        {&f.ringCount, 1},
                        {&f.cornerCount, 1},
                        {&f.enclosedCount, 1},
                        {&f.shadePhase, 1}};
  uint32_t hash = FNV_OFFSET;
  for (const Part& part : parts) {
    for (int32_t i = 0; i < part.count; ++i) {
      const uint32_t value = static_cast<uint32_t>(part.values[i]);
      for (int32_t b = 0; b < 4; ++b) {  // little-endian whatever the machine
        hash ^= (value >> (8 * b)) & 0xFFu;
        hash *= FNV_PRIME;
      }
    }
  }
  return hash;
}

void LastReplayPath(int32_t slot, char (&path)[REPLAY_PATH_BYTES]) {
  std::snprintf(path, sizeof path, "%s/last-%02d.tvr", REPLAY_FOLDER, slot);
}

// The mode's name in lower case with dashes for spaces: a name with nothing to quote.
void BestReplayPath(int32_t mode, char (&path)[REPLAY_PATH_BYTES]) {
  char name[sizeof ModeTable[0].name];
  int32_t n = 0;
  for (const char* c = ModeTable[mode].name;
       *c != '\0' && n + 1 < static_cast<int32_t>(sizeof name); ++c)
    name[n++] = *c == ' ' ? '-' : (*c >= 'A' && *c <= 'Z' ? static_cast<char>(*c - 'A' + 'a') : *c);
  name[n] = '\0';
  std::snprintf(path, sizeof path, "%s/best-%s.tvr", REPLAY_FOLDER, name);
}
