#!/usr/bin/env bash
# Installs whatever Debian packages building and playing need, builds the game and its
# sound set in build/, and starts it through build/tirvan-launch, the installed game's
# launcher: records, replays and settings live in the player's own folders
# (~/.local/share/tirvan, ~/.config/tirvan), so cleaning the clone loses none of them, and
# the game plays the sound set just built. Paths given to it are read from where it is
# typed: ./play.sh --replay mine.tvr
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/tools/install-deps.sh" tools/deps-build.txt
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIRVAN_TESTS=OFF \
  -DTIRVAN_BENCH=OFF >/dev/null
cmake --build "$root/build" -j"$jobs" --target tirvan tirvan_sounds
exec "$root/build/tirvan-launch" "$@"
