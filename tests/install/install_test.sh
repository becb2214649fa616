#!/bin/sh
# Installs the build into a fresh prefix (with a space in its path) and checks the layout
# file by file, validates the desktop entry and the metainfo, then plays the installed
# launcher under its own Xvfb: the game directory appears, the window opens, and closing
# the game writes save.dat there.
# Usage: install_test.sh <build dir> [cmake]
set -u
build=$1
cmake=${2:-cmake}

failures=0
fail() { printf 'FAIL: %s\n' "$1"; failures=$((failures + 1)); }
pass() { printf 'ok: %s\n' "$1"; }
check() {  # check <description> <command...>
  what=$1
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}

tmp=$(mktemp -d "${TMPDIR:-/tmp}/tirvan-install.XXXXXX") || exit 1
xvfb_pid=
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf -- "$tmp"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

prefix="$tmp/pre fix"
if ! "$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1; then
  cat "$tmp/install.log"
  fail "cmake --install into a temporary prefix"
  exit 1
fi

# --- the layout ---------------------------------------------------------------------
check "bin/tirvan is an executable" test -x "$prefix/bin/tirvan" -a -f "$prefix/bin/tirvan"
check "bin/tirvan-launch is an executable" test -x "$prefix/bin/tirvan-launch" -a -f "$prefix/bin/tirvan-launch"
check "the launcher is a POSIX sh script" sh -n "$prefix/bin/tirvan-launch"
for f in 00.wav 01.wav 02.wav 03.wav 03_2.wav 03_3.wav 04.wav 05.wav 06.wav 07.wav 08.wav 09.wav bgm1.wma bgm2.wma; do
  check "share/tirvan/data/$f" test -s "$prefix/share/tirvan/data/$f"
done
check "share/applications/tirvan.desktop" test -f "$prefix/share/applications/tirvan.desktop"
check "share/metainfo/tirvan.metainfo.xml" test -f "$prefix/share/metainfo/tirvan.metainfo.xml"
check "share/man/man6/tirvan.6" test -f "$prefix/share/man/man6/tirvan.6"
for s in 16 22 24 32 48 64 128 256; do
  png="$prefix/share/icons/hicolor/${s}x${s}/apps/tirvan.png"
  if [ -f "$png" ] && [ "$(identify -format '%m %w %h' "$png" 2>/dev/null)" = "PNG $s $s" ]; then
    pass "icon ${s}x${s} is a $s-pixel PNG"
  else
    fail "icon ${s}x${s} is a $s-pixel PNG"
  fi
done
# The icon shows the panels: a light and a dark grey and some of the cursor's blue.
if identify -verbose "$prefix/share/icons/hicolor/64x64/apps/tirvan.png" 2>/dev/null |
    grep -q 'Colors: \(1[0-9]\|[2-9][0-9]\|[0-9][0-9][0-9]\)'; then
  pass "the 64-pixel icon is a picture, not a flat square"
else
  fail "the 64-pixel icon is a picture, not a flat square"
fi

desktop="$prefix/share/applications/tirvan.desktop"
check "desktop-file-validate accepts the entry" desktop-file-validate "$desktop"
check "the entry starts the launcher" grep -qx 'Exec=tirvan-launch' "$desktop"
check "the entry names the icon tirvan" grep -qx 'Icon=tirvan' "$desktop"
check "the entry matches the window class tirvan" grep -qx 'StartupWMClass=tirvan' "$desktop"
check "appstreamcli validates the metainfo" appstreamcli validate --no-net "$prefix/share/metainfo/tirvan.metainfo.xml"
check "the metainfo launches tirvan.desktop" grep -q '<launchable type="desktop-id">tirvan.desktop</launchable>' "$prefix/share/metainfo/tirvan.metainfo.xml"
check "the man page formats without warnings" sh -c 'test -z "$(man --warnings -l "$1" 2>&1 >/dev/null)"' sh "$prefix/share/man/man6/tirvan.6"

# --- playing the installed game -------------------------------------------------------
# An X server of our own on a free display (it writes the number it took).
: >"$tmp/display"
Xvfb -displayfd 3 -screen 0 640x600x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!
n=0
while [ ! -s "$tmp/display" ] && [ $n -lt 100 ]; do sleep 0.1; n=$((n + 1)); done
if [ ! -s "$tmp/display" ]; then
  cat "$tmp/xvfb.log"
  fail "Xvfb starts"
  exit 1
fi
DISPLAY=:$(head -n 1 "$tmp/display")
export DISPLAY

