#!/usr/bin/env bash
# Installs whatever Debian packages are missing, builds, and runs the game.
# Records (save.dat) and the sound set (data/) live in build/, the game's working folder.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIRVAN_TESTS=OFF -DTIRVAN_BENCH=OFF >/dev/null
cmake --build build -j"$jobs" --target tirvan 2>/dev/null || cmake --build build -j"$jobs"
if [ ! -x build/tirvan ]; then
  echo "TIRVAN is built as far as it goes today; the game window does not exist yet."
  exit 0
fi
cd build
exec ./tirvan
