#!/bin/bash
# What the idle menu costs: the game on a virtual X server, left alone in the
# menu (the flame letters animate), its processor time and the X server's over
# 10 seconds; then the same in a round that waits to be started (START
# clicked, as bench/web_cpu.js does in the browser).
# Usage: bench/menu_cpu.sh [GAME]   (default: build-perf/rauchweg)
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-$here/build-perf/rauchweg}
[ -x "$game" ] || { echo "no game at $game" >&2; exit 2; }
for tool in Xvfb xdotool; do command -v $tool >/dev/null || { echo "$tool is missing" >&2; exit 2; }; done
. "$here/bench/xgame.sh"

start_x
start_game "$game"
sleep 6  # the loading texts, then the menu
kill -0 $gpid 2>/dev/null || die "the game ended before the menu"
read -r g x < <( (cpu_percent $gpid 10 >"$work/g") & cpu_percent $xpid 10 >"$work/x"; wait; echo "$(cat "$work/g") $(cat "$work/x")")
echo "idle menu over 10 s: game ${g}% of one core, Xvfb ${x}%${RAUCHWEG_RENDERER:+ (RAUCHWEG_RENDERER=$RAUCHWEG_RENDERER)}"
xdotool mousemove 210 386 click 1
sleep 4
kill -0 $gpid 2>/dev/null || die "the game ended in the round"
read -r g x < <( (cpu_percent $gpid 10 >"$work/g") & cpu_percent $xpid 10 >"$work/x"; wait; echo "$(cat "$work/g") $(cat "$work/x")")
echo "paused round over 10 s: game ${g}% of one core, Xvfb ${x}%"
