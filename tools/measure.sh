#!/usr/bin/env bash
# Measures the game's CPU use and resident memory while playing against the floor of a
# bare SDL window presenting a 360 x 480 streaming texture every 20 ms, side by side
# under one Xvfb server. Usage: tools/measure.sh [build-dir] [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-30}
[ -x "$build/tirvan" ] && [ -x "$build/tools/barewindow/barewindow" ] || {
  echo "build first: cmake --build $build" >&2; exit 1; }

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 640x600x24 -nolisten tcp >/dev/null 2>&1 &
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

ln -s "$(cd "$build" && pwd)/data" "$work/data"
(cd "$work" && exec "$OLDPWD/$build/tirvan") &
game=$!
"$build/tools/barewindow/barewindow" &
bare=$!
sleep 2
# Start ENDLESS: focus the game window and press 'Z' through XTEST, held for 60 ms.
wid=$(xdotool search --sync --onlyvisible --class tirvan | head -1)
xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool keydown z; sleep 0.06; xdotool keyup z
sleep 1
# The title's highlight bar (160, 176, 181) at (2, 60) means the game did not start.
corner=$(import -window "$wid" -crop 1x1+2+60 -depth 8 rgb:- | od -An -tx1 | tr -d ' \n')
if [ "$corner" = a0b0b5 ]; then
  echo "the game did not start playing" >&2; exit 1
fi

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss() { awk '/VmRSS/ {print $2}' "/proc/$1/status"; }
g0=$(ticks "$game"); b0=$(ticks "$bare")
sleep "$seconds"
g1=$(ticks "$game"); b1=$(ticks "$bare")
hz=$(getconf CLK_TCK)
game_cpu=$(awk -v d=$((g1 - g0)) -v s="$seconds" -v hz="$hz" 'BEGIN {printf "%.2f", 100 * d / hz / s}')
bare_cpu=$(awk -v d=$((b1 - b0)) -v s="$seconds" -v hz="$hz" 'BEGIN {printf "%.2f", 100 * d / hz / s}')
ratio=$(awk -v g="$game_cpu" -v b="$bare_cpu" 'BEGIN {if (b > 0) printf "%.2f", g / b; else print "n/a"}')
echo "CPU while playing: game ${game_cpu}% of one core, bare window ${bare_cpu}% (ratio ${ratio})"
echo "Resident memory: game $(rss "$game") KiB, bare window $(rss "$bare") KiB (difference $(( $(rss "$game") - $(rss "$bare") )) KiB)"
kill -TERM "$game" "$bare"
wait "$game" "$bare" 2>/dev/null || true