# Starts the installed launcher with a fresh home; waits for its window.
# play <XDG_DATA_HOME or empty> <HOME>
play() {
  if [ -n "$1" ]; then
    env XDG_DATA_HOME="$1" HOME="$2" SDL_AUDIODRIVER=dummy "$prefix/bin/tirvan-launch" >"$tmp/game.log" 2>&1 &
  else
    env -u XDG_DATA_HOME HOME="$2" SDL_AUDIODRIVER=dummy "$prefix/bin/tirvan-launch" >"$tmp/game.log" 2>&1 &
  fi
  game_pid=$!
  window=
  n=0
  while [ -z "$window" ] && [ $n -lt 300 ] && kill -0 "$game_pid" 2>/dev/null; do
    window=$(xdotool search --onlyvisible --class '^tirvan$' 2>/dev/null | head -n 1)
    [ -z "$window" ] && sleep 0.1
    n=$((n + 1))
  done
  [ -n "$window" ]
}

# Closes the game as a session ending does (SIGTERM) and waits for it to leave.
close_game() {
  kill -TERM "$game_pid" 2>/dev/null
  n=0
  while kill -0 "$game_pid" 2>/dev/null && [ $n -lt 100 ]; do sleep 0.1; n=$((n + 1)); done
  if kill -0 "$game_pid" 2>/dev/null; then
    kill -KILL "$game_pid" 2>/dev/null
    wait "$game_pid" 2>/dev/null
    game_pid=
    return 1
  fi
  wait "$game_pid" 2>/dev/null
  game_pid=
  return 0
}

data_home="$tmp/x d g"
home="$tmp/home"
mkdir -p "$home"
gamedir="$data_home/tirvan"
if play "$data_home" "$home"; then
  pass "the installed launcher opens the tirvan window"
  geometry=$(xwininfo -id "$window" 2>/dev/null | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
  check "the window's client area is 360x480 (got $geometry)" test "$geometry" = 360x480
  check "the game directory was created" test -d "$gamedir"
  check "data links to the installed sound set" test "$(readlink "$gamedir/data")" = "$(cd "$prefix/share/tirvan/data" && pwd -P)"
  check "the game leaves when closed" close_game
  check "closing the game wrote save.dat in the game directory" test -f "$gamedir/save.dat"
  check "save.dat is 40 bytes" test "$(wc -c <"$gamedir/save.dat" 2>/dev/null | tr -d ' ')" = 40
  check "no save.dat elsewhere" test ! -e "$home/save.dat" -a ! -e "$prefix/bin/save.dat"
else
  cat "$tmp/game.log"
  fail "the installed launcher opens the tirvan window"
  close_game
fi

# A stale data link (an earlier prefix) is renewed; the records stay.
if [ -f "$gamedir/save.dat" ]; then
  cp "$gamedir/save.dat" "$tmp/records.before"
  rm -f "$gamedir/data"
  ln -s "$tmp/elsewhere" "$gamedir/data"
  if play "$data_home" "$home"; then
    check "a stale data link is renewed" test "$(readlink "$gamedir/data")" = "$(cd "$prefix/share/tirvan/data" && pwd -P)"
    close_game
    check "the records survive a second run" cmp -s "$tmp/records.before" "$gamedir/save.dat"
  else
    cat "$tmp/game.log"
    fail "the launcher starts again with a stale data link"
    close_game
  fi
fi

# Without XDG_DATA_HOME the game directory is ~/.local/share/tirvan; a real folder
# named data found there is moved aside, never used or deleted.
mkdir -p "$home/.local/share/tirvan/data"
echo mine >"$home/.local/share/tirvan/data/keep"
if play "" "$home"; then
  check "without XDG_DATA_HOME the data link is under ~/.local/share/tirvan" test -L "$home/.local/share/tirvan/data"
  close_game
  check "the folder found under the name data was moved aside intact" \
    sh -c 'grep -qx mine "$1"/.local/share/tirvan/data.moved-aside.*/keep' sh "$home"
  check "closing wrote ~/.local/share/tirvan/save.dat" test -f "$home/.local/share/tirvan/save.dat"
else
  cat "$tmp/game.log"
  fail "the launcher opens the window without XDG_DATA_HOME"
  close_game
fi

# A link to the launcher (as a packager's /usr/games entry) still finds the game.
mkdir -p "$tmp/links"
ln -s "$prefix/bin/tirvan-launch" "$tmp/links/tirvan-launch"
env XDG_DATA_HOME="$tmp/linked" HOME="$home" SDL_AUDIODRIVER=dummy "$tmp/links/tirvan-launch" >"$tmp/game.log" 2>&1 &
game_pid=$!
n=0
while [ ! -L "$tmp/linked/tirvan/data" ] && [ $n -lt 100 ]; do sleep 0.1; n=$((n + 1)); done
check "a link to the launcher finds the installed game" test -L "$tmp/linked/tirvan/data"
close_game

if [ "$failures" -ne 0 ]; then
  printf '%s check(s) failed\n' "$failures"
  exit 1
fi
echo "all install checks passed"
