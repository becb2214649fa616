#!/usr/bin/env bash
# Builds GNU libintl (gettext-runtime's intl, static) with Emscripten from Debian's own
# gettext source package, at the version of the desktop build's gettext, once, into a folder
# of the shared cache named by a key of the versions; later runs find it and return at once.
# Kept apart from libs.sh so each cache entry keeps its own key. Prints that folder
# (include/, lib/) as its last line.
# Usage: tools/web/intl.sh
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/env.sh"
tirvan_emscripten_env

jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 6 ] && jobs=6  # the machine is shared

version="$(dpkg-query -W -f='${source:Version}' gettext 2>/dev/null || true)"
[ -n "$version" ] || { echo "web intl: gettext is not installed (tools/install-deps.sh)" >&2; exit 1; }
key_text="emscripten $(tirvan_emscripten_version) gettext $version script $(sha256sum "$0" | cut -c1-16)"
key="$(printf '%s' "$key_text" | sha256sum | cut -c1-16)"
prefix="$TIRVAN_WEB_CACHE/intl-$key"

exec 9>"$TIRVAN_WEB_CACHE/intl.lock"
flock 9  # a second build waits for the first and then reuses it
if [ -f "$prefix/versions.txt" ]; then
  echo "$prefix"
  exit 0
fi

started=$(date +%s)
work="$TIRVAN_WEB_CACHE/intl-work-$key"
# Under the lock, any half-made folder is what an interrupted build left.
rm -rf "$TIRVAN_WEB_CACHE"/intl-work-* "$TIRVAN_WEB_CACHE"/intl-*.tmp
mkdir -p "$work" "$prefix.tmp"
log="$work/build.log"
trap 'echo "web intl: failed; the end of $log:" >&2; tail -n 30 "$log" >&2' ERR
echo "web intl: building libintl of gettext $version with Emscripten into $prefix (log: $log)" >&2
tirvan_debian_sources "$work" "$log" "gettext=$version"
src="$(find "$work" -maxdepth 1 -type d -name 'gettext-[0-9]*' | head -n 1)"

p="$prefix.tmp"
# The C library of the page (musl) has no gettext: configure takes the included libintl.
mkdir -p "$work/b-intl"
(
  cd "$work/b-intl"
  emconfigure "$src/gettext-runtime/configure" --host=wasm32-unknown-emscripten \
    --build="$("$src/build-aux/config.guess")" --prefix="$p" --disable-shared --enable-static \
    --with-included-gettext --disable-threads --disable-java --disable-csharp \
    --disable-libasprintf --disable-openmp --disable-rpath --without-libiconv-prefix \
    --without-libintl-prefix CFLAGS=-O2 AR=emar RANLIB=emranlib
  make -C intl -j"$jobs"
  make -C intl install
) >>"$log" 2>&1
[ -f "$p/lib/libintl.a" ] && [ -f "$p/include/libintl.h" ] ||
  { echo "web intl: the build made no libintl.a (see $log)" >&2; exit 1; }

printf '%s\n' "$key_text" > "$p/versions.txt"
mv "$p" "$prefix"
rm -rf "$work"
echo "web intl: built in $(( $(date +%s) - started )) s" >&2
echo "$prefix"
