#!/bin/bash
# The browser version's idle costs (bench/web_cpu.js) on build-web/, served by
# tools/web/serve.sh on a port of its own. Usage: bench/web_cpu.sh [PORT]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
port=${1:-8765}
"$here/tools/web/serve.sh" "$port" >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null' EXIT
sleep 1
node "$here/bench/web_cpu.js" "http://127.0.0.1:$port/"
