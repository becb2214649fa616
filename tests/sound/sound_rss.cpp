// Measures the sound layer: the resident size before start-up, with the fourteen sounds open
// and with one music track playing, and how long the play commands keep their caller.
// Run from a folder holding data/. Not a test: the figures are reported, not asserted.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/sound/sound.h"
#include "platform/sound/sound_commands.h"

namespace {
long ResidentKb() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof line, f) != nullptr)
    if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::strtol(line + 6, nullptr, 10);
  std::fclose(f);
  return kb;
}
}  // namespace

int main() {
  long bare = ResidentKb();
  bool device = SoundStartup();
  long started = ResidentKb();
  for (const char* open : SOUND_OPEN_COMMANDS) SoundCommand(open);
  long opened = ResidentKb();
  auto Time = [](const char* command) {
    auto start = std::chrono::steady_clock::now();
    SoundCommand(command);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
  };
  double music = Time("play bgm2 from 0 repeat");
  double effect = Time("play bmb3 from 0");
  std::this_thread::sleep_for(std::chrono::seconds(3));
  long playing = ResidentKb();
  SoundShutdown();
  std::printf("device %s\nbare %ld kB\nstarted %ld kB\nopened %ld kB\nplaying %ld kB\n",
              device ? "open" : "missing", bare, started, opened, playing);
  std::printf("play music %.2f ms\nplay effect %.3f ms\n", music, effect);
  return 0;
}
