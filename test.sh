#!/usr/bin/env bash
# Installs whatever Debian packages are missing, builds, and runs every test: the whole
# suite in build/, then the headless tests again under ASan and UBSan in build-san/.
# Usage: ./test.sh   (exits non-zero on any failure)
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8

echo "== build and run every test"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIRVAN_SOAK_SECONDS=30 >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

echo "== the headless tests under AddressSanitizer and UndefinedBehaviorSanitizer"
sanitized="test_field test_modes test_flow test_draw_field test_draw_screens fuzz_save_replay soak
  test_sound_commands test_sound_decode"
cmake -S . -B build-san -DCMAKE_BUILD_TYPE=Debug -DTIRVAN_SANITIZE=ON -DTIRVAN_BENCH=OFF \
  -DTIRVAN_SOAK_SECONDS=120 >/dev/null
# shellcheck disable=SC2086
cmake --build build-san -j"$jobs" --target $sanitized
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-san && ctest --output-on-failure -j"$jobs" \
  -R '^(test_field|test_modes|test_flow|test_draw_field|test_draw_screens|fuzz_save_corpus|soak_short|sound_commands|sound_decode)$')
