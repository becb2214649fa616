#!/usr/bin/env bash
# Measures the browser version's frame pacing in headless Chromium (a figure for the README,
# never a test): the logic frames run over a stretch of the title against the page's clock,
# and how many ran in each animation callback. Builds nothing: run ./web.sh --build first.
# Usage: tools/web/pacing.sh [SECONDS]   (default 10)
set -euo pipefail
cd "$(dirname "$0")/../.."
[ -f build-web/site/tirvan.wasm ] || { echo "no build-web/site: run ./web.sh --build" >&2; exit 1; }
node_modules="$(tools/web/playwright.sh)"
out="$(mktemp -d)"
coproc server { exec /usr/bin/python3 tools/web/serve.py build-web/site 0; }
read -r url <&"${server[0]}"
trap 'kill "$server_PID" 2>/dev/null; rm -rf "$out"' EXIT
NODE_PATH="$node_modules" node tests/web/browser.cjs pacing "$url" "$out" "${1:-10}"
