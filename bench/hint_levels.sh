#!/bin/bash
# rwl hint from the start of every built-in level (no moves made, step 0), as
# the in-game hint asks: the time to its first answer and the score of that win.
# The load average is printed with every level: the machine is shared.
# Usage: bench/hint_levels.sh [PATH/TO/rwl] [SECONDS]
set -u
rwl=${1:-build/rwl}
seconds=${2:-60}
none=$(mktemp)
trap 'rm -f "$none"' EXIT
printf "| Level | Answer | Time | Score | Load |\n|---|---|---|---|---|\n"
# Every built-in level: @N until rwl knows no level N.
for ((n = 1; ; ++n)); do
    "$rwl" cat "@$n" >/dev/null 2>&1 || break
    line=$("$rwl" hint "@$n" --moves "$none" --step 0 --seconds "$seconds" 2>&1 >/dev/null | tail -1)
    load=$(cut -d' ' -f1 /proc/loadavg)
    # rwl hint: won after T s, R rounds on N threads; score S, M moves from step 0
    if echo "$line" | grep -q ": won after"; then
        t=$(echo "$line" | sed -n 's/.*won after \([0-9.e-]*\) s.*/\1/p')
        score=$(echo "$line" | sed -n 's/.*score \([0-9]*\),.*/\1/p')
        printf "| %d | won | %.1f s | %s | %s |\n" "$n" "$t" "$score" "$load"
    else
        printf "| %d | none | > %s s | — | %s |\n" "$n" "$seconds" "$load"
    fi
done
