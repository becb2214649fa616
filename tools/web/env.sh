# Sourced by the browser build's scripts: where the shared cache lives and a private
# Emscripten configuration whose cache is writable (Debian's own is frozen). The cache
# folder sits outside the clone, so a fresh clone on the same machine reuses the libraries.
# Sets TIRVAN_WEB_CACHE, EM_CONFIG, EM_CACHE and NODE_PATH.

TIRVAN_WEB_CACHE="${TIRVAN_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tirvan-web}"
mkdir -p "$TIRVAN_WEB_CACHE"
export TIRVAN_WEB_CACHE

# Emscripten's version as Debian packaged it; it names the private configuration and cache.
tirvan_emscripten_version() {
  dpkg-query -W -f='${Version}' emscripten 2>/dev/null | tr -c 'A-Za-z0-9.+\n-' '_'
}

# The private configuration: Debian's settings, a cache of our own (a copy of Debian's
# prebuilt system libraries, made once), never frozen.
tirvan_emscripten_env() {
  local version root
  version="$(tirvan_emscripten_version)"
  [ -n "$version" ] || { echo "emscripten is not installed" >&2; return 1; }
  root="$TIRVAN_WEB_CACHE/emscripten-$version"
  if [ ! -f "$root/config" ]; then
    (
      flock 9
      if [ ! -f "$root/config" ]; then
        rm -rf "$root.tmp"
        mkdir -p "$root.tmp"
        cp -a /usr/share/emscripten/cache "$root.tmp/cache"
        rm -f "$root.tmp/cache/cache.lock"
        { cat /usr/share/emscripten/.emscripten
          echo ""
          echo "CACHE = '$root/cache'"
          echo "FROZEN_CACHE = False"
        } > "$root.tmp/config"
        sed -i "s|$root.tmp|$root|g" "$root.tmp/config"
        mv "$root.tmp" "$root"
      fi
    ) 9>"$TIRVAN_WEB_CACHE/emscripten.lock"
  fi
  export EM_CONFIG="$root/config"
  export EM_CACHE="$root/cache"
  # Debian's emcc runs its JavaScript parts with the node on PATH; a node from another
  # vendor does not see Debian's node modules (acorn, terser) without this.
  export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
}

# Fetches and unpacks Debian source packages ("name=version" ...) into the folder WORK with a
# private apt of Debian's deb-src lines only, so the system's apt lists stay as they are.
# Appends apt's and dpkg-source's output to LOG.
tirvan_debian_sources() {
  local work="$1" log="$2" keyring=/usr/share/keyrings/debian-archive-keyring.gpg dsc
  shift 2
  mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/apt/parts"
  cat > "$work/apt/sources.list" <<LIST
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm main
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm-updates main
deb-src [signed-by=$keyring] http://deb.debian.org/debian-security bookworm-security main
LIST
  local apt=(-o "Dir::Etc::SourceList=$work/apt/sources.list" -o "Dir::Etc::SourceParts=$work/apt/parts"
    -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache"
    -o "APT::Sandbox::User=root")
  apt-get "${apt[@]}" -qq update >>"$log" 2>&1 || return 1
  (
    cd "$work"
    for s in "$@"; do
      apt-get "${apt[@]}" -qq source --download-only "$s" >>"$log" 2>&1 ||
        { echo "cannot fetch the source package $s (see $log)" >&2; exit 1; }
    done
    for dsc in *.dsc; do dpkg-source --no-check -x "$dsc" >>"$log" 2>&1 || exit 1; done
  )
}
