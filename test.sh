#!/usr/bin/env bash
# Installs whatever Debian packages are missing, builds, and runs every test: the whole
# suite in build/, then the headless tests and a set of the real window's tests again under
# ASan and UBSan in build-san/, then the browser version (./web.sh --build) in headless
# Chromium against the desktop game.
# Usage: ./test.sh   (exits non-zero on any failure; TIRVAN_WEB=0 skips the browser tests)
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
mapfile -t sanitized < <(cd build-san && ctest -N -L '^sanitize$' | sed -n 's/^ *Test *#[0-9]*: //p')
[ "${#sanitized[@]}" -gt 0 ] || { echo "no test carries the label sanitize" >&2; exit 1; }
cmake --build build-san -j"$jobs" --target "${sanitized[@]}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-san && ctest --output-on-failure -j"$jobs" -L '^sanitize$')

echo "== the real window's tests with the game under AddressSanitizer and UndefinedBehaviorSanitizer"
# The tests labelled "sanitize_window" run the sanitized game under Xvfb (their environment,
# set in tests/CMakeLists.txt, keeps OpenGL out and names the one leak at exit that is not
# the game's). Every report goes to a file of its own, so a report from a game whose test
# does not read its output still fails the suite; games run as another user write there too.
cmake --build build-san -j"$jobs" --target window_test_programs
reports="$PWD/build-san/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
chmod 1777 "$reports"
window_status=0
(cd build-san && ASAN_OPTIONS="$ASAN_OPTIONS:log_path=$reports/asan" \
  UBSAN_OPTIONS="$UBSAN_OPTIONS:log_path=$reports/ubsan" \
  ctest --output-on-failure -j"$jobs" -L '^sanitize_window$') || window_status=$?
# The reports are shown whether or not a test failed: a game the sanitizers stopped fails
# its test, and the report says why.
if [ -n "$(ls -A "$reports")" ]; then
  cat "$reports"/* >&2
  echo "the sanitized game reported errors (above, and in $reports)" >&2
  exit 1
fi
[ "$window_status" = 0 ] || exit "$window_status"

if [ "${TIRVAN_WEB:-1}" = 0 ]; then
  echo "== the browser tests: SKIPPED (TIRVAN_WEB=0)"
  exit 0
fi
echo "== the browser version, and its tests in headless Chromium"
./tools/install-deps.sh tools/deps-web.txt
./web.sh --build >/dev/null
node_modules="$(tools/web/playwright.sh)"
NODE_PATH="$node_modules" python3 tests/web/web_test.py build/tirvan build-web/site
