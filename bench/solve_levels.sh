#!/bin/bash
# rwl solve on every built-in level with its default time: whether it wins,
# the time to its first win, the best score against the stored solution's,
# and the rounds it played a second. The load average is printed with every
# level: the machine is shared.
# Usage: bench/solve_levels.sh [PATH/TO/rwl] [SECONDS]
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
rwl=${1:-build/rwl}
seconds=${2:-60}
printf "| Level | Result | First win | Score | Stored | Moves | Rounds/s | Load |\n|---|---|---|---|---|---|---|---|\n"
for n in $(seq 1 36); do
    line=$("$rwl" solve "@$n" --seconds "$seconds" 2>&1 >/dev/null | tail -1)
    load=$(cut -d' ' -f1 /proc/loadavg)
    stored=$(head -1 "$here/assets/solutions/$(printf %02d "$n").moves" | sed -n 's/.*score \([0-9]*\).*/\1/p')
    # rwl solve: @N: won after T s, R rounds (X rounds/s, N threads); first win after F s; score S, M moves, K steps
    won=$(echo "$line" | grep -c ": won after")
    rate=$(echo "$line" | sed -n 's/.*(\([0-9]*\) rounds\/s.*/\1/p')
    if [ "$won" -eq 1 ]; then
        first=$(echo "$line" | sed -n 's/.*first win after \([0-9.e-]*\) s.*/\1/p')
        score=$(echo "$line" | sed -n 's/.*score \([0-9]*\),.*/\1/p')
        moves=$(echo "$line" | sed -n 's/.*, \([0-9]*\) moves.*/\1/p')
        printf "| %d | won | %.1f s | %s | %s | %s | %s | %s |\n" "$n" "$first" "$score" "$stored" "$moves" "$rate" "$load"
    else
        printf "| %d | no win | — | — | %s | — | %s | %s |\n" "$n" "$stored" "$rate" "$load"
    fi
done
