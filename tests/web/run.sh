#!/usr/bin/env bash
# The browser test: builds the web version (tools/web/build.sh; the first run on
# a machine also builds SDL2 and SDL2_mixer for it), then plays it in headless
# Chromium (Debian's chromium, driven by puppeteer-core) against the native
# pictures of web_menu_frame.
# Usage: tests/web/run.sh PATH/TO/web_menu_frame
set -euo pipefail
frame_tool=$(realpath "${1:?usage: run.sh PATH/TO/web_menu_frame}")
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

"$root/tools/web/build.sh"

missing=()
command -v chromium >/dev/null || missing+=(chromium)
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
# puppeteer-core as package-lock.json pins it; it brings no browser of its own.
if ! cmp -s "$here/package-lock.json" "$here/node_modules/.rauchweg-lock" 2>/dev/null; then
    (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
    cp "$here/package-lock.json" "$here/node_modules/.rauchweg-lock"
fi
exec node "$here/web_e2e.js" "$frame_tool" "${RAUCHWEG_WEB_OUT:-$root/build-web}" \
    "$root/assets/solutions" "$(dirname "$frame_tool")/levels"
