#!/bin/sh
# Rounds per second of the solver's search, on the game's rules, against the
# solver as it was with its own copy of the rules (tools/solver/sim.cpp of
# commit 409482b, built with its old hand-written line), on the same search:
# both play exactly the same rounds, since both models agree on them.
# Usage: bench/solver_rounds.sh [BUILD] [LEVEL] [DEPTH]
#        (default: build-perf, built-in level 1, depth 3)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-perf}
level=${2:-1}
depth=${3:-3}
for t in solver rwl; do
    [ -x "$build/$t" ] || { echo "no $t in $build (cmake --build $build --target $t)" >&2; exit 2; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for f in solver.cpp sim.cpp sim.h; do git -C "$here" show 409482b:tools/solver/$f >"$tmp/$f"; done
g++ -O2 -std=c++20 "$tmp/solver.cpp" "$tmp/sim.cpp" -o "$tmp/old-solver"
"$build/rwl" cat @"$level" >"$tmp/level.rwl"

run() {  # prints: rounds seconds
    t0=$(date +%s.%N)
    "$1" solve "$tmp/level.rwl" --depth "$depth" --seconds 100000 >/dev/null 2>"$tmp/log" || true
    t1=$(date +%s.%N)
    played=$(sed -n 's/.*(\([0-9]*\) played).*/\1/p' "$tmp/log" | tail -1)
    echo "$played $(echo "$t1 - $t0" | bc -l)"
}
for who in old new; do
    best=""
    for i in 1 2 3; do
        if [ $who = old ]; then r=$(run "$tmp/old-solver"); else r=$(run "$build/solver"); fi
        set -- $r
        rate=$(echo "$1 / $2" | bc -l)
        best=$(python3 -c "import sys; a=sys.argv[1]; b=float(sys.argv[2]); print(b if a=='' else max(float(a), b))" "$best" "$rate")
        rounds=$1
    done
    printf '%s model: %s rounds per search, %.0f rounds/s (best of 3)\n' $who "$rounds" "$best"
done
