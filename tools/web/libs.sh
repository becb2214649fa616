#!/usr/bin/env bash
# Builds the libraries the browser version links -- SDL2, SDL2_mixer, FreeType and the parts
# of FFmpeg that read the sound set -- from Debian's own source packages with Emscripten, once,
# into a folder of the shared cache named by a key of their versions; later runs (also from a
# fresh clone) find it and return at once. Prints that folder (include/, lib/) as its last line.
# Usage: tools/web/libs.sh
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/env.sh"
tirvan_emscripten_env

jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 6 ] && jobs=6  # the machine is shared

# The source packages, at the versions of the desktop build's own libraries, so both builds
# play the same code.
sources=(libsdl2 libsdl2-mixer freetype ffmpeg)
declare -A binary=([libsdl2]=libsdl2-dev [libsdl2-mixer]=libsdl2-mixer-dev
  [freetype]=libfreetype-dev [ffmpeg]=libavcodec-dev)
declare -A version
for s in "${sources[@]}"; do
  v="$(dpkg-query -W -f='${source:Version}' "${binary[$s]}" 2>/dev/null || true)"
  [ -n "$v" ] || { echo "web libs: ${binary[$s]} is not installed (tools/install-deps.sh)" >&2; exit 1; }
  version[$s]="$v"
done

# The key: Emscripten's version, the four source versions and this script (its flags).
key_text="emscripten $(tirvan_emscripten_version)"
for s in "${sources[@]}"; do key_text+=" $s ${version[$s]}"; done
key_text+=" script $(sha256sum "$0" | cut -c1-16)"
key="$(printf '%s' "$key_text" | sha256sum | cut -c1-16)"
prefix="$TIRVAN_WEB_CACHE/libs-$key"

exec 9>"$TIRVAN_WEB_CACHE/libs.lock"
flock 9  # a second build of the same cache waits for the first and then reuses it
if [ -f "$prefix/versions.txt" ]; then
  echo "$prefix"
  exit 0
fi

started=$(date +%s)
work="$TIRVAN_WEB_CACHE/work-$key"
# Under the lock, any half-made folder is what an interrupted build left.
rm -rf "$TIRVAN_WEB_CACHE"/work-* "$TIRVAN_WEB_CACHE"/libs-*.tmp
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/apt/parts" "$prefix.tmp"
log="$work/build.log"
trap 'echo "web libs: failed; the end of $log:" >&2; tail -n 30 "$log" >&2' ERR
echo "web libs: building ${sources[*]} with Emscripten into $prefix (log: $log)" >&2

# A private apt with Debian's source lists only: the system's lists stay as they are.
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
cat > "$work/apt/sources.list" <<LIST
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm main
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm-updates main
deb-src [signed-by=$keyring] http://deb.debian.org/debian-security bookworm-security main
LIST
apt=(-o "Dir::Etc::SourceList=$work/apt/sources.list" -o "Dir::Etc::SourceParts=$work/apt/parts"
  -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache"
  -o "APT::Sandbox::User=root")
apt-get "${apt[@]}" -qq update >>"$log" 2>&1
cd "$work"
for s in "${sources[@]}"; do
  apt-get "${apt[@]}" -qq source --download-only "$s=${version[$s]}" >>"$log" 2>&1 ||
    { echo "web libs: cannot fetch the source of $s ${version[$s]} (see $log)" >&2; exit 1; }
done
for dsc in *.dsc; do
  dpkg-source --no-check -x "$dsc" >>"$log" 2>&1
done
src_of() { find "$work" -maxdepth 1 -type d -name "$1-[0-9]*" | head -n 1; }
step() { echo "web libs: $1" >&2; }

p="$prefix.tmp"
common=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$p" -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_FIND_ROOT_PATH="$p" -DCMAKE_PREFIX_PATH="$p")

step "SDL2 ${version[libsdl2]}"
emcmake cmake -S "$(src_of libsdl2)" -B "$work/b-sdl2" "${common[@]}" -DSDL_SHARED=OFF \
  -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF >>"$log" 2>&1
cmake --build "$work/b-sdl2" -j"$jobs" >>"$log" 2>&1
cmake --install "$work/b-sdl2" >>"$log" 2>&1

step "SDL2_mixer ${version[libsdl2-mixer]}"
# The game hands the mixer decoded samples: no format library is needed.
emcmake cmake -S "$(src_of libsdl2-mixer)" -B "$work/b-mixer" "${common[@]}" \
  -DSDL2_DIR="$p/lib/cmake/SDL2" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON \
  -DSDL2MIXER_DEPS_SHARED=OFF >>"$log" 2>&1
cmake --build "$work/b-mixer" -j"$jobs" >>"$log" 2>&1
cmake --install "$work/b-mixer" >>"$log" 2>&1

step "FreeType ${version[freetype]}"
# The rasterizer flattens curves by forward differences on x86-64 and arm64 and by halving
# elsewhere; the two differ by a level of coverage here and there. WebAssembly takes the
# 64-bit integer form of forward differences too, so each glyph matches the desktop's.
ftgrays="$(src_of freetype)/src/smooth/ftgrays.c"
sed -i 's/^    defined( _M_ARM64 )$/    defined( _M_ARM64 ) || defined( __wasm__ )/' "$ftgrays"
grep -q 'defined( _M_ARM64 ) || defined( __wasm__ )' "$ftgrays" ||
  { echo "web libs: FreeType's rasterizer is not as expected ($ftgrays)" >&2; exit 1; }
emcmake cmake -S "$(src_of freetype)" -B "$work/b-freetype" "${common[@]}" \
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_BROTLI=ON >>"$log" 2>&1
cmake --build "$work/b-freetype" -j"$jobs" >>"$log" 2>&1
cmake --install "$work/b-freetype" >>"$log" 2>&1

step "FFmpeg ${version[ffmpeg]} (the sound set's demuxers and decoders)"
# Effects are PCM WAV, music is wmav2 in ASF; a few more PCM shapes for sounds a player
# puts in data/.
mkdir -p "$work/b-ffmpeg"
(
  cd "$work/b-ffmpeg"
  emconfigure "$(src_of ffmpeg)/configure" --prefix="$p" --target-os=none --arch=x86_32 \
    --enable-cross-compile --cc=emcc --cxx=em++ --ar=emar --ranlib=emranlib --nm=emnm \
    --disable-asm --disable-x86asm --disable-inline-asm --disable-runtime-cpudetect \
    --disable-stripping --disable-programs --disable-doc --disable-debug --disable-autodetect \
    --disable-network --disable-pthreads --disable-w32threads --disable-os2threads \
    --disable-everything --disable-avdevice --disable-avfilter --disable-swscale \
    --disable-postproc --enable-static --disable-shared --enable-avcodec --enable-avformat \
    --enable-swresample --enable-demuxer=wav,asf \
    --enable-decoder=pcm_s16le,pcm_u8,pcm_s24le,pcm_s32le,pcm_f32le,wmav1,wmav2 \
    --extra-cflags=-O2
  make -j"$jobs"
  make install
) >>"$log" 2>&1

printf '%s\n' "$key_text" > "$p/versions.txt"
mv "$p" "$prefix"
rm -rf "$work"
echo "web libs: built in $(( $(date +%s) - started )) s" >&2
echo "$prefix"
