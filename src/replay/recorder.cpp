// The game being recorded and the last game's file, both in one fixed buffer; at the end
// of the play phase the file goes to replays/last-NN.tvr (the twenty newest in turn) and,
// when the game beats the mode's best replay by the mode's own record rule, to
// replays/best-<mode>.tvr. A file that cannot be written changes nothing in the game and is
// said once a run.
#include "replay/recorder.h"

#include <cstdio>

#include "draw/field_draw.h"
#include "field/field.h"
#include "field/popups.h"
#include "flow/practice_screen.h"
#include "game/game_state.h"
#include "modes/mode_table.h"
#include "modes/progression.h"
#include "modes/records.h"
#include "ports/ports.h"
#include "replay/replay_file.h"

#ifndef TIRVAN_VERSION
#error "the build defines TIRVAN_VERSION"
#endif

namespace {

uint8_t image[REPLAY_BYTES_MAX];      // the file of the game, its key runs written in place
uint8_t other[REPLAY_BYTES_MAX + 1];  // another replay of the folder (and a byte more, to
                                      // see a file too long to be one), read at the end

// What a file of the folder told the last time it was read, kept while its identity stays:
// a game's end then reads only the files another game (or the player) changed since.
struct Learned {
  bool known = false;       // identity is the file's as it was read
  FileIdentity identity{};  // the file then
  bool counts = false;      // last-NN: it numbers the next game; best: it holds a best
  uint32_t sequence = 0;    // last-NN: its number, when it counts
  int32_t value = 0;        // best: its record value, when it counts
};

struct Recording {
  bool on = false;    // a game is being recorded
  ReplayInfo info{};  // its start values, then its outcome
  KeyRunWriter keys{};
  int32_t size = 0;             // bytes of the last finished file in image; 0: none yet
  bool unwrittenTold = false;   // a replay that could not be written was reported this run
  Learned slots[LAST_REPLAYS];  // what last-00..19.tvr held when last read
  Learned bests[MODE_COUNT];    // what best-<mode>.tvr held when last read
};
Recording rec;

// What the game starts from that StartGame does not set, as the loop leaves it.
void CaptureStart(ReplayInfo& info) {
  info = ReplayInfo{};
  info.format = REPLAY_FORMAT;
  const char* version = TIRVAN_VERSION;
  for (int32_t i = 0; i + 1 < REPLAY_VERSION_BYTES && version[i] != '\0'; ++i)
    info.gameVersion[i] = version[i];
  const int32_t mode = Game.titleSelection;
  info.mode = mode;
  info.randomState = RandomState();
  info.startSpeed = Practice.playing ? Practice.speed : ModeTable[mode].startSpeed;
  info.startPanel = Practice.playing ? Practice.panel : ModeTable[mode].startPanel;
  if (Practice.playing) info.flags |= REPLAY_FLAG_PRACTICE;
  info.recordWord = RecordTable[mode];
  info.lastProgressRise = lastProgressRise;
  info.nextPopup = nextPopup;
  info.shadePhase = TheField.shadePhase;
  info.rotX = TheField.rotX;
  info.rotY = TheField.rotY;
  info.rotFrames = TheField.rotFrames;
  info.spriteVariants = SpriteVariantState();
}

// Whether a slot's file can number the next game: a whole replay (its CRC right, its
// values possible) whose number belongs in that slot, as every number the recorder
// writes does. A bare or forged header numbers nothing.
bool NumbersFrom(int32_t slot, int32_t count, uint32_t& sequence) {
  ReplayInfo info;
  if (count < 0 || count > REPLAY_BYTES_MAX) return false;
  const ReplayProblem problem = ReadReplay(other, count, info);
  if (problem != ReplayProblem::None && problem != ReplayProblem::Truncated) return false;
  if (info.sequence > REPLAY_SEQUENCE_MAX ||
      info.sequence % LAST_REPLAYS != static_cast<uint32_t>(slot))
    return false;
  sequence = info.sequence;
  return true;
}

// Whether what was learned of the file at path still holds; if not, the file is read
// into other (count bytes, -1 when none) and what it holds is to be learned again.
bool StillKnown(const char* path, Learned& learned, int32_t& count) {
  FileIdentity now;
  const bool identified = ReadFileIdentity(path, now);
  if (identified && learned.known && SameFile(now, learned.identity)) return true;
  learned = Learned{};
  learned.known = identified;  // read after its identity: a change in between shows next time
  learned.identity = now;
  count = ReadFileBytes(path, other, REPLAY_BYTES_MAX + 1);
  return false;
}

// The number after the newest of the last replays (0 for an empty folder); its slot is
// the oldest one. Twenty identities, and a read of at most one replay for each slot that
// changed since it was read; the folder is never listed.
uint32_t NextSequence() {
  bool any = false;
  uint32_t newest = 0;
  for (int32_t slot = 0; slot < LAST_REPLAYS; ++slot) {
    char path[REPLAY_PATH_BYTES];
    LastReplayPath(slot, path);
    Learned& learned = rec.slots[slot];
    int32_t count = -1;
    if (!StillKnown(path, learned, count))
      learned.counts = NumbersFrom(slot, count, learned.sequence);
    if (!learned.counts) continue;
    if (!any || learned.sequence > newest) newest = learned.sequence;
    any = true;
  }
  if (!any || newest >= REPLAY_SEQUENCE_MAX) return 0;  // a new round of numbers
  return newest + 1;
}

// One line on stderr the first time a replay cannot be written in this run.
void TellUnwritten(const char* path) {
  if (rec.unwrittenTold) return;
  rec.unwrittenTold = true;
  char line[REPLAY_PATH_BYTES + 96];
  std::snprintf(line, sizeof line, "%s could not be written: the replay of that game is lost",
                path);
  ReportProblem(line);
}

// The game goes to the slot of its number; a slot that cannot be replaced (kept
// read-only by the player, a folder, a FIFO, a link that loops) is passed over for the
// next one, the file numbered again for it, so that recording never stops at one file.
bool WriteLastReplay() {
  ReplayInfo& info = rec.info;
  char path[REPLAY_PATH_BYTES];
  for (int32_t tries = 0; tries < LAST_REPLAYS; ++tries) {
    const int32_t slot = static_cast<int32_t>(info.sequence % LAST_REPLAYS);
    LastReplayPath(slot, path);
    rec.slots[slot].known = false;  // read again next time, whatever the replace did
    if (ReplaceFileBytes(path, image, rec.size)) return true;
    info.sequence = info.sequence >= REPLAY_SEQUENCE_MAX ? 0 : info.sequence + 1;
    rec.size = WriteReplayImage(info, image, REPLAY_BYTES_MAX);
  }
  TellUnwritten(path);
  return false;
}

// The record value of the mode's best replay; 0 when there is none that reads.
int32_t BestValue(int32_t mode) {
  char path[REPLAY_PATH_BYTES];
  BestReplayPath(mode, path);
  Learned& learned = rec.bests[mode];
  int32_t count = -1;
  if (StillKnown(path, learned, count)) return learned.counts ? learned.value : 0;
  ReplayInfo best;
  if (count < 0 || ReadReplay(other, count, best) != ReplayProblem::None || best.mode != mode)
    return 0;
  learned.counts = true;
  learned.value = RecordAfterGame(mode, 0, best.score, best.upline);
  return learned.value;
}

// Numbered, written and compared under the replays folder's lock: two games ending at
// once take turns, so they never take the same number or write the same file.
void WriteFiles() {
  ReplayInfo& info = rec.info;
  MakeFolder(REPLAY_FOLDER);
  char path[REPLAY_PATH_BYTES];
  LastReplayPath(0, path);
  const int32_t lock = LockFolderOf(path);
  info.sequence = NextSequence();
  rec.size = WriteReplayImage(info, image, REPLAY_BYTES_MAX);
  WriteLastReplay();
  const int32_t old = BestValue(info.mode);
  if ((info.flags & REPLAY_FLAG_TRUNCATED) == 0 &&  // else it cannot be played to its end
      (info.flags & REPLAY_FLAG_PRACTICE) == 0 &&   // a practice game is no one's best
      RecordAfterGame(info.mode, old, info.score, info.upline) != old) {
    BestReplayPath(info.mode, path);
    rec.bests[info.mode].known = false;
    if (!ReplaceFileBytes(path, image, rec.size)) TellUnwritten(path);
  }
  UnlockFolder(lock);
}

}  // namespace

