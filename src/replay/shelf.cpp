// Listing reads only the 29 files the game itself writes (best-<mode>.tvr and last-NN.tvr),
// whatever else the folder holds, each into one fixed buffer and checked whole; a file that
// fails its checks is listed as damaged, one of another format version as newer, and a
// missing one not at all. The last games are ordered by the numbers in their headers.
#include "replay/shelf.h"

#include <cstdio>

#include "modes/mode_table.h"
#include "replay/playback.h"
#include "replay/replay_file.h"

namespace {

static_assert(MODE_COUNT + LAST_REPLAYS <= BROWSER_LINES_MAX, "the browser holds every file");

uint8_t probe[REPLAY_BYTES_MAX];  // the file being listed

// The line of the file at path; false when there is no file there.
bool ReadLine(const char (&path)[REPLAY_PATH_BYTES], int32_t best, BrowserLine& line) {
  const int32_t count = ReadFileBytes(path, probe, REPLAY_BYTES_MAX);
  if (count < 0) return false;
  line = BrowserLine{};
  std::snprintf(line.path, sizeof line.path, "%s", path);
  line.best = best;
  line.mode = -1;
  ReadFileStamp(path, line.stamp);
  ReplayInfo info;
  const ReplayProblem problem = ReadReplay(probe, count, info);
  if (problem == ReplayProblem::OtherFormat) {
    line.status = LINE_NEWER;
    line.sequence = 0;
    return true;
  }
  if (problem != ReplayProblem::None) {
    line.status = LINE_DAMAGED;
    return true;
  }
  line.status = LINE_PLAYABLE;
  line.practice = (info.flags & REPLAY_FLAG_PRACTICE) != 0 ? 1 : 0;
  line.mode = info.mode;
  line.score = info.score;
  line.frames = info.playFrames;
  line.sequence = info.sequence;
  return true;
}

// Playable last games by their numbers, newest first; the others after them, in slot order.
bool Before(const BrowserLine& a, const BrowserLine& b) {
  const bool ra = a.status == LINE_PLAYABLE, rb = b.status == LINE_PLAYABLE;
  if (ra != rb) return ra;
  return ra && a.sequence > b.sequence;
}

void List(ReplayBrowser& browser) {
  browser.count = 0;
  char path[REPLAY_PATH_BYTES];
  for (int32_t mode = 0; mode < MODE_COUNT; ++mode) {
    BestReplayPath(mode, path);
    if (ReadLine(path, 1, browser.lines[browser.count])) ++browser.count;
  }
  const int32_t firstLast = browser.count;
  for (int32_t slot = 0; slot < LAST_REPLAYS; ++slot) {
    LastReplayPath(slot, path);
    BrowserLine line;
    if (!ReadLine(path, 0, line)) continue;
    // Insertion keeps equal lines in slot order: twenty lines, no sort needed.
    int32_t at = browser.count;
    while (at > firstLast && Before(line, browser.lines[at - 1])) {
      browser.lines[at] = browser.lines[at - 1];
      --at;
    }
    browser.lines[at] = line;
    ++browser.count;
  }
}

bool Play(const BrowserLine& line) {
  if (!PlaybackLoadFile(line.path)) return false;
  PlaybackArm(false);
  return true;
}

bool Remove(const BrowserLine& line) { return RemoveFile(line.path); }

}  // namespace

const ReplayShelf REPLAY_SHELF = {List, Play, Remove};
