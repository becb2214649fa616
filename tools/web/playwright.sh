#!/usr/bin/env bash
# Installs npm's playwright-core, the browser tests' driver of Debian's chromium, once into
# the shared cache folder (tools/web/env.sh), and prints the node_modules folder to put on
# NODE_PATH. Only the driver comes from npm; it downloads no browser.
# Usage: tools/web/playwright.sh
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/env.sh"
version=1.66.0  # the driver the tests were written against
dir="$TIRVAN_WEB_CACHE/npm-playwright-core-$version"
exec 9>"$TIRVAN_WEB_CACHE/npm.lock"
flock 9
if [ ! -f "$dir/node_modules/playwright-core/package.json" ]; then
  rm -rf "$dir.tmp"
  mkdir -p "$dir.tmp"
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --prefix "$dir.tmp" --no-audit --no-fund \
    --ignore-scripts --loglevel=error "playwright-core@$version" >&2
  rm -rf "$dir"
  mv "$dir.tmp" "$dir"
fi
echo "$dir/node_modules"
