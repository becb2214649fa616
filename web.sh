#!/usr/bin/env bash
# Builds the browser version into build-web/site/ (index.html, tirvan.js, tirvan.wasm and
# tirvan.data: the sound set, the message catalogues and the fonts) and serves it on http://127.0.0.1:8000/ until
# stopped. Installs whatever Debian packages are missing; the Emscripten builds of SDL2,
# SDL2_mixer, FreeType and FFmpeg are made once into a cache folder outside the clone
# (tools/web/libs.sh), and GNU libintl likewise (tools/web/intl.sh), reused by every later
# build.
# Usage: ./web.sh [--build]   (--build: build only, serve nothing)
set -euo pipefail
cd "$(dirname "$0")"
serve=1
case "${1:-}" in
  --build) serve=0 ;;
  "") ;;
  *) echo "usage: $0 [--build]" >&2; exit 2 ;;
esac
./tools/install-deps.sh tools/deps-build.txt tools/deps-web.txt
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 6 ] && jobs=6
out="$PWD/build-web"

libs="$(tools/web/libs.sh | tail -n 1)"

intl="$(tools/web/intl.sh | tail -n 1)"

echo "== the page's sound set and the catalogues (native soundgen, msgfmt)"
cmake -S . -B "$out/host" -DCMAKE_BUILD_TYPE=Release -DTIRVAN_TESTS=OFF -DTIRVAN_BENCH=OFF >/dev/null
cmake --build "$out/host" -j"$jobs" --target tirvan_soundgen tirvan_catalogues >/dev/null
# The page's music is the same loops at a lower bit rate (a page is loaded over the network).
"$out/host/tools/soundgen/tirvan_soundgen" "$out/host/page-data" --page

echo "== the data file's folder: sounds, catalogues and the faces cut to the game's characters"
/usr/bin/python3 tools/web/stage.py "$out/host/page-data" src "$out/host/locale" "$out/stage"

echo "== the game for the browser"
source tools/web/env.sh
tirvan_emscripten_env
emcmake cmake -S . -B "$out/wasm" -DCMAKE_BUILD_TYPE=Release -DTIRVAN_WEB_LIBS="$libs" -DTIRVAN_WEB_INTL="$intl" \
  -DTIRVAN_WEB_DATA="$out/stage" -DTIRVAN_WEB_SITE="$out/site" >/dev/null
cmake --build "$out/wasm" -j"$jobs"
# Replays of the site that ?replay= plays: the corpus of recorded games.
mkdir -p "$out/site/replays"
cp tests/replays/corpus/*.tvr "$out/site/replays/"
echo "== built: $out/site"
ls -l "$out/site" | sed 1d

[ "$serve" = 1 ] || exit 0
echo "== serving on http://127.0.0.1:8000/ (Ctrl+C stops)"
exec /usr/bin/python3 tools/web/serve.py "$out/site" 8000
