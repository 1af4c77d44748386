#!/usr/bin/env bash
# Builds the browser version of the game into build-web/: index.html, rauchweg.js
# and rauchweg.wasm, for any static web server (tools/web/serve.sh).
#
# Debian's emscripten has no downloadable ports, so SDL2 and SDL2_mixer are built
# for it from Debian's own source packages, once, into a cache folder outside the
# clone ($RAUCHWEG_WEB_CACHE, default ${XDG_CACHE_HOME:-~/.cache}/rauchweg-web).
# The source packages come through an apt configuration of this script's own in
# that folder; the system's sources are never touched.
#
# Usage: tools/web/build.sh [--libs-only | --bench]
#   --bench also builds Google Benchmark (Debian's source package, the version
#   the native benchmarks use) and the round frame benchmark for node:
#   build-web/rauchweg_bench_round.js.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cache=${RAUCHWEG_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/rauchweg-web}
out=${RAUCHWEG_WEB_OUT:-$root/build-web}
# The build's own files stay out of the folder that is served.
work=$out-work
jobs=$(($(nproc 2>/dev/null || echo 2) < 6 ? $(nproc 2>/dev/null || echo 2) : 6))

sdl_version=2.26.5
mixer_version=2.6.2
# WAV for the effects, Ogg Vorbis (SDL2_mixer's own stb_vorbis) for the music.
mixer_formats=wav+ogg
bench_version=1.7.1
mode=${1:-}

# --- what the build needs from Debian ---
need=(emscripten cmake make dpkg-dev)
missing=()
for p in "${need[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
# Debian's emscripten runs its JavaScript tools with Debian's node modules
# (acorn); a node from elsewhere does not look there by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

prefix=$cache/sysroot
mkdir -p "$cache"

# --- the two libraries, once ---
# Source packages by name=version into $cache/src.
fetch_sources() {
    local apt=$cache/apt
    mkdir -p "$apt/lists/partial" "$apt/archives/partial" "$apt/sources.list.d"
    local suite mirror
    suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
    # The mirror the system's own sources name.
    mirror=$("$root/tools/apt_mirror.sh") || exit 1
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg]" \
        "$mirror $suite main" >"$apt/sources.list"
    local opts=(-o Dir::Etc::sourcelist="$apt/sources.list"
        -o Dir::Etc::sourceparts="$apt/sources.list.d"
        -o Dir::State::Lists="$apt/lists"
        -o Dir::Cache::archives="$apt/archives"
        -o Dir::Cache::pkgcache="" -o Dir::Cache::srcpkgcache=""
        -o APT::Sandbox::User=root)
    apt-get "${opts[@]}" -qq update
    mkdir -p "$cache/src"
    (cd "$cache/src" && apt-get "${opts[@]}" -qq source "$@")
}

build_libs() {
    if [ ! -d "$cache/src/libsdl2-$sdl_version+dfsg" ] || [ ! -d "$cache/src/libsdl2-mixer-$mixer_version+dfsg" ]; then
        echo "Fetching the source packages of SDL2 $sdl_version and SDL2_mixer $mixer_version"
        fetch_sources "libsdl2=$sdl_version+dfsg-1" "libsdl2-mixer=$mixer_version+dfsg-2"
    fi
    local sdl=$cache/src/libsdl2-$sdl_version+dfsg mixer=$cache/src/libsdl2-mixer-$mixer_version+dfsg
    grep -q "SDL_MINOR_VERSION *26" "$sdl/include/SDL_version.h" || { echo "not SDL2 $sdl_version: $sdl"; exit 1; }

    echo "Building SDL2 $sdl_version for WebAssembly"
    rm -rf "$cache/build-sdl2"
    emcmake cmake -S "$sdl" -B "$cache/build-sdl2" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
        -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF >"$cache/sdl2-configure.log" 2>&1 ||
        { tail -30 "$cache/sdl2-configure.log"; exit 1; }
    cmake --build "$cache/build-sdl2" -j"$jobs" >"$cache/sdl2-build.log" 2>&1 ||
        { tail -30 "$cache/sdl2-build.log"; exit 1; }
    cmake --install "$cache/build-sdl2" >/dev/null

    # Only WAV is needed: the sound effects are WAV and the browser plays no music.
    echo "Building SDL2_mixer $mixer_version for WebAssembly"
    rm -rf "$cache/build-mixer"
    emcmake cmake -S "$mixer" -B "$cache/build-mixer" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_FIND_ROOT_PATH="$prefix" -DSDL2_DIR="$prefix/lib/cmake/SDL2" \
        -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
        -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
        -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB \
        -DSDL2MIXER_WAVE=ON >"$cache/mixer-configure.log" 2>&1 ||
        { tail -30 "$cache/mixer-configure.log"; exit 1; }
    cmake --build "$cache/build-mixer" -j"$jobs" >"$cache/mixer-build.log" 2>&1 ||
        { tail -30 "$cache/mixer-build.log"; exit 1; }
    cmake --install "$cache/build-mixer" >/dev/null
    echo "$sdl_version $mixer_version $mixer_formats" >"$prefix/.rauchweg-libs"
}

