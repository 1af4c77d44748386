#!/bin/bash
# Step timing of the real game on a virtual X server: a build that logs every
# step (RW_STEPLOG), a custom level that walks for a long time (51 students in
# the level 6 classroom, nothing that can end the round), started from the
# menu like a player would. Measures at the default speed the median time
# between steps and the processor time over 20 s, then, with Right held to the
# fastest speed, the steps per second over 5 s.
# Usage: bench/game_steps.sh [BUILD_DIR]   (default: build-perf-steplog)
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-perf-steplog}
for tool in Xvfb xdotool python3; do command -v $tool >/dev/null || { echo "$tool is missing" >&2; exit 2; }; done
{ cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DRW_STEPLOG=ON -DBUILD_TESTING=OFF \
    -DRW_BENCH=OFF && cmake --build "$build" -j8 --target rauchweg rwl; } >/tmp/game_steps_build.$$.log 2>&1 ||
    { cat /tmp/game_steps_build.$$.log >&2; rm -f /tmp/game_steps_build.$$.log; exit 2; }
rm -f /tmp/game_steps_build.$$.log
. "$here/bench/xgame.sh"

mkdir -p "$work/data/rauchweg/levels"
"$build/rwl" build "$here/bench/classroom.txt" -o "$work/data/rauchweg/levels/lange.rwl" >/dev/null ||
    die "rwl build failed"

start_x
start_game "$build/rauchweg"
sleep 6  # the loading texts, then the menu
# The custom level follows the 36 built-in ones; each press waits out the transition.
for _ in $(seq 36); do
    xdotool key Right
    sleep 0.8
done
xdotool mousemove 200 385 click 1
sleep 2  # the slide-in
xdotool key Pause
sleep 2
steps() { grep -c '^step ' "$work/game.log"; }
kill -0 $gpid 2>/dev/null || die "the game ended"
[ "$(steps)" -gt 0 ] || die "no steps: is the round running?"

n0=$(steps)
cpu=$(cpu_percent $gpid 20)
n1=$(steps)
xdotool keydown Right
sleep 3
xdotool keyup Right
sleep 0.5
n2=$(steps)
fastcpu=$(cpu_percent $gpid 5)
n3=$(steps)
xdotool key Escape
sleep 1
xdotool key Escape
for _ in $(seq 50); do kill -0 $gpid 2>/dev/null || break; sleep 0.1; done

python3 - "$work/game.log" $n0 $n1 $n2 $n3 "$cpu" "$fastcpu" <<'PY'
import statistics, sys
log, n0, n1, n2, n3, cpu, fastcpu = sys.argv[1], *map(int, sys.argv[2:6]), *sys.argv[6:8]
ticks = [int(l.split()[3]) for l in open(log) if l.startswith("step ")]
slow = ticks[n0:n1]
gaps = [b - a for a, b in zip(slow, slow[1:])]
fast = ticks[n2:n3]
print(f"default speed: {len(slow)} steps in 20 s, median gap {statistics.median(gaps)} ms "
      f"(min {min(gaps)}, max {max(gaps)}), game {cpu}% of one core")
span = (fast[-1] - fast[0]) / 1000
print(f"fastest speed: {len(fast) - 1} steps in {span:.2f} s of ticks, "
      f"{(len(fast) - 1) / span:.0f} steps/s, game {fastcpu}% of one core")
PY
