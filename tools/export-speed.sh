#!/usr/bin/env bash
# Measures tirvan --export of the corpus's 3-minute game on the given cores: for each run the
# wall time, the CPU time, the share of the cores the process got, the speed against the
# video's length and the file's size, and how idle the cores were otherwise (their idle and
# stolen time during the run, from /proc/stat: a busy machine shows up there).
#
# Usage: tools/export-speed.sh [build-dir] [cores] [runs] [extension...]
#   defaults: build 13,14 3 mp4 webm   (cores as taskset takes them: a list, no ranges)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
cores=${2:-13,14}
runs=${3:-3}
shift $(($# < 3 ? $# : 3))
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(mp4 webm)
replay=$PWD/tests/replays/corpus/3min-attack-time-up.tvr
[ -x "$build/tirvan" ] || { echo "build first: cmake --build $build" >&2; exit 1; }
command -v ffprobe >/dev/null || { echo "ffprobe is needed (tools/deps-test.txt)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# idle and steal centiseconds of each core asked for, summed
snapshot() {
  local pattern="^cpu(${cores//,/|}) "
  grep -E "$pattern" /proc/stat | awk '{i += $5 + $6; s += $9} END {print i, s}'
}
for kind in "${kinds[@]}"; do
  for run in $(seq "$runs"); do
    out="$work/three.$kind"
    read -r idle0 steal0 < <(snapshot)
    (cd "$build" && /usr/bin/time -f "%e %U %S %P" -o "$work/time" \
      taskset -c "$cores" ./tirvan --export "$replay" "$out" 2>/dev/null)
    read -r idle1 steal1 < <(snapshot)
    read -r wall user sys share < "$work/time"
    length=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$out")
    size=$(stat -c %s "$out")
    awk -v k="$kind" -v r="$run" -v w="$wall" -v u="$user" -v s="$sys" -v p="$share" \
        -v l="$length" -v b="$size" -v i=$((idle1 - idle0)) -v t=$((steal1 - steal0)) 'BEGIN {
      printf "%s run %d: %.1f s wall, %.1f s CPU (%s of the cores), %.2f x real time " \
             "(%.1f s of video), %.1f MB; the cores idle %.1f s, stolen %.1f s\n",
             k, r, w, u + s, p, l / w, l, b / 1e6, i / 100, t / 100 }'
  done
done
