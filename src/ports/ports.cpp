// Default behaviour of the narrow doors: silence, no keys, the real clock.
// The platform replaces these at start-up; tests replace them with recording fakes.
#include "ports/ports.h"

#include <chrono>
#include <thread>

namespace {
// Routes the core's requests for sound, keys, time, files, settings and language through
// replaceable function pointers, so callers need not know who answers them. Each pointer starts at
// a do-nothing or plain default, a setter swaps it, and a public function forwards to it, often
// after refusing bad arguments or tidying the result. The pointers are shared by the whole program
// and nothing here guards them with a lock. Because the defaults are in place from the start, the
// public functions can be called before anything is plugged in.
void SilentSound(const char*) {}
int32_t NoKeys(int32_t) { return 0; }
uint32_t SteadyClock() {
  using namespace std::chrono;
  // The cast keeps the low 32 bits, so the count wraps to 0 after about 49.7 days. Subtracting two
  // readings as uint32_t still gives the right interval across one wrap.
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
void RealSleep(int32_t ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
void NoNotice(const char*) {}
// -1 is the handle UnlockFolder ignores, so a lock and unlock pair runs harmlessly with nothing
// plugged in.
int32_t NoLock(const char*) { return -1; }
void NoUnlock(int32_t) {}
bool NoKeeper(const char*, const char*, char*, int32_t) { return false; }
// -1 rather than 0, because 0 would read as an existing but empty file.
int32_t NoFileRead(const char*, uint8_t*, int32_t) { return -1; }
bool NoFileReplace(const char*, const uint8_t*, int32_t) { return false; }
bool NoFolder(const char*) { return false; }
bool NoStamp(const char*, FileStamp&) { return false; }
bool NoRemove(const char*) { return false; }
bool NoIdentity(const char*, FileIdentity&) { return false; }
void NoProblemSink(const char*) {}
const char* SourceText(const char* text) { return text; }
void NoSettingsHook() {}
int32_t OneScale() { return 1; }
bool NoController() { return false; }
int32_t NoLanguages() { return 0; }
const char* NoLanguage(int32_t) { return nullptr; }
bool NoChoice(const char*) { return false; }

// Apart from rawKeySource, these pointers are never null: the setters turn nullptr back into the
// default, which is why the forwarding functions call them unchecked.
SoundSink soundSink = SilentSound;
KeyDownSource keySource = NoKeys;
ClockSource clockSource = SteadyClock;
SleepSink sleepSink = RealSleep;
DamagedFileNotice damagedNotice = NoNotice;
FileReader fileReader = NoFileRead;
FileReplacer fileReplacer = NoFileReplace;
FolderMaker folderMaker = NoFolder;
FileStampReader stampReader = NoStamp;
FileRemover fileRemover = NoRemove;
FileIdentityReader identityReader = NoIdentity;
FolderLocker folderLocker = NoLock;
FolderUnlocker folderUnlocker = NoUnlock;
FileKeeper fileKeeper = NoKeeper;
ProblemSink problemSink = NoProblemSink;
MessageSource messageSource = SourceText;
SettingsHook settingsApply = NoSettingsHook;
SettingsHook settingsSave = NoSettingsHook;
KeyDownSource rawKeySource = nullptr;  // nullptr: the key state as the game reads it
ScaleLimitSource scaleLimit = OneScale;
ControllerPresence controllerPresence = NoController;
LanguageCounter languageCount = NoLanguages;
LanguageLister languageCode = NoLanguage;
LanguageChooser languageChoice = NoChoice;
}  // namespace

void SetSoundSink(SoundSink sink) { soundSink = sink ? sink : SilentSound; }
void SendSound(const char* command) { soundSink(command); }

// Linear congruential generator with the classic 15-bit output of rand().
int32_t RandomStep(uint32_t& state) {
  // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. From state 1 the new
  // state is 2745024, and shifted right by 16 it returns 41.
  state = state * 214013u + 2531011u;
  return static_cast<int32_t>((state >> 16) & 0x7FFF);
}

void SetKeySource(KeyDownSource source) { keySource = source ? source : NoKeys; }
int32_t KeyIsDown(int32_t keyCode) {
  // Codes outside 0..254 count as up and never reach the source, so a source may rely on that
  // range.
  if (keyCode < 0 || keyCode > 254) return 0;
  // A source may return any nonzero value for down; callers get exactly 1.
  return keySource(keyCode) ? 1 : 0;
}

// The two fall back separately: a plugged clock with a null sleep still really sleeps.
void SetClock(ClockSource clock, SleepSink sleep) {
  clockSource = clock ? clock : SteadyClock;
  sleepSink = sleep ? sleep : RealSleep;
}
uint32_t ClockMs() { return clockSource(); }
void SleepMs(int32_t milliseconds) { sleepSink(milliseconds); }

void SetFileDoor(FileReader reader, FileReplacer replacer) {
  fileReader = reader ? reader : NoFileRead;
  fileReplacer = replacer ? replacer : NoFileReplace;
}
int32_t ReadFileBytes(const char* path, uint8_t* bytes, int32_t capacity) {
  if (path == nullptr || bytes == nullptr || capacity < 0) return -1;
  return fileReader(path, bytes, capacity);
}
// A count of 0 is passed on, but bytes must be non-null even then.
bool ReplaceFileBytes(const char* path, const uint8_t* bytes, int32_t count) {
  if (path == nullptr || bytes == nullptr || count < 0) return false;
  return fileReplacer(path, bytes, count);
}

void SetFolderMaker(FolderMaker maker) { folderMaker = maker ? maker : NoFolder; }
bool MakeFolder(const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
  return folderMaker(path);
}

void SetFileStampDoor(FileStampReader stamps, FileRemover remover) {
  stampReader = stamps ? stamps : NoStamp;
  fileRemover = remover ? remover : NoRemove;
}
bool ReadFileStamp(const char* path, FileStamp& stamp) {
  stamp = FileStamp{0, 0, 0, 0, 0};
  if (path == nullptr || path[0] == '\0') return false;
  if (stampReader(path, stamp)) return true;
  // Zeroed again because a reader may have filled some fields before it failed.
  stamp = FileStamp{0, 0, 0, 0, 0};
  return false;
}
bool RemoveFile(const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
  return fileRemover(path);
}

void SetFileIdentityDoor(FileIdentityReader reader) {
  identityReader = reader ? reader : NoIdentity;
}
// Follows the same zero, ask, zero again order as ReadFileStamp. Two failed reads therefore leave
// identities that SameFile calls equal, so check the result before comparing.
bool ReadFileIdentity(const char* path, FileIdentity& identity) {
  identity = FileIdentity{0, 0, 0, 0, 0};
  if (path == nullptr || path[0] == '\0') return false;
  if (identityReader(path, identity)) return true;
  identity = FileIdentity{0, 0, 0, 0, 0};
  return false;
}
bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size &&
         a.modified == b.modified && a.changed == b.changed;
}

void SetDamagedFileNotice(DamagedFileNotice notice) { damagedNotice = notice ? notice : NoNotice; }
// A null keptAs is passed through, so a plugged notice must accept it.
void ShowDamagedFileMessage(const char* keptAs) { damagedNotice(keptAs); }

void SetFolderLock(FolderLocker lock, FolderUnlocker unlock) {
  folderLocker = lock ? lock : NoLock;
  folderUnlocker = unlock ? unlock : NoUnlock;
}
int32_t LockFolderOf(const char* path) {
  if (path == nullptr || path[0] == '\0') return -1;
  return folderLocker(path);
}
void UnlockFolder(int32_t handle) {
  // 0 is a valid handle; only negative ones are skipped.
  if (handle >= 0) folderUnlocker(handle);
}

void SetFileKeeper(FileKeeper keeper) { fileKeeper = keeper ? keeper : NoKeeper; }
bool KeepFileAside(const char* path, const char* suffix, char* kept, int32_t keptBytes) {
  if (path == nullptr || suffix == nullptr || kept == nullptr || keptBytes <= 0) return false;
  // The check above guarantees room for this terminator. If the keeper fails without writing, kept
  // reads as an empty text; after a refused argument it is left untouched.
  kept[0] = '\0';
  return fileKeeper(path, suffix, kept, keptBytes);
}

void SetProblemSink(ProblemSink sink) { problemSink = sink ? sink : NoProblemSink; }
void ReportProblem(const char* line) {
  if (line != nullptr) problemSink(line);
}

void SetMessageSource(MessageSource source) { messageSource = source ? source : SourceText; }
const char* Tr(const char* sourceText) {
  // Gives an empty text instead of null, so the message source never sees a null pointer.
  if (sourceText == nullptr) return "";
  return messageSource(sourceText);
}

void SetSettingsHooks(SettingsHook apply, SettingsHook save) {
  settingsApply = apply ? apply : NoSettingsHook;
  settingsSave = save ? save : NoSettingsHook;
}
void ApplySettings() { settingsApply(); }
void SaveSettings() { settingsSave(); }

// Stores nullptr as it is, since null here means falling back to the ordinary key source.
void SetRawKeySource(KeyDownSource source) { rawKeySource = source; }
int32_t RawKeyIsDown(int32_t keyCode) {
  if (keyCode < 0 || keyCode > 254) return 0;
  // The fallback is chosen at each call, so a later SetKeySource takes effect here too.
  return (rawKeySource ? rawKeySource(keyCode) : keySource(keyCode)) ? 1 : 0;
}

void SetScaleLimitSource(ScaleLimitSource source) { scaleLimit = source ? source : OneScale; }
int32_t LargestWindowScale() {
  const int32_t n = scaleLimit();
  // Answers below 1 become 1, so callers always get a usable scale.
  return n < 1 ? 1 : n;
}
void SetControllerPresence(ControllerPresence presence) {
  controllerPresence = presence ? presence : NoController;
}
bool ControllerConnected() { return controllerPresence(); }

void SetLanguageDoor(LanguageCounter count, LanguageLister code, LanguageChooser choose) {
  languageCount = count ? count : NoLanguages;
  languageCode = code ? code : NoLanguage;
  languageChoice = choose ? choose : NoChoice;
}
int32_t OfferedLanguageCount() {
  const int32_t n = languageCount();
  return n < 0 ? 0 : n;
}
const char* OfferedLanguage(int32_t index) {
  // The count is asked anew on each call. With two languages, indexes 0 and 1 reach the lister,
  // while -1 and 2 give nullptr.
  return index >= 0 && index < OfferedLanguageCount() ? languageCode(index) : nullptr;
}
bool ChooseLanguage(const char* code) { return languageChoice(code); }
