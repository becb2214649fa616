// The command half of the sound layer: the fourteen aliases, the parsing of the media
// command texts, and which alias is open. Playback itself sits behind SoundMixer, so the
// same logic drives the SDL mixer in the game and a recording fake in the tests.
#pragma once
#include <cstdint>

constexpr int32_t SOUND_SLOTS = 14;  // twelve effects and two music tracks

// The alias names, in the order they are opened and closed; an alias's index is its slot.
extern const char* const SOUND_ALIASES[SOUND_SLOTS];
// The start-up's open commands and the closing step's close commands, in slot order.
extern const char* const SOUND_OPEN_COMMANDS[SOUND_SLOTS];
extern const char* const SOUND_CLOSE_COMMANDS[SOUND_SLOTS];

// The slot of an alias (case-insensitive), or -1 for a name the game does not use.
int32_t SoundSlotOf(const char* alias, int32_t length);

enum class SoundAction : int32_t { None, Open, Play, Stop, Close, Pause, Resume };

constexpr int32_t SOUND_PATH_MAX = 256;  // bytes, with the terminator

// One parsed command text.
struct SoundRequest {
  SoundAction action = SoundAction::None;  // None: malformed or unknown, ignored
  int32_t slot = -1;                       // alias slot 0..13
  bool repeat = false;                     // play: loop until stopped
  bool effect = false;                     // open: "type waveaudio" given (decode whole)
  char path[SOUND_PATH_MAX] = {};          // open: the relative file path
};

// Parses "open P [type T] alias A", "play A [from 0] [repeat]", "stop A", "close A",
// "pause A", "resume A".
// Anything else, an alias outside the table, or an unsafe path gives action None.
SoundRequest ParseSoundCommand(const char* command);

// A relative path without ".." components: the only kind an open command may name.
bool IsSafeSoundPath(const char* path);

// What the command layer asks of a mixer. Play always starts from the beginning,
// restarting a sound that is still playing; slots play at the same time. Pause holds a
// playing track where it is and cuts every effect still sounding, so a paused game is
// silent; Resume goes on from that place. Play and Stop end a pause.
class SoundMixer {
 public:
  virtual ~SoundMixer() = default;
  virtual bool Load(int32_t slot, const char* path, bool effect) = 0;  // false: stays silent
  virtual void Play(int32_t slot, bool repeat) = 0;
  virtual void Stop(int32_t slot) = 0;
  virtual void Pause(int32_t slot) = 0;
  virtual void Resume(int32_t slot) = 0;
  virtual void Release(int32_t slot) = 0;
};

// Which alias is open, and the mixer the commands go to.
struct SoundCommands {
  SoundMixer* mixer = nullptr;  // nullptr: every command is silent
  bool open[SOUND_SLOTS] = {};  // the alias was opened and its file loaded
};

// Executes one command text against the state: opens load, plays/stops reach the mixer
// only for open aliases, close releases. Failures are silent.
void RunSoundCommand(SoundCommands& commands, const char* command);

// Releases every alias still open (the closing step without its close commands).
void ReleaseAllSounds(SoundCommands& commands);
