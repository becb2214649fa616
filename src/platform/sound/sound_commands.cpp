// The command half of the sound layer: splits a media command text into words, maps the
// alias to its slot, and passes the action to the mixer when the alias is open.
#include "platform/sound/sound_commands.h"

#include <cstring>

// The position of a name here is its slot number, which also indexes the two tables below, the
// open flags and the mixer's calls, so the tables must keep one order: "cm" is slot 0, "bgm2" slot
// 13. Names stay in lower case, because WordIs lowers only the command's letters.
const char* const SOUND_ALIASES[SOUND_SLOTS] = {"cm",   "pm",       "ups",    "bmb1", "bmb2",
                                                "bmb3", "chainbmb", "vanish", "wrn",  "gov",
                                                "ppp",  "clear",    "bgm1",   "bgm2"};

// The effects are plain wave files; for the music the file itself says what it is.
const char* const SOUND_OPEN_COMMANDS[SOUND_SLOTS] = {
    "open data/00.wav type waveaudio alias cm",
    "open data/01.wav type waveaudio alias pm",
    "open data/02.wav type waveaudio alias ups",
    "open data/03.wav type waveaudio alias bmb1",
    "open data/03_2.wav type waveaudio alias bmb2",
    "open data/03_3.wav type waveaudio alias bmb3",
    "open data/04.wav type waveaudio alias chainbmb",
    "open data/05.wav type waveaudio alias vanish",
    "open data/06.wav type waveaudio alias wrn",
    "open data/07.wav type waveaudio alias gov",
    "open data/08.wav type waveaudio alias ppp",
    "open data/09.wav type waveaudio alias clear",
    "open data/bgm1.wma alias bgm1",
    "open data/bgm2.wma alias bgm2",
};
// Each text must stay two words long, since ParseAliasOnly refuses any other count.
const char* const SOUND_CLOSE_COMMANDS[SOUND_SLOTS] = {
    "close cm",   "close pm",       "close ups",    "close bmb1", "close bmb2",
    "close bmb3", "close chainbmb", "close vanish", "close wrn",  "close gov",
    "close ppp",  "close clear",    "close bgm1",   "close bgm2",
};

namespace {

constexpr int32_t MAX_WORDS = 8;      // the longest command has six words
constexpr int32_t MAX_COMMAND = 512;  // bytes; longer texts are not ours

// One word of a command: where it starts and how long it is.
struct Word {
  // Not terminated at the word's end, and valid only as long as the command text itself; ParseOpen
  // therefore copies the path into the request.
  const char* text;  // start inside the command text
  int32_t length;    // bytes
};

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The keyword must be in lower case. Lengths are compared first, so "bmb" does not match "bmb1"
// and the loop never reads past the word.
bool WordIs(const Word& word, const char* keyword) {
  int32_t n = static_cast<int32_t>(std::strlen(keyword));
  if (word.length != n) return false;
  for (int32_t i = 0; i < n; ++i)
    if (LowerAscii(word.text[i]) != keyword[i]) return false;
  return true;
}

// Splits on spaces and tabs; returns the word count, or -1 when there are too many.
int32_t SplitWords(const char* command, Word* words) {
  int32_t count = 0;
  int32_t i = 0;
  while (command[i] != '\0') {
    // A text of exactly 512 bytes still passes, because its terminator ends the loop first; one
    // more byte gives -1.
    if (i >= MAX_COMMAND) return -1;
    if (command[i] == ' ' || command[i] == '\t') {
      ++i;
      continue;
    }
    // Checked before the store, so a ninth word is refused instead of written past the caller's
    // array.
    if (count == MAX_WORDS) return -1;
    int32_t start = i;
    while (command[i] != '\0' && command[i] != ' ' && command[i] != '\t' && i < MAX_COMMAND) ++i;
    // In "stop cm" the second word has start 5 and ends at i 7, so its length is 2.
    words[count++] = Word{command + start, i - start};
  }
  return count;
}

// After the path the words are read as key and value pairs, in either order. The action is set
// only once everything has passed, so each early return hands back a request that is ignored.
SoundRequest ParseOpen(const Word* words, int32_t count) {
  SoundRequest request;
  // The shortest form is open, path, alias and name. A path may have at most 255 bytes, which
  // leaves room for the terminator.
  if (count < 4 || words[1].length >= SOUND_PATH_MAX) return request;
  int32_t slot = -1;
  bool effect = false;
  bool typed = false;
  for (int32_t i = 2; i < count; i += 2) {
    if (i + 1 >= count) return request;
    // The slot test sends a second "alias" to the refusal below, as typed does for a second
    // "type".
    if (WordIs(words[i], "alias") && slot < 0) {
      slot = SoundSlotOf(words[i + 1].text, words[i + 1].length);
      if (slot < 0) return request;
    } else if (WordIs(words[i], "type") && !typed) {
      typed = true;
      // Any other type is accepted too and leaves effect false, as if none had been given.
      effect = WordIs(words[i + 1], "waveaudio");
    } else {
      return request;
    }
  }
  if (slot < 0) return request;
  std::memcpy(request.path, words[1].text, static_cast<size_t>(words[1].length));
  request.path[words[1].length] = '\0';
  // The check needs a terminated string, so it runs after the copy; a fresh request drops the
  // refused path.
  if (!IsSafeSoundPath(request.path)) return SoundRequest{};
  request.action = SoundAction::Open;
  request.slot = slot;
  request.effect = effect;
  return request;
}

SoundRequest ParsePlay(const Word* words, int32_t count) {
  SoundRequest request;
  int32_t slot = count >= 2 ? SoundSlotOf(words[1].text, words[1].length) : -1;
  if (slot < 0) return request;
  bool from = false;
  bool repeat = false;
  for (int32_t i = 2; i < count; ++i) {
    // "from" counts only together with a following "0", and the extra step skips that value. "play
    // bgm1 from 0 repeat" takes i from 2 to 4, where "repeat" is found.
    if (WordIs(words[i], "from") && !from && i + 1 < count && WordIs(words[i + 1], "0")) {
      from = true;
      ++i;
    } else if (WordIs(words[i], "repeat") && !repeat) {
      repeat = true;
    } else {
      return request;  // other positions or options are not supported
    }
  }
  request.action = SoundAction::Play;
  request.slot = slot;
  request.repeat = repeat;
  return request;
}

SoundRequest ParseAliasOnly(const Word* words, int32_t count, SoundAction action) {
  SoundRequest request;
  if (count != 2) return request;
  int32_t slot = SoundSlotOf(words[1].text, words[1].length);
  if (slot < 0) return request;
  request.action = action;
  request.slot = slot;
  return request;
}

}  // namespace

