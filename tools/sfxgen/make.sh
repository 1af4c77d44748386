#!/bin/sh
# Rebuilds the eight sound effects into assets/sfx/ (needs g++ and espeak-ng).
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${1:-$root/assets/sfx}
mkdir -p "$out"
g++ -std=c++20 -O2 -Wall -Wextra -o /tmp/rw-sfxgen "$here/sfxgen.cpp"
/tmp/rw-sfxgen "$out"
