#!/usr/bin/env bash
# Reads every #include "..." of src/ against the order of the rooms: a core folder includes
# only its own folder and those below it (ports, game, field, modes, flow, draw, replay,
# program), the core names no SDL, FFmpeg, FreeType or OS header, and the platform sees only
# the doors, the record and the core's face. Prints each include out of place; exits 1 if any.
# Usage: tools/check_includes.sh [src folder]
set -euo pipefail
src=${1:-$(dirname "$0")/../src}
layers=(ports game field modes flow draw replay program)
bad=0

complain() {
  echo "$1"
  bad=1
}

for ((i = 0; i < ${#layers[@]}; i++)); do
  folder=${layers[i]}
  allowed=" ${layers[*]:0:i+1} "
  for file in "$src/$folder"/*; do
    [ -f "$file" ] || continue
    while IFS= read -r line; do
      target=${line#*\"}
      target=${target%%\"*}
      room=${target%%/*}
      [[ $target == */* ]] || continue
      [[ $allowed == *" $room "* ]] || complain "${file#"$src"/}: includes $target (above $folder)"
    done < <(grep -E '^\s*#\s*include\s+"' "$file" || true)
    if grep -nE '^\s*#\s*include\s+<(SDL|libav|libsw|ft2build|freetype|fontconfig|unistd|sys/|fcntl|iconv|dirent)' \
      "$file" >/dev/null; then
      complain "${file#"$src"/}: includes a platform header"
    fi
  done
done

platform_allowed=" ports game program platform "
while IFS= read -r file; do
  while IFS= read -r line; do
    target=${line#*\"}
    target=${target%%\"*}
    [[ $target == */* ]] || continue
    room=${target%%/*}
    [[ $platform_allowed == *" $room "* ]] || complain "${file#"$src"/}: includes $target (the platform calls the core through program/program.h)"
  done < <(grep -E '^\s*#\s*include\s+"' "$file" || true)
done < <([ -d "$src/platform" ] && find "$src/platform" -type f \( -name '*.cpp' -o -name '*.h' \))

exit $bad
