#!/usr/bin/env bash
# Installs whatever Debian packages are missing, builds, and runs every test: the whole
# suite in build/, then the headless tests again under ASan and UBSan in build-san/.
# Usage: ./test.sh   (exits non-zero on any failure)
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh tools/deps-build.txt tools/deps-test.txt
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8

echo "== build and run every test"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIRVAN_WERROR=ON \
  -DTIRVAN_SOAK_SECONDS=30 >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

echo "== the headless tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-san -DCMAKE_BUILD_TYPE=Debug -DTIRVAN_SANITIZE=ON -DTIRVAN_WERROR=ON \
  -DTIRVAN_BENCH=OFF -DTIRVAN_SOAK_SECONDS=120 >/dev/null
# The headless tests that run again under the sanitizers carry the CTest label "sanitize"
# (tests/CMakeLists.txt); each is built by the target of its own name.
mapfile -t sanitized < <(cd build-san && ctest -N -L sanitize | sed -n 's/^ *Test *#[0-9]*: //p')
[ "${#sanitized[@]}" -gt 0 ] || { echo "no test carries the label sanitize" >&2; exit 1; }
cmake --build build-san -j"$jobs" --target "${sanitized[@]}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-san && ctest --output-on-failure -j"$jobs" -L sanitize)
