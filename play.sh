#!/usr/bin/env bash
# Installs whatever Debian packages building and playing need, builds the game and its
# sound set, and runs it. Records (save.dat) and the sounds (data/) live in build/, the
# game's working folder.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh tools/deps-build.txt
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIRVAN_TESTS=OFF -DTIRVAN_BENCH=OFF >/dev/null
cmake --build build -j"$jobs" --target tirvan tirvan_sounds
cd build
exec ./tirvan "$@"
