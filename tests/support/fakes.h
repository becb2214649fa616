// Recording and scripted stand-ins for the narrow doors of the core, shared by all
// tests: the sound commands a frame sent, the keys held down, a hand-driven clock, files
// and folders kept in memory, the damaged-file notices and the problems reported.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ports/ports.h"

namespace fakes {

// Every sound command sent since the last Clear().
inline std::vector<std::string>& SoundLog() {
  static std::vector<std::string> log;
  return log;
}
inline void RecordSound(const char* command) { SoundLog().emplace_back(command); }
inline void RecordSounds() {
  SoundLog().clear();
  SetSoundSink(RecordSound);
}

// Keys held down, by virtual-key code.
inline int32_t* HeldKeys() {
  static int32_t held[256] = {};
  return held;
}
inline int32_t HeldKeyDown(int32_t code) { return HeldKeys()[code & 0xFF]; }
inline void ScriptKeys() {
  for (int32_t i = 0; i < 256; ++i) HeldKeys()[i] = 0;
  SetKeySource(HeldKeyDown);
}
inline void Hold(int32_t code) { HeldKeys()[code & 0xFF] = 1; }
inline void Release(int32_t code) { HeldKeys()[code & 0xFF] = 0; }
inline void ReleaseAll() {
  for (int32_t i = 0; i < 256; ++i) HeldKeys()[i] = 0;
}

// A clock that moves only when told to, and a sleep that records and advances it.
struct ClockState {
  uint32_t now = 1000;          // ms
  int32_t lateBy = 0;           // every sleep ends this many ms late
  std::vector<int32_t> sleeps;  // each requested sleep, in order
};
inline ClockState& Clock() {
  static ClockState clock;
  return clock;
}
inline uint32_t FakeNow() { return Clock().now; }
inline void FakeSleep(int32_t ms) {
  Clock().sleeps.push_back(ms);
  Clock().now += static_cast<uint32_t>(ms + Clock().lateBy);
}
inline void UseFakeClock(uint32_t start = 1000) {
  Clock() = ClockState{};
  Clock().now = start;
  SetClock(FakeNow, FakeSleep);
}

// Files in memory behind the file door, by path: what a read finds and what replaces wrote.
struct FakeFile {
  bool regular = true;         // false: something else by that name (a folder), never read
  std::vector<uint8_t> bytes;  // the contents
  bool writable = true;        // false: every replace fails and leaves the bytes alone
};
inline std::map<std::string, FakeFile>& Files() {
  static std::map<std::string, FakeFile> files;
  return files;
}
inline int32_t& FileReplaces() {  // replaces attempted since UseFakeFiles
  static int32_t count = 0;
  return count;
}
inline int32_t& FileReads() {  // reads attempted since UseFakeFiles
  static int32_t count = 0;
  return count;
}
inline std::vector<std::string>& ReadPaths() {  // the path of each, while LogReads() is on
  static std::vector<std::string> paths;
  return paths;
}
inline bool& LogReads() {  // off by default: the log allocates, the game's reads do not
  static bool on = false;
  return on;
}
// Folders made, by path; a path in Files() is a plain file and no folder is made there.
inline std::map<std::string, bool>& Folders() {
  static std::map<std::string, bool> folders;
  return folders;
}
inline bool FakeMakeFolder(const char* path) {
  if (Files().count(path) != 0) return false;
  Folders()[path] = true;
  return true;
}
inline int32_t FakeRead(const char* path, uint8_t* bytes, int32_t capacity) {
  ++FileReads();
  if (LogReads()) ReadPaths().emplace_back(path);
  const auto found = Files().find(path);
  if (found == Files().end() || !found->second.regular) return -1;
  const std::vector<uint8_t>& have = found->second.bytes;
  const int32_t n =
      static_cast<int32_t>(have.size()) < capacity ? static_cast<int32_t>(have.size()) : capacity;
  for (int32_t i = 0; i < n; ++i) bytes[i] = have[static_cast<size_t>(i)];
  return n;
}
// A file in a folder is written only once the folder was made.
inline bool FakeReplace(const char* path, const uint8_t* bytes, int32_t count) {
  ++FileReplaces();
  const std::string name = path;
  const size_t slash = name.rfind('/');
  if (slash != std::string::npos && Folders().count(name.substr(0, slash)) == 0) return false;
  FakeFile& file = Files()[path];
  if (!file.writable || !file.regular) return false;
  file.bytes.assign(bytes, bytes + count);
  return true;
}
// Each file's last change, by path; a file without one has none to tell.
inline std::map<std::string, FileStamp>& FileStamps() {
  static std::map<std::string, FileStamp> stamps;
  return stamps;
}
inline bool FakeStamp(const char* path, FileStamp& stamp) {
  const auto file = Files().find(path);
  const auto found = FileStamps().find(path);
  if (file == Files().end() || !file->second.regular || found == FileStamps().end()) return false;
  stamp = found->second;
  return true;
}
inline bool FakeRemove(const char* path) {
  const auto file = Files().find(path);
  if (file == Files().end() || !file->second.regular) return false;
  Files().erase(file);
  FileStamps().erase(path);
  return true;
}
// A file's identity is its contents: whatever a test does to the bytes (by a replace or by
// hand) makes another identity, as a change on disk would.
inline bool FakeIdentity(const char* path, FileIdentity& identity) {
  const auto file = Files().find(path);
  if (file == Files().end() || !file->second.regular) return false;
  uint64_t hash = 14695981039346656037ull;  // FNV-1a of the bytes
  for (const uint8_t b : file->second.bytes) hash = (hash ^ b) * 1099511628211ull;
  identity = FileIdentity{1, hash, static_cast<int64_t>(file->second.bytes.size()), 0, 0};
  return true;
}
// Folder locks taken and given back since UseFakeFiles (held: taken but not given back).
struct FakeLocks {
  int32_t taken = 0;
  int32_t held = 0;
};
inline FakeLocks& Locks() {
  static FakeLocks locks;
  return locks;
}
inline int32_t FakeLock(const char*) {
  ++Locks().taken;
  ++Locks().held;
  return 1;
}
inline void FakeUnlock(int32_t) { --Locks().held; }
// A file kept aside moves to the first free name "<path><suffix>", then ".1", ".2"...; a
// file that may not be written cannot be moved either.
inline bool FakeKeep(const char* path, const char* suffix, char* kept, int32_t keptBytes) {
  const auto found = Files().find(path);
  if (found == Files().end() || !found->second.writable) return false;
  std::string name = std::string(path) + suffix;
  for (int32_t n = 1; Files().count(name) != 0; ++n)
    name = std::string(path) + suffix + "." + std::to_string(n);
  if (static_cast<int32_t>(name.size()) >= keptBytes) return false;
  Files()[name] = found->second;
  Files().erase(found);
  for (size_t i = 0; i <= name.size(); ++i) kept[i] = name.c_str()[i];
  return true;
}
inline void UseFakeFiles() {
  Files().clear();
  Folders().clear();
  FileStamps().clear();
  FileReplaces() = 0;
  FileReads() = 0;
  ReadPaths().clear();
  LogReads() = false;
  Locks() = FakeLocks{};
  SetFileDoor(FakeRead, FakeReplace);
  SetFolderMaker(FakeMakeFolder);
  SetFileStampDoor(FakeStamp, FakeRemove);
  SetFileIdentityDoor(FakeIdentity);
  SetFolderLock(FakeLock, FakeUnlock);
  SetFileKeeper(FakeKeep);
}

// Counts damaged-file notices.
inline int32_t& DamagedNotices() {
  static int32_t count = 0;
  return count;
}
inline std::string& DamagedKeptAs() {  // what the last notice said the file was kept as
  static std::string kept;
  return kept;
}
inline void CountDamagedNotice(const char* keptAs) {
  ++DamagedNotices();
  DamagedKeptAs() = keptAs != nullptr ? keptAs : "";
}
inline void RecordDamagedNotices() {
  DamagedNotices() = 0;
  DamagedKeptAs().clear();
  SetDamagedFileNotice(CountDamagedNotice);
}

// Every problem line reported since RecordProblems().
inline std::vector<std::string>& Problems() {
  static std::vector<std::string> lines;
  return lines;
}
inline void RecordProblem(const char* line) { Problems().emplace_back(line); }
inline void RecordProblems() {
  Problems().clear();
  SetProblemSink(RecordProblem);
}

}  // namespace fakes
