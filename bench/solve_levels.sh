#!/bin/bash
# rwl solve on every built-in level with its default time: whether it wins,
# the time to its first win, and the rounds it played a second.
# Usage: bench/solve_levels.sh [PATH/TO/rwl] [SECONDS]
set -u
rwl=${1:-build/rwl}
seconds=${2:-60}
printf "| Level | Result | First win | Search | Rounds/s | Score | Moves |\n|---|---|---|---|---|---|---|\n"
for n in $(seq 1 18); do
    line=$("$rwl" solve "@$n" --seconds "$seconds" 2>&1 >/dev/null | tail -1)
    # rwl solve: @N: won after T s, R rounds (X rounds/s); first win after F s; score S, M moves, K steps
    won=$(echo "$line" | grep -c ": won after")
    total=$(echo "$line" | sed -n 's/.* after \([0-9.]*\) s, .*/\1/p' | head -1)
    rate=$(echo "$line" | sed -n 's/.*(\([0-9]*\) rounds\/s.*/\1/p')
    if [ "$won" -eq 1 ]; then
        first=$(echo "$line" | sed -n 's/.*first win after \([0-9.]*\) s.*/\1/p')
        score=$(echo "$line" | sed -n 's/.*score \([0-9]*\),.*/\1/p')
        moves=$(echo "$line" | sed -n 's/.*, \([0-9]*\) moves.*/\1/p')
        printf "| %d | won | %.1f s | %.0f s | %s | %s | %s |\n" "$n" "$first" "$total" "$rate" "$score" "$moves"
    else
        printf "| %d | no win | — | %.0f s | %s | — | — |\n" "$n" "$total" "$rate"
    fi
done
