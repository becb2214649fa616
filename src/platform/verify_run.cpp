// The --verify run: the POSIX file door and the problem line plugged in, nothing else; each
// file gets a line "FILE: MODE, SCORE 012345, 9000 frames, reproduced".
#include "platform/verify_run.h"

#include <cstdio>

#include "platform/files.h"
#include "ports/ports.h"
#include "program/verify.h"

int RunVerify(const char* const* files, int count) {
  UsePosixFiles();
  int status = 0;
  for (int i = 0; i < count; ++i) {
    const VerifyResult r = VerifyReplayFile(files[i]);
    if (!r.playable) {
      std::printf("%s: cannot be played\n", files[i]);
      status = 1;
      continue;
    }
    std::printf("%s: %s, SCORE %.6d, %d frames, %s\n", files[i], r.modeName, r.score, r.frames,
                r.reproduced ? "reproduced" : "NOT reproduced");
    if (!r.reproduced) status = 1;
  }
  std::fflush(stdout);
  return status;
}
