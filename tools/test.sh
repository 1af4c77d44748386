#!/usr/bin/env bash
# Builds and runs every test twice: a normal build, and one with AddressSanitizer
# and UndefinedBehaviorSanitizer; between them the browser build's test.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/deps.sh --test
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
# The browser build in headless Chromium (the first run on a machine also builds
# SDL2 and SDL2_mixer for WebAssembly, once, into a cache outside the clone).
./tests/web/run.sh build/web_menu_frame
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DRW_SANITIZE=ON -DRW_BENCH=OFF
cmake --build build-asan -j"$jobs"
# The game under X is left out here by name (an anchored list, so that no test
# is dropped by a pattern unawares): a library the X path loads and unloads
# again leaks at exit, and LeakSanitizer can name it only "<unknown module>",
# which no suppression matches.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs" \
  -E "^(menu_e2e|menu_e2e_quick_clicks|dummy_start|focus_e2e|editor_e2e|window_e2e)$"
