#!/bin/sh
# Steps per second of `rwl play` on a round that walks 5000 steps: a closed
# room with 40 students and, in a walled corridor of their own, two arsonists,
# 30000 points, no fire, no exit, nothing they can meet.
# Usage: bench/rwl_play.sh [RWL]   (default: build-perf/rwl)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
rwl=${1:-$here/build-perf/rwl}
[ -x "$rwl" ] || { echo "no rwl at $rwl (build it: cmake --build build-perf --target rwl)" >&2; exit 2; }
steps=5000
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

{
    cat <<'LEVEL'
title  "LANGER FLUR"
points 30000
stock  0 0 0 0
map
 1 |WWWWWWWWWWWWWWWWWWWW|
 2 |W                  W|
 3 |WWWWWWWWWWWWWWWWWWWW|
 4 |W                  W|
 5 |W  TTT  TTT  TTT   W|
 6 |W                  W|
 7 |W  TTT  TTT  TTT   W|
 8 |W                  W|
 9 |W  TTT  TTT  TTT   W|
10 |W                  W|
11 |W  TTT  TTT  TTT   W|
12 |W                  W|
13 |W                  W|
14 |W                  W|
15 |WWWWWWWWWWWWWWWWWWWW|
persons
arsonist 2 2 right
arsonist 12 2 left
LEVEL
    for row in 4 6 8 10 12; do
        for col in 2 4 6 8 10 12 14 16; do
            echo "student $col $row left"
        done
    done
} >"$tmp/flur.txt"
"$rwl" build "$tmp/flur.txt" -o "$tmp/flur.rwl" >/dev/null

# The round must really walk all the steps, or the figure means nothing.
out=$("$rwl" play "$tmp/flur.rwl" --max-steps $steps)
echo "$out" | grep -q "^{\"outcome\": \"unfinished\", \"steps\": $steps," || { echo "round did not walk $steps steps: $out" >&2; exit 1; }

if command -v hyperfine >/dev/null; then
    hyperfine --warmup 2 --runs 20 --export-json "$tmp/hf.json" \
        "$rwl play $tmp/flur.rwl --max-steps $steps" >&2
    mean=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][0]["mean"])' "$tmp/hf.json")
    median=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][0]["median"])' "$tmp/hf.json")
else
    runs=20 total=0
    for i in $(seq $runs); do
        t0=$(date +%s.%N)
        "$rwl" play "$tmp/flur.rwl" --max-steps $steps >/dev/null
        t1=$(date +%s.%N)
        total=$(echo "$total + $t1 - $t0" | bc -l)
    done
    mean=$(echo "$total / $runs" | bc -l)
    median=$mean
fi
python3 -c 'import sys; s=int(sys.argv[1]); m=float(sys.argv[2]); d=float(sys.argv[3]); print(f"rwl play, {s} steps: mean {m*1000:.1f} ms, median {d*1000:.1f} ms, {s/m:.0f} steps/s (mean), {s/d:.0f} steps/s (median)")' $steps "$mean" "$median"
