#!/usr/bin/env bash
# Serves the browser build (build-web/, made by tools/web/build.sh) on this
# machine only, for trying it out: http://127.0.0.1:PORT/
# Usage: tools/web/serve.sh [PORT]     (default 8080)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=${RAUCHWEG_WEB_OUT:-$root/build-web}
port=${1:-8080}
[ -f "$dir/index.html" ] || { echo "no $dir/index.html: run tools/web/build.sh first"; exit 1; }
echo "Rauchweg: http://127.0.0.1:$port/  (Ctrl+C ends)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$dir"
