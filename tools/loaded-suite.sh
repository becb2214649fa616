#!/usr/bin/env bash
# The whole suite, N times in a row, each from a fresh clone of this repository's HEAD,
# while every core is kept busy by a spinning process: a test that only passes on an idle
# machine fails here. Usage: tools/loaded-suite.sh [runs] (default 5); prints one line per
# run and exits non-zero if any run failed. Logs stay in the folder it names.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
work=$(mktemp -d /tmp/tirvan-loaded-XXXXXX)
cores=$(nproc 2>/dev/null || echo 2)
spinners=()
stop() { kill "${spinners[@]}" 2>/dev/null || true; }
trap stop EXIT
for _ in $(seq "$cores"); do
  (while :; do :; done) &
  spinners+=($!)
done
echo "logs in $work; $cores cores kept busy"
failed=0
for run in $(seq "$runs"); do
  clone="$work/clone-$run"
  git clone -q . "$clone"
  start=$(date +%s)
  if (cd "$clone" && ./test.sh) >"$work/run-$run.log" 2>&1; then result=green; else result=RED; failed=1; fi
  echo "run $run: $result in $(( $(date +%s) - start )) s"
  [ "$result" = green ] && rm -rf "$clone"
done
exit "$failed"
