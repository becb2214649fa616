#!/usr/bin/env bash
# The long soak (not part of CI): an hour of the whole game under ASan and UBSan, random keys
# and a player that closes rings on purpose, with the records saved and reloaded at the end;
# every path it counts must have been reached at least once over its two runs. Then ten
# minutes of libFuzzer on each of the save-file loader, the replay reader and the sound
# decoder, from their committed seed corpora, the decoder's with leaks and memory bounded.
# Needs no root and no network once the packages of tools/deps-*.txt are there.
# Usage: tools/soak.sh [soak-seconds] [fuzz-seconds-each]
set -euo pipefail
cd "$(dirname "$0")/.."
soak_seconds=${1:-3600}
fuzz_seconds=${2:-600}
./tools/install-deps.sh tools/deps-build.txt tools/deps-test.txt
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8

cmake -S . -B build-san -DTIRVAN_SANITIZE=ON -DTIRVAN_BENCH=OFF >/dev/null
cmake --build build-san -j"$jobs" --target soak
mkdir -p build-san/soak-logs
for seed in 1 2; do  # seed 1 opens every mode, seed 2 starts fresh
  ./build-san/tests/soak/soak $((soak_seconds / 2)) "$seed" | tee "build-san/soak-logs/seed-$seed.txt"
done
# How often each path was reached, over both runs; one never reached fails the soak.
awk '$1 == "reach" { n[$2] += $3 } END {
  missed = 0
  for (k in n) { printf "reached %-28s %d\n", k, n[k]; if (n[k] == 0) missed++ }
  if (missed) { printf "soak: %d paths never reached\n", missed; exit 1 }
}' build-san/soak-logs/seed-*.txt | sort

fuzz_flags="-fsanitize=fuzzer-no-link,address,undefined"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DTIRVAN_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$fuzz_flags" >/dev/null
cmake --build build-fuzz -j"$jobs" --target fuzz_save fuzz_replay fuzz_decode
rm -rf build-fuzz/corpus build-fuzz/decode_corpus
mkdir -p build-fuzz/corpus build-fuzz/decode_corpus
cp tests/fuzz/corpus/* build-fuzz/corpus/
cp tests/fuzz/decode_corpus/* build-fuzz/decode_corpus/
./build-fuzz/tests/fuzz/fuzz_save -max_total_time="$fuzz_seconds" -max_len=128 build-fuzz/corpus
mkdir -p build-fuzz/replay-corpus
cp tests/fuzz/replay-corpus/* build-fuzz/replay-corpus/
./build-fuzz/tests/fuzz/fuzz_replay -max_total_time="$fuzz_seconds" -max_len=8192 build-fuzz/replay-corpus
# Any bytes as a sound file: no crash, no leak, no input over 30 s, at most 1 GiB resident
# (the sanitizers' own share included).
./build-fuzz/tests/fuzz/fuzz_decode -max_total_time="$fuzz_seconds" -max_len=65536 -timeout=30 \
  -rss_limit_mb=1024 -print_final_stats=1 build-fuzz/decode_corpus
echo "soak and fuzz: ok"
