#!/bin/sh
# Plays every case of cases.txt through rwl play and stores its JSON as
# NAME.json. Only for code whose rounds are known to be right: the test
# compares every later build against these files.
# Usage: tests/golden/regen.sh [RWL]   (default: build/rwl)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
rwl=${1:-$root/build/rwl}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
grep -v '^#' "$here/cases.txt" | while read -r name level moves max; do
    case $level in
        @*) file=$level ;;
        *) file=$tmp/$(basename "$level").rwl; "$rwl" build "$root/$level" -o "$file" ;;
    esac
    set -- "$file"
    [ "$moves" = - ] || set -- "$@" --moves "$root/$moves"
    [ "$max" = - ] || set -- "$@" --max-steps "$max"
    "$rwl" play "$@" >"$here/json/$name.json"
done
