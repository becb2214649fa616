// The narrow doors between the game core and the machine: sound commands, the generator
// of the rules' random source, the key state, the millisecond clock and sleep, whole-file
// reads, replaces and identities, folder locks, keeping a file aside and the making of a
// folder, the damaged-save-file notice, the one-line account of a problem, the player's
// language and the choice of another.
// The core calls only these; the platform (or a test) plugs in.
#pragma once
#include <cstdint>

// Sound: one constant command text such as "play ppp from 0"; returns once executed.
using SoundSink = void (*)(const char* command);
void SetSoundSink(SoundSink sink);  // nullptr restores the silent default
void SendSound(const char* command);

// The generator of the rules' random source: the next integer 0..32767 from the state,
// which it advances (the state itself is kept in the core's record).
int32_t RandomStep(uint32_t& state);

// Key state: 1 while the key with this virtual-key code (0..254) is down, else 0.
using KeyDownSource = int32_t (*)(int32_t keyCode);
void SetKeySource(KeyDownSource source);  // nullptr: every key up
int32_t KeyIsDown(int32_t keyCode);

// Millisecond clock (wraps at 2^32) and sleep, used only by the frame pacing.
using ClockSource = uint32_t (*)();
using SleepSink = void (*)(int32_t milliseconds);
void SetClock(ClockSource clock, SleepSink sleep);  // nullptr: the real steady clock / sleep
uint32_t ClockMs();
void SleepMs(int32_t milliseconds);

// Files: the bytes of one file, read whole or replaced whole. The platform's door reads
// only regular files and replaces a file so that a failed write keeps the old bytes.
using FileReader = int32_t (*)(const char* path, uint8_t* bytes, int32_t capacity);
using FileReplacer = bool (*)(const char* path, const uint8_t* bytes, int32_t count);
void SetFileDoor(FileReader reader, FileReplacer replacer);  // nullptr: no file exists
// Up to capacity bytes of the file; -1 when there is no readable regular file at path.
int32_t ReadFileBytes(const char* path, uint8_t* bytes, int32_t capacity);
// Replaces the file's contents with these bytes; false on any failure.
bool ReplaceFileBytes(const char* path, const uint8_t* bytes, int32_t count);

// Folders: makes the folder at path (its parent must exist); true when a folder is there
// afterwards, made now or before.
using FolderMaker = bool (*)(const char* path);
void SetFolderMaker(FolderMaker maker);  // nullptr: no folder can be made
bool MakeFolder(const char* path);

// The largest window scale that fits the desktop (1 when nobody says).
using ScaleLimitSource = int32_t (*)();
void SetScaleLimitSource(ScaleLimitSource source);
int32_t LargestWindowScale();
// A file's last change in local time, and the removal of a file: what the replays' browser
// shows of a file and what it may do to one.
struct FileStamp {
  int32_t year;    // e.g. 2026
  int32_t month;   // 1..12
  int32_t day;     // 1..31
  int32_t hour;    // 0..23
  int32_t minute;  // 0..59
};
using FileStampReader = bool (*)(const char* path, FileStamp& stamp);
using FileRemover = bool (*)(const char* path);
void SetFileStampDoor(FileStampReader stamps, FileRemover remover);  // nullptr: no time, no removal
// False, with stamp zeroed, when there is no readable regular file at path.
bool ReadFileStamp(const char* path, FileStamp& stamp);
// Removes the regular file at path (never a folder or what a link leads to); true when done.
bool RemoveFile(const char* path);

// What tells one version of a file from another without reading it: the file a path leads
// to, its size and its last changes. Two equal identities are the same bytes (a replace makes
// a new file, a write in place moves the change times), so what was learned from a file's
// bytes holds while its identity stays.
struct FileIdentity {
  uint64_t device;   // the file system holding it
  uint64_t inode;    // the file on it
  int64_t size;      // bytes
  int64_t modified;  // last change of its bytes, ns since the epoch
  int64_t changed;   // last change of the file (bytes, permissions, links), ns since the epoch
};
using FileIdentityReader = bool (*)(const char* path, FileIdentity& identity);
void SetFileIdentityDoor(FileIdentityReader reader);  // nullptr: never known, files are read
// False, with identity zeroed, when there is no regular file at path or nobody can tell.
bool ReadFileIdentity(const char* path, FileIdentity& identity);
bool SameFile(const FileIdentity& a, const FileIdentity& b);

// Taking turns with other games on the same files: an advisory lock on the folder that
// holds path, held until UnlockFolder. The handle is -1 when no lock can be had (the game
// then goes on without one). The platform's lock waits a few seconds at most.
using FolderLocker = int32_t (*)(const char* path);
using FolderUnlocker = void (*)(int32_t handle);
void SetFolderLock(FolderLocker lock, FolderUnlocker unlock);  // nullptr: no locks
int32_t LockFolderOf(const char* path);
void UnlockFolder(int32_t handle);  // -1 does nothing

