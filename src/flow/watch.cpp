// The one watcher of the frame loop, and the calls that reach it when one is plugged in.
#include "flow/watch.h"

namespace {
// The pointer is kept, not a copy, so the record must outlive its use here. Each call below tests
// this pointer and then its own callback, so a watcher may leave the callbacks it does not need at
// nullptr.
const GameWatcher* watcher = nullptr;
}  // namespace

void SetGameWatcher(const GameWatcher* w) { watcher = w; }

bool WatchTitleStarts(const int32_t* pressed) {
  return watcher != nullptr && watcher->titleStarts != nullptr && watcher->titleStarts(pressed);
}

void WatchGameStarting() {
  if (watcher != nullptr && watcher->gameStarting != nullptr) watcher->gameStarting();
}

void WatchPlaySampled(KeyState& keys) {
  if (watcher != nullptr && watcher->playSampled != nullptr) watcher->playSampled(keys);
}

void WatchPauseSampled(KeyState& keys) {
  if (watcher != nullptr && watcher->pauseSampled != nullptr) watcher->pauseSampled(keys);
}

void WatchPlayEnded(int32_t result) {
  if (watcher != nullptr && watcher->playEnded != nullptr) watcher->playEnded(result);
}

void WatchResultsSampled(KeyState& keys) {
  if (watcher != nullptr && watcher->resultsSampled != nullptr) watcher->resultsSampled(keys);
}

void WatchGameFinished() {
  if (watcher != nullptr && watcher->gameFinished != nullptr) watcher->gameFinished();
}

// A watcher without this callback gives 0 too, so its games count as played live.
int32_t WatchReplaySpeed() {
  return watcher != nullptr && watcher->replaySpeed != nullptr ? watcher->replaySpeed() : 0;
}
