#!/usr/bin/env bash
# Measures the game's CPU use on each screen asked for against the floor of a bare SDL
# window presenting a 360 x 480 streaming texture every 20 ms, both side by side under one
# Xvfb server in one run, and the resident memory of both while playing. The game is
# driven through XTEST and waits for its test event channel to acknowledge each key.
#
# Usage: tools/measure.sh [build-dir] [seconds] [screen...]
#   screen: title    the still title screen (ENDLESS chosen, the highlight at rest)
#           play     ENDLESS played without keys
#           moving   the same game with the cursor moved left and right all the time
#           pause    the same game paused with P (needs a build that pauses)
#           results  the lost game's results at their first stop (122), waiting for Z
#   default: title play moving pause results. Each screen is measured for the given seconds (30).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
seconds=${2:-30}
shift $(($# < 2 ? $# : 2))
screens=("$@")
[ ${#screens[@]} -gt 0 ] || screens=(title play moving pause results)
for s in "${screens[@]}"; do
  case "$s" in title|play|moving|pause|results) ;; *) echo "unknown screen: $s" >&2; exit 2 ;; esac
done
wants() { local s; for s in "${screens[@]}"; do [ "$s" = "$1" ] && return 0; done; return 1; }
[ -x "$build/tirvan" ] && [ -x "$build/tools/barewindow/barewindow" ] || {
  echo "build first: cmake --build $build" >&2; exit 1; }

work=$(mktemp -d)
game="" bare="" xvfb=""
# The clients end before their X server, so neither reports the display going away.
cleanup() {
  local p
  for p in $game $bare; do kill -TERM "$p" 2>/dev/null || true; done
  for p in $game $bare; do wait "$p" 2>/dev/null || true; done
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
exec 3>"$work/display"
# 800 x 600: both windows side by side, and the game's automatic scale is 1.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

events="$work/events.log"
ln -s "$build/data" "$work/data"
(cd "$work" && TIRVAN_TEST_EVENTS="$events" exec "$build/tirvan") &
game=$!
"$build/tools/barewindow/barewindow" &
bare=$!

taken=0  # lines of the event file already consumed
# wait_line REGEX [seconds]: waits for the next line after those taken that matches it,
# and takes it and the lines before it; fails after the seconds (120).
wait_line() {
  local deadline=$((SECONDS + ${2:-120})) n
  while :; do
    n=$(tail -n +$((taken + 1)) "$events" 2>/dev/null | grep -n -m1 -E "$1" | cut -d: -f1 || true)
    if [ -n "$n" ]; then taken=$((taken + n)); return 0; fi
    kill -0 "$game" 2>/dev/null || { echo "the game ended" >&2; exit 1; }
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.05
  done
}
need() { wait_line "$1" || { echo "the game did not report '$1'" >&2; exit 1; }; }
# down KEY CODE / up KEY CODE: the key goes down (up) until the game's sample saw it.
down() { xdotool keydown "$1"; need "^key $2 down$"; }
up() { xdotool keyup "$1"; need "^key $2 up$"; }
# frames N: waits until N more frames have run.
frames() { local i; for ((i = 0; i < $1; ++i)); do need "^frame "; done; }
# A screen reported since the line given (default: the place reached), or nothing.
since() { tail -n +$((${1:-$taken} + 1)) "$events" | grep -v -E '^(frame|key) ' | head -1 || true; }

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss() { awk '/VmRSS/ {print $2}' "/proc/$1/status"; }
hz=$(getconf CLK_TCK)
now() { awk '{print $1}' /proc/uptime; }
# cpu TICKS FROM TO: % of one core over the time from FROM to TO (seconds of uptime).
cpu() { awk -v d="$1" -v t0="$2" -v t1="$3" -v hz="$hz" 'BEGIN {printf "%.2f", 100 * d / hz / (t1 - t0)}'; }
results_table=()
# measure NAME [ACTION]: both processes' CPU over the seconds, sleeping or doing the action
# again and again; no screen change may happen meanwhile.
measure() {
  local g0 b0 g1 b1 t0 t1 game_cpu bare_cpu ratio changed start=$taken
  local end=$((SECONDS + seconds))
  t0=$(now); g0=$(ticks "$game"); b0=$(ticks "$bare")
  if [ $# -gt 1 ]; then while [ $SECONDS -lt $end ]; do "$2"; done; else sleep "$seconds"; fi
  t1=$(now); g1=$(ticks "$game"); b1=$(ticks "$bare")
  changed=$(since "$start")
  [ -z "$changed" ] || { echo "$1: the screen changed while measuring ($changed)" >&2; exit 1; }
  game_cpu=$(cpu $((g1 - g0)) "$t0" "$t1"); bare_cpu=$(cpu $((b1 - b0)) "$t0" "$t1")
  ratio=$(awk -v g="$game_cpu" -v b="$bare_cpu" 'BEGIN {if (b > 0) printf "%.3f", g / b; else print "n/a"}')
  results_table+=("$(printf '%-8s %8s %8s %8s' "$1" "$game_cpu" "$bare_cpu" "$ratio")")
}

need '^ready$'
need '^title 0$'
wid=$(xdotool search --sync --onlyvisible --class tirvan | head -1)
bwid=$(xdotool search --sync --onlyvisible --name '^barewindow$' | head -1)
xdotool windowmove "$wid" 0 0 windowmove "$bwid" 420 0
xdotool windowfocus --sync "$wid"
frames 50  # the title's highlight has come to rest
taken=$(wc -l < "$events")
wants title && measure title

# new_game: a fresh ENDLESS from the title, so an idle game never runs long enough to end.
new_game() {
  down z 5a; need '^play 0$'; up z 5a
  frames 50
  taken=$(wc -l < "$events")
}
# back_to_title: Escape abandons the game.
back_to_title() { down Escape 1b; need '^title 0$'; up Escape 1b; }

new_game
if wants play; then
  measure play
  memory="game $(rss "$game") KiB, bare window $(rss "$bare") KiB (difference $(( $(rss "$game") - $(rss "$bare") )) KiB)"
fi

# One press of Left and one of Right: the cursor moves and comes back.
sway() { down Left 25; up Left 25; down Right 27; up Right 27; }
if wants moving; then
  back_to_title; new_game
  measure moving sway
fi

if wants pause; then
  back_to_title; new_game
  down p 50
  wait_line '^pause 1$' 10 || { echo "pause: this build does not pause (no 'pause 1')" >&2; exit 1; }
  up p 50
  frames 50
  taken=$(wc -l < "$events")
  measure pause
  down p 50; need '^pause 0$'; up p 50
fi
taken=$(wc -l < "$events")

if wants results; then
  # 'X' forces a rise each press until a panel is pushed out of the top.
  until grep -q '^results ' "$events"; do down x 58; up x 58; done
  need '^results 122$'
  frames 50
  taken=$(wc -l < "$events")
  measure results
fi

echo "CPU over ${seconds} s per screen, % of one core (game, bare window, game / bare):"
printf '%s\n' "${results_table[@]}"
[ -z "${memory:-}" ] || echo "Resident memory while playing: $memory"
