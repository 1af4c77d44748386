#!/bin/bash
# How long the real game takes from its start to its menu, with a fresh
# settings folder and with a settings file that holds 40,000 other levels'
# highscore tables besides level 1's (about 15 MB). The menu counts as
# reached when the highscore box shows level 1's table; the screen is looked
# at about every 30 ms. Prints the median of RUNS runs of each, alternating.
# Usage: bench/menu_start.sh [GAME] [RUNS]   (default: build-perf/rauchweg, 7)
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-$here/build-perf/rauchweg}
runs=${2:-7}
[ -x "$game" ] || { echo "no game at $game" >&2; exit 2; }
for tool in Xvfb xdotool import python3; do
    command -v $tool >/dev/null || { echo "$tool is missing" >&2; exit 2; }
done
. "$here/bench/xgame.sh"

region=230x130+405+205  # ranks 3..9 of the highscore box, drawn from the loaded table
shot() { import -window root -crop $region rgb:- 2>/dev/null | md5sum | cut -d' ' -f1; }
now() { date +%s.%N; }

start_x
# A first start makes level 1's table and shows what the menu looks like.
start_game "$game"
sleep 8
ref=$(shot)
kill $gpid; wait $gpid 2>/dev/null; gpid=""
[ -f "$work/config/rauchweg/Rauchweg.ini" ] || die "the first start wrote no table"
mkdir -p "$work/fresh" "$work/big/rauchweg"
cp "$work/config/rauchweg/Rauchweg.ini" "$work/big/rauchweg/"
# 40,000 custom levels' tables, four ranks of each played, escaped as the
# game writes them (their checks are never looked at: only level 1 is loaded).
python3 - "$work/big/rauchweg/Rauchweg.ini" <<'PY'
import random, sys
random.seed(16)
def esc(b):
    return ''.join('\\x%02X' % c if c < 0x20 or c >= 0x7F or c == 0x5C or
                   (c == 0x20 and (i == 0 or i == len(b) - 1)) else chr(c)
                   for i, c in enumerate(b))
with open(sys.argv[1], 'a', encoding='latin-1') as f:
    for n in range(40000):
        f.write('\n[' + esc(('Eigener Level %d' % n).ljust(20).encode()) + ']\n')
        for r in range(1, 11):
            p = random.randint(0, 2000) if r <= 4 else 0
            name = (random.choice(['Anna', 'Bert', 'Kim', 'Lisa']) if r <= 4 else '- - - - -')
            rec = bytes([p // 255 + 1, p % 255 + 1]) + name.ljust(15).encode() + \
                  bytes([random.randrange(256), random.randrange(256)])
            f.write('Rank%d=%s\n' % (r, esc(rec)))
PY
echo "settings file with 40,000 tables: $(stat -c %s "$work/big/rauchweg/Rauchweg.ini") bytes" >&2

# One start with the given settings folder: seconds until the menu shows.
run() {
    rm -rf "$work/config"
    cp -r "$1" "$work/config"
    local t0 t1
    t0=$(now)
    start_game "$game"
    until [ "$(shot)" = "$ref" ]; do
        kill -0 $gpid 2>/dev/null || die "the game ended before its menu"
        [ "$(echo "$(now) - $t0 > 60" | bc)" = 1 ] && die "no menu after 60 s"
    done
    t1=$(now)
    kill $gpid; wait $gpid 2>/dev/null; gpid=""
    grep -q damaged "$work/game.log" && die "the settings file was taken for damaged"
    echo "$t1 - $t0" | bc
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: >"$work/t-fresh"
: >"$work/t-big"
for _ in $(seq "$runs"); do
    run "$work/fresh" >>"$work/t-fresh"
    run "$work/big" >>"$work/t-big"
done
echo "fresh start to the menu: median $(median <"$work/t-fresh") s of $runs ($(tr '\n' ' ' <"$work/t-fresh"))"
echo "with 40,000 tables:      median $(median <"$work/t-big") s of $runs ($(tr '\n' ' ' <"$work/t-big"))"
