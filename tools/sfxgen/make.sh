#!/bin/sh
# Rebuilds the sound effects into assets/sfx/ (needs g++ and espeak-ng).
#   tools/sfxgen/make.sh [OUTDIR [NAME...]]   all of them when no name is given
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${1:-$root/assets/sfx}
[ $# -gt 0 ] && shift
mkdir -p "$out"
g++ -std=c++20 -O2 -Wall -Wextra -o /tmp/rw-sfxgen "$here/sfxgen.cpp"
/tmp/rw-sfxgen "$out" "$@"
