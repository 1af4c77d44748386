#!/bin/sh
# Rebuilds the background music into assets/music/ (needs g++ and oggenc from
# vorbis-tools). The pieces are rendered as WAV and carried as Ogg Vorbis.
#   tools/musicgen/make.sh [OUTDIR [NAME...]]   both pieces when no name is given
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${1:-$root/assets/music}
[ $# -gt 0 ] && shift
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++20 -O2 -Wall -Wextra -o "$tmp/musicgen" "$here/musicgen.cpp"
"$tmp/musicgen" "$tmp" "$@" >/dev/null
for wav in "$tmp"/*.wav; do
    name=$(basename "$wav" .wav)
    # Quality 1 at 22 kHz mono: about 45 kbit/s, small enough for the browser page.
    # A fixed stream serial: the same notes give the same file.
    oggenc -Q -q 1 --serial 1 -o "$out/$name.ogg" "$wav"
    echo "$out/$name.ogg"
done