// Keeps a file aside before anything replaces it: renames path to "<path><suffix>", or
// "<path><suffix>.1", ".2"... when that name is taken (never over another file); the name
// it got goes to kept. False when it could not be kept.
using FileKeeper = bool (*)(const char* path, const char* suffix, char* kept, int32_t keptBytes);
void SetFileKeeper(FileKeeper keeper);  // nullptr: nothing can be kept
bool KeepFileAside(const char* path, const char* suffix, char* kept, int32_t keptBytes);

// The one message the player ever sees: "save.dat" is damaged. keptAs names where the
// damaged file was kept, nullptr when it could not be. Returns when acknowledged.
using DamagedFileNotice = void (*)(const char* keptAs);
void SetDamagedFileNotice(DamagedFileNotice notice);  // nullptr: nothing is shown
void ShowDamagedFileMessage(const char* keptAs);

// One line saying what went wrong with something asked of the game outside its rules (a
// replay that cannot be played); the platform prints it on stderr.
using ProblemSink = void (*)(const char* line);
void SetProblemSink(ProblemSink sink);  // nullptr: nobody is told
void ReportProblem(const char* line);

// The player's settings (game/settings.h): put into effect at once (volumes, window,
// picture) and written to the settings file when the options close. nullptr: nothing.
using SettingsHook = void (*)();
void SetSettingsHooks(SettingsHook apply, SettingsHook save);
void ApplySettings();
void SaveSettings();

// The keys as they are, before the player's key bindings: what the options read when a
// new key is pressed for an action. nullptr: the key state above.
void SetRawKeySource(KeyDownSource source);
int32_t RawKeyIsDown(int32_t keyCode);

// Texts a player reads in their language: the message catalogue's translation of a source
// text written in English, or the source text itself when the catalogue has none. The
// returned text is UTF-8 and lives as long as the program. Tr marks the texts the build's
// message extraction collects; TR_NOOP marks a text kept in a table and translated later.
using MessageSource = const char* (*)(const char* sourceText);
void SetMessageSource(MessageSource source);  // nullptr: every text as written
const char* Tr(const char* sourceText);
#define TR_NOOP(text) (text)

// The languages a player can choose: the codes of the shipped catalogues ("en", "ja", in
// the order the options offer them), and the choice of one, which Tr reads from at once
// (nullptr: the language the player's environment picks); false when it cannot be had.
// Unplugged, no language is offered and a choice changes nothing.
using LanguageCounter = int32_t (*)();
using LanguageLister = const char* (*)(int32_t index);
using LanguageChooser = bool (*)(const char* code);
void SetLanguageDoor(LanguageCounter count, LanguageLister code, LanguageChooser choose);
int32_t OfferedLanguageCount();
const char* OfferedLanguage(int32_t index);  // nullptr beyond the count
bool ChooseLanguage(const char* code);

// Game controllers: whether one is connected now, so hints can name its buttons.
using ControllerPresence = bool (*)();
void SetControllerPresence(ControllerPresence presence);  // nullptr: none is connected
bool ControllerConnected();

// Virtual-key codes the game reads.
constexpr int32_t VK_PAUSE_CODE = 0x13;  // the Pause key; a controller's Start
constexpr int32_t VK_ESCAPE_CODE = 0x1B;
constexpr int32_t VK_LEFT_CODE = 0x25;
constexpr int32_t VK_UP_CODE = 0x26;
constexpr int32_t VK_RIGHT_CODE = 0x27;
constexpr int32_t VK_DOWN_CODE = 0x28;
constexpr int32_t VK_DELETE_CODE = 0x2E;  // the browser removes a replay; a controller's Y
constexpr int32_t VK_C_CODE = 0x43;
constexpr int32_t VK_F_CODE = 0x46;   // a replay plays fast
constexpr int32_t VK_H_CODE = 0x48;   // the title opens HOW TO PLAY
constexpr int32_t VK_L_CODE = 0x4C;   // the title opens the replays; a controller's X
constexpr int32_t VK_F1_CODE = 0x70;  // the title opens HOW TO PLAY; a controller's Y there
constexpr int32_t VK_O_CODE = 0x4F;   // the title opens the options
constexpr int32_t VK_P_CODE = 0x50;
constexpr int32_t VK_R_CODE = 0x52;  // the title plays the best replay; the results retry
constexpr int32_t VK_T_CODE = 0x54;  // the title opens the practice choice
constexpr int32_t VK_X_CODE = 0x58;
constexpr int32_t VK_Z_CODE = 0x5A;
