#!/bin/sh
# Builds the level-loader fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs it for the given number of seconds,
# starting from the built-in levels, as texts and as readable sources. Findings land in the build folder as crash-*.
#   fuzz/run.sh [SECONDS] [extra libFuzzer options...]
set -eu
secs=${1:-180}
[ $# -gt 0 ] && shift
root=$(cd "$(dirname "$0")/.." && pwd)
build=${RW_FUZZ_BUILD:-$root/build-fuzz}

# The libraries get the coverage instrumentation too; only the target links libFuzzer.
cmake -S "$root" -B "$build" -DRW_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
    -DRW_SDL=OFF -DBUILD_TESTING=OFF -DRW_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
cmake --build "$build" -j"$(nproc)" --target fuzz_openlevel

corpus=$build/corpus/openlevel
mkdir -p "$corpus"
cp "$build"/levels/*.rwl "$corpus"/
cp "$root"/assets/levels/*.txt "$corpus"/
cd "$build"
exec ./fuzz_openlevel -max_total_time="$secs" -max_len=4096 -print_final_stats=1 "$@" "$corpus"
