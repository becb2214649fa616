// Someone who follows the games the frame loop plays (the replays, which sit above the
// loop): asked on every title frame whether a game starts without 'Z', told when a game
// starts and when its play phase and the whole game end, and shown each play, pause and
// results frame's key sample right after it was taken, which it may change; and asked
// whether the game on the screen is a recorded one, so that the screen can say so.
#pragma once
#include <cstdint>

#include "game/game_state.h"

struct GameWatcher {
  bool (*titleStarts)(const int32_t* pressed);  // a title frame's presses; true: start now
  void (*gameStarting)();                       // just before StartGame
  void (*playSampled)(KeyState& keys);          // a play frame's sample was taken
  void (*pauseSampled)(KeyState& keys);         // a paused frame's sample was taken
  void (*playEnded)(int32_t result);            // the play phase ended: 1 over, -1 abandoned
  void (*resultsSampled)(KeyState& keys);       // a results frame's sample was taken
  void (*gameFinished)();                       // the game's record update is done
  int32_t (*replaySpeed)();  // 0: the game on the screen is played live; else it is a
                             // recorded one, played at this many frames to a paced frame
};

// Plugged in like a door: ResetProgram leaves it. nullptr: nobody watches.
void SetGameWatcher(const GameWatcher* watcher);

// The calls of the frame loop and the play step; each does nothing while nobody watches.
bool WatchTitleStarts(const int32_t* pressed);
void WatchGameStarting();
void WatchPlaySampled(KeyState& keys);
void WatchPauseSampled(KeyState& keys);
void WatchPlayEnded(int32_t result);
void WatchResultsSampled(KeyState& keys);
void WatchGameFinished();
int32_t WatchReplaySpeed();  // 0 while nobody watches