if [ "$(cat "$prefix/.rauchweg-libs" 2>/dev/null)" != "$sdl_version $mixer_version $mixer_formats" ]; then
    build_libs
fi
[ "$mode" = "--libs-only" ] && exit 0

build_benchmark() {
    local src=$cache/src/benchmark-$bench_version
    [ -d "$src" ] || fetch_sources "benchmark=$bench_version-1"
    echo "Building Google Benchmark $bench_version for WebAssembly"
    rm -rf "$cache/build-benchmark"
    # Debian's package reads no git tags: the version is given.
    emcmake cmake -S "$src" -B "$cache/build-benchmark" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DBENCHMARK_ENABLE_TESTING=OFF \
        -DBENCHMARK_ENABLE_GTEST_TESTS=OFF -DBENCHMARK_ENABLE_WERROR=OFF \
        -DBENCHMARK_ENABLE_INSTALL=ON -DBENCHMARK_INSTALL_DOCS=OFF \
        -DGIT_VERSION=$bench_version >"$cache/benchmark-configure.log" 2>&1 ||
        { tail -30 "$cache/benchmark-configure.log"; exit 1; }
    cmake --build "$cache/build-benchmark" -j"$jobs" >"$cache/benchmark-build.log" 2>&1 ||
        { tail -30 "$cache/benchmark-build.log"; exit 1; }
    cmake --install "$cache/build-benchmark" >/dev/null
    echo "$bench_version" >"$prefix/.rauchweg-benchmark"
}
bench=OFF
if [ "$mode" = "--bench" ]; then
    bench=ON
    [ "$(cat "$prefix/.rauchweg-benchmark" 2>/dev/null)" = "$bench_version" ] || build_benchmark
fi

# --- the built-in resources, made by the tools of a host build ---
mkdir -p "$work" "$out"
host=$work/host
cmake -S "$root" -B "$host" -DCMAKE_BUILD_TYPE=Release -DRW_SDL=OFF -DRW_TESTS=OFF \
    -DRW_BENCH=OFF -DRW_EMBED_ARRAYS=ON >"$work/host.log" 2>&1 || { tail -30 "$work/host.log"; exit 1; }
cmake --build "$host" -j"$jobs" --target rwresources >>"$work/host.log" 2>&1 ||
    { tail -30 "$work/host.log"; exit 1; }
rm -f "$work/host.log"

# --- the game ---
emcmake cmake -S "$root/tools/web" -B "$work/cmake" -DCMAKE_BUILD_TYPE=Release \
    -DRW_RESOURCES_CPP="$host/resources.cpp" -DRW_WEB_PREFIX="$prefix" \
    -DCMAKE_RUNTIME_OUTPUT_DIRECTORY="$out" -DRW_WEB_BENCH=$bench >"$work/cmake.log" 2>&1 ||
    { tail -30 "$work/cmake.log"; exit 1; }
if ! cmake --build "$work/cmake" -j"$jobs" --target rauchweg >"$work/build.log" 2>&1; then
    grep -v "^\[" "$work/build.log" | tail -60
    echo "the web build failed (log: $work/build.log)"
    exit 1
fi
grep -i "warning" "$work/build.log" || true
# What the page needs to know of the build: the program's size for the
# progress bar, and an id of the whole build that the service worker keeps
# its copy under (a new id: a new worker, the old copy goes).
id=$(cat "$out/index.html" "$out/words.js" "$out/rauchweg.js" "$out/rauchweg.wasm" \
    "$root/src/platform/web/sw.js" "$out/manifest.webmanifest" | sha256sum | cut -c1-16)
printf '{"build": "%s", "wasmBytes": %d}\n' "$id" "$(stat -c %s "$out/rauchweg.wasm")" >"$out/build.json"
sed "s/@BUILD@/$id/" "$root/src/platform/web/sw.js" >"$out/sw.js"
# Compressed copies beside the files, for servers that send them as they are.
for f in index.html words.js rauchweg.js rauchweg.wasm build.json manifest.webmanifest sw.js; do
    gzip -9nkf "$out/$f"
done
if [ "$bench" = ON ]; then
    cmake --build "$work/cmake" -j"$jobs" --target rauchweg_bench_round >"$work/bench.log" 2>&1 ||
        { grep -v "^\[" "$work/bench.log" | tail -40; exit 1; }
    echo "built: $work/cmake/rauchweg_bench_round.js"
fi
echo "built: $out/index.html, words.js, rauchweg.js, rauchweg.wasm"
