// The command line: what the player asked for when starting the game. Parsed before the
// window opens, so --help and --version never open a window or touch save.dat.
#pragma once
#include <cstdint>
#include <cstdio>

#include "platform/scaling.h"

constexpr int32_t OPTIONS_ERROR_BYTES = 256;  // room for one line about a bad option

struct Options {
  bool help = false;                // --help, -h: print the usage and end
  bool version = false;             // --version: print the version and end
  int32_t scale = SCALE_AUTOMATIC;  // --scale N, 1..8
  bool fullscreen = false;          // --fullscreen: start in desktop fullscreen
  const char* replay = nullptr;     // --replay FILE, or a FILE alone: play it back, then end
  const char* settings = nullptr;   // --settings FILE: the player's settings file
  const char* language = nullptr;   // --language CODE: a shipped catalogue; nullptr = the locale's
  bool howToPlay = false;           // --how-to-play: open HOW TO PLAY before the title
  const char* const* verify = nullptr;  // --verify FILE...: the files to check headless
  int32_t verifyCount = 0;              // ...and how many there are (0: no --verify)
  const char* exportReplay = nullptr;   // --export FILE OUT: the replay to turn into a video
  const char* exportVideo = nullptr;    // ...and the video file to write (.mp4 or .webm)
};

// Fills options from argv[1..argc-1]. False for an unknown option, a missing or bad value,
// a second file, or --verify, --export and a replay asked for together; error then holds
// one line saying which. --verify takes every argument after it as a file.
bool ParseOptions(int argc, const char* const* argv, Options& options,
                  char (&error)[OPTIONS_ERROR_BYTES]);
void PrintUsage(std::FILE* out);
void PrintVersion(std::FILE* out);
