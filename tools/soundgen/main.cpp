// soundgen: writes the game's sound set into the folder given as its one argument
// (created if missing). Run by the build to make build/data.
#include <cstdio>
#include <filesystem>

#include "soundgen.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: soundgen OUTPUT_DIR\n");
    return 2;
  }
  std::error_code error;
  std::filesystem::create_directories(argv[1], error);
  if (!WriteSoundSet(argv[1])) {
    std::fprintf(stderr, "soundgen: could not write the sound set into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
