#!/usr/bin/env bash
# The long soak (not part of CI): an hour of random keys over every screen under ASan and
# UBSan with the records saved and reloaded at the end, then ten minutes of libFuzzer on
# the save-file loader and ten on the replay reader. Usage: tools/soak.sh [soak-seconds]
# [fuzz-seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
soak_seconds=${1:-3600}
fuzz_seconds=${2:-600}
./tools/install-deps.sh tools/deps-build.txt tools/deps-test.txt
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8

cmake -S . -B build-san -DTIRVAN_SANITIZE=ON -DTIRVAN_BENCH=OFF >/dev/null
cmake --build build-san -j"$jobs" --target soak
for seed in 1 2; do  # seed 1 opens every mode, seed 2 starts fresh
  ./build-san/tests/soak/soak $((soak_seconds / 2)) "$seed"
done

fuzz_flags="-fsanitize=fuzzer-no-link,address,undefined"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DTIRVAN_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$fuzz_flags" >/dev/null
cmake --build build-fuzz -j"$jobs" --target fuzz_save fuzz_replay
mkdir -p build-fuzz/corpus
cp tests/fuzz/corpus/* build-fuzz/corpus/
./build-fuzz/tests/fuzz/fuzz_save -max_total_time="$fuzz_seconds" -max_len=128 build-fuzz/corpus
mkdir -p build-fuzz/replay-corpus
cp tests/fuzz/replay-corpus/* build-fuzz/replay-corpus/
./build-fuzz/tests/fuzz/fuzz_replay -max_total_time="$fuzz_seconds" -max_len=8192 build-fuzz/replay-corpus
echo "soak and fuzz: ok"