void RecorderStart() {
  CaptureStart(rec.info);
  StartKeyRuns(rec.keys, image + REPLAY_HEADER_BYTES, REPLAY_KEY_BYTES_MAX);
  rec.size = 0;
  rec.on = true;
}

void RecorderFrame(const int32_t* pressed) {
  if (rec.on) AddKeyFrame(rec.keys, KeyMask(pressed));
}

void RecorderEnd(int32_t result) {
  if (!rec.on) return;
  rec.on = false;
  ReplayInfo& info = rec.info;
  info.playFrames = rec.keys.frames;
  info.keyBytes = rec.keys.used;
  if (rec.keys.full) info.flags |= REPLAY_FLAG_TRUNCATED;
  info.result = result;
  info.score = Game.score;
  info.upline = Game.upline;
  info.fieldChecksum = FieldChecksum();
  rec.size = WriteReplayImage(info, image, REPLAY_BYTES_MAX);
  if (rec.size > 0) WriteFiles();
}

// The start reads every file a game's end may need once, so that no game's end has to read
// more than the files changed since.
void RecorderLearnFolder() {
  NextSequence();
  for (int32_t mode = 0; mode < MODE_COUNT; ++mode) BestValue(mode);
}

void ResetRecorder() { rec = Recording{}; }

int32_t RecordedReplay(const uint8_t** bytes) {
  *bytes = image;
  return rec.on ? 0 : rec.size;
}