int32_t SoundSlotOf(const char* alias, int32_t length) {
  for (int32_t slot = 0; slot < SOUND_SLOTS; ++slot)
    if (WordIs(Word{alias, length}, SOUND_ALIASES[slot])) return slot;
  return -1;
}

// Walks the path one component at a time and refuses only a component that is exactly "..":
// "data/../x" fails, while "data/a..b" passes.
bool IsSafeSoundPath(const char* path) {
  if (path[0] == '\0' || path[0] == '/') return false;
  // No URL or drive prefix either: the decoder must only ever see a plain file name.
  if (std::strchr(path, ':') != nullptr || std::strchr(path, '\\') != nullptr) return false;
  const char* part = path;
  while (true) {
    const char* end = std::strchr(part, '/');
    size_t length = end ? static_cast<size_t>(end - part) : std::strlen(part);
    if (length == 2 && part[0] == '.' && part[1] == '.') return false;
    if (!end) return true;
    part = end + 1;
  }
}

SoundRequest ParseSoundCommand(const char* command) {
  if (command == nullptr) return SoundRequest{};
  Word words[MAX_WORDS];
  int32_t count = SplitWords(command, words);
  // Also catches the -1 of a text with too many words or bytes.
  if (count < 2) return SoundRequest{};
  if (WordIs(words[0], "open")) return ParseOpen(words, count);
  if (WordIs(words[0], "play")) return ParsePlay(words, count);
  if (WordIs(words[0], "stop")) return ParseAliasOnly(words, count, SoundAction::Stop);
  if (WordIs(words[0], "close")) return ParseAliasOnly(words, count, SoundAction::Close);
  if (WordIs(words[0], "pause")) return ParseAliasOnly(words, count, SoundAction::Pause);
  if (WordIs(words[0], "resume")) return ParseAliasOnly(words, count, SoundAction::Resume);
  return SoundRequest{};
}

void RunSoundCommand(SoundCommands& commands, const char* command) {
  SoundRequest request = ParseSoundCommand(command);
  // This must come before the open flag is looked up, because a request without an action has slot
  // -1.
  if (request.action == SoundAction::None || commands.mixer == nullptr) return;
  // A reference, so the result of Load and the reset on close land in the shared state. After a
  // failed load it stays false, and a later open may try again.
  bool& open = commands.open[request.slot];
  switch (request.action) {
    case SoundAction::Open:
      // An alias already in use refuses a second open, as the media interface does.
      if (!open) open = commands.mixer->Load(request.slot, request.path, request.effect);
      break;
    case SoundAction::Play:
      if (open) commands.mixer->Play(request.slot, request.repeat);
      break;
    case SoundAction::Stop:
      if (open) commands.mixer->Stop(request.slot);
      break;
    case SoundAction::Pause:
      if (open) commands.mixer->Pause(request.slot);
      break;
    case SoundAction::Resume:
      if (open) commands.mixer->Resume(request.slot);
      break;
    case SoundAction::Close:
      if (open) commands.mixer->Release(request.slot);
      // Clearing the flag lets the alias be opened again.
      open = false;
      break;
    case SoundAction::None:
      break;
  }
}

// The flags are cleared even without a mixer, so a second call releases nothing twice.
void ReleaseAllSounds(SoundCommands& commands) {
  for (int32_t slot = 0; slot < SOUND_SLOTS; ++slot) {
    if (commands.open[slot] && commands.mixer != nullptr) commands.mixer->Release(slot);
    commands.open[slot] = false;
  }
}
