#!/usr/bin/env bash
# Installs whatever Debian packages are missing, builds, and runs every test.
# Usage: ./test.sh   (exits non-zero on any failure)
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
cd build
ctest --output-on-failure -j"$jobs"
