// The replay file: what it holds, its bytes, the run-length code of its key presses, the
// checksum of a field, and the names of the files in the replays folder.
//
// A replay is small and versioned, little-endian throughout:
//   0  "TIRVANRP", then the format version (u32) and the game version (16 bytes, text)
//   28 the ReplayInfo words from mode to keyBytes (16 words), then a zero word
//   96 keyBytes of key runs
//   then the outcome (result, score, upline, field checksum) and a CRC-32 of all before it.
#pragma once
#include <cstdint>

#include "game/game_state.h"

constexpr int32_t REPLAY_FORMAT = 2;              // the format version this game writes
constexpr int32_t REPLAY_FORMAT_OLDEST = 1;       // the oldest it still reads (no practice)
constexpr int32_t REPLAY_HEADER_BYTES = 96;       // bytes before the key runs
constexpr int32_t REPLAY_TRAILER_BYTES = 20;      // the outcome and the CRC after them
constexpr int32_t REPLAY_KEY_BYTES_MAX = 262144;  // key runs a replay holds at most, 256 KiB
constexpr int32_t REPLAY_BYTES_MAX =
    REPLAY_HEADER_BYTES + REPLAY_KEY_BYTES_MAX + REPLAY_TRAILER_BYTES;
constexpr int32_t REPLAY_VERSION_BYTES = 16;  // the game version text, zero-padded
// Frame counts a replay may hold (its play frames, the frames since the last rotation it
// starts with): 2^29 frames each, 124 days of play, so that nothing counted on from them
// in a playback (the rotation's age grows by one a play frame) can overflow.
constexpr int32_t REPLAY_FRAMES_MAX = 1 << 29;
constexpr uint32_t REPLAY_SEQUENCE_MAX = 0x7FFFFFFFu;  // the last number a game is given
constexpr int32_t REPLAY_FLAG_TRUNCATED = 1;           // the key runs stop before the game did
constexpr int32_t REPLAY_FLAG_PRACTICE = 2;            // a practice game

// The eight keys the play step reads, one bit each of a frame's mask, lowest bit first.
constexpr int32_t REPLAY_KEYS = 8;
extern const int32_t REPLAY_KEY_CODES[REPLAY_KEYS];

// Everything a replay holds apart from its key runs.
struct ReplayInfo {
  int32_t format;                          // REPLAY_FORMAT_OLDEST..REPLAY_FORMAT
  char gameVersion[REPLAY_VERSION_BYTES];  // the game that recorded it, zero-terminated
  int32_t mode;                            // MODE_ENDLESS..MODE_ULTIMATE
  int32_t flags;                           // REPLAY_FLAG_*
  uint32_t sequence;         // the game's number in its folder: the newest has the highest
  uint32_t randomState;      // the rules' random source just before StartGame
  int32_t startSpeed;        // the mode's start SPEED when it was recorded
  int32_t startPanel;        // the mode's start PANEL when it was recorded
  int32_t recordWord;        // the mode's record word when the game began
  int32_t lastProgressRise;  // left by the game before: steps the first frame's SPEED
  int32_t nextPopup;         // left by the game before: the slot the first popup takes
  int32_t shadePhase;        // left by the game before: the panels' shading
  int32_t rotX, rotY;        // left by the game before: its last rotation's place
  int32_t rotFrames;         // ...and age, still drawn in the first frames
  uint32_t spriteVariants;   // the painter's sprite generator at StartGame, never 0
  int32_t playFrames;        // play frames from StartGame to the end of the play phase
  int32_t keyBytes;          // bytes of key runs, 0..REPLAY_KEY_BYTES_MAX
  int32_t result;            // how the play phase ended: 1 game over, -1 abandoned
  int32_t score;             // SCORE at the end
  int32_t upline;            // rise count at the end
  uint32_t fieldChecksum;    // FieldChecksum() at the end
  int32_t endsInPause;       // read, not written: 1 when abandoned from the pause after
                             // its last play frame (which then holds no Escape)
};

enum class ReplayProblem : int32_t {
  None,
  NotAReplay,   // no replay magic at the start
  OtherFormat,  // a replay of another format version
  Damaged,      // wrong size (also longer than any replay) or CRC, values out of range,
                // key runs that do not add up or press Escape before the recorded end
  Truncated,    // recorded whole up to where its key runs stopped
};
const char* ReplayProblemText(ReplayProblem problem);  // "is damaged", ...

// Key runs: for each frame with a press, the number of frames without one before it
// (base 128, low group first, 1 to 5 bytes), then that frame's mask.
struct KeyRunWriter {
  uint8_t* out;      // where the runs go
  int32_t capacity;  // bytes there
  int32_t used;      // bytes written
  int32_t frames;    // frames added
  int32_t quiet;     // frames without a press since the last one written
  bool full;         // a press found no room; nothing more is written
};
void StartKeyRuns(KeyRunWriter& writer, uint8_t* out, int32_t capacity);
void AddKeyFrame(KeyRunWriter& writer, uint8_t mask);

struct KeyRunReader {
  const uint8_t* in;  // runs that ReadReplay has checked
  int32_t size;       // their bytes
  int32_t pos;        // the next unread byte
  int32_t quiet;      // frames left without a press before the next mask
  uint8_t mask;       // the next frame's mask with a press; 0: no press left
};
void StartKeyRuns(KeyRunReader& reader, const uint8_t* in, int32_t size);
uint8_t NextKeyFrame(KeyRunReader& reader);  // the mask of the next frame

uint8_t KeyMask(const int32_t* pressed);  // the replayed keys' pressed flags as a mask

// The whole file around key runs already at image + REPLAY_HEADER_BYTES (info.keyBytes of
// them); returns the file's size, or 0 when the image has no room for it.
int32_t WriteReplayImage(const ReplayInfo& info, uint8_t* image, int32_t capacity);
// Checks the whole file and fills info; its key runs start at bytes + REPLAY_HEADER_BYTES.
ReplayProblem ReadReplay(const uint8_t* bytes, int32_t count, ReplayInfo& info);
// A replay's number from its first bytes alone (a header of a format it reads); false when
// it is none.
bool PeekReplaySequence(const uint8_t* bytes, int32_t count, uint32_t& sequence);

uint32_t Crc32(const uint8_t* bytes, int32_t count);  // the IEEE 802.3 CRC-32
uint32_t FieldChecksum();  // FNV-1a over the values of TheField, but its generator block

// The replays folder in the game's working folder, and its files.
constexpr const char* REPLAY_FOLDER = "replays";
constexpr int32_t LAST_REPLAYS = 20;  // last-00.tvr .. last-19.tvr, taken in turn
constexpr int32_t REPLAY_PATH_BYTES = 64;
void LastReplayPath(int32_t slot, char (&path)[REPLAY_PATH_BYTES]);  // "replays/last-07.tvr"
void BestReplayPath(int32_t mode,
                    char (&path)[REPLAY_PATH_BYTES]);  // "replays/best-3min-attack.tvr"
