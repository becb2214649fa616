// soundgen: writes the game's sound set into the folder given as its argument (created if
// missing). Run by the build to make build/data; --page makes the browser page's set, the
// music at its lower bit rate.
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "soundgen.h"

int main(int argc, char** argv) {
  const bool page = argc == 3 && std::strcmp(argv[2], "--page") == 0;
  if (argc != 2 && !page) {
    std::fprintf(stderr, "usage: soundgen OUTPUT_DIR [--page]\n");
    return 2;
  }
  std::error_code error;
  std::filesystem::create_directories(argv[1], error);
  if (!WriteSoundSet(argv[1], page ? PAGE_MUSIC_BIT_RATE : MUSIC_BIT_RATE)) {
    std::fprintf(stderr, "soundgen: could not write the sound set into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
