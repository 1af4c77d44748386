#!/usr/bin/env bash
# Plays a built-in level in the real game as a player would, on a virtual X
# server of its own: goes to the level in the menu, lays the arrows of a moves
# file with mouse clicks (those of step 0 while the round still waits, a later
# one by pausing the round at its step), and keeps screenshots of the start,
# of the round going on and of its end.
#
# A later move needs the round's step, which the screen shows only as the
# points: the paused screen's points are compared with the pictures rwl png
# draws of the same round, and the round goes on until the step is reached.
#
# Usage: tools/playmoves.sh LEVEL MOVES OUTDIR [BUILD_DIR]   (LEVEL: 1, 2, ...)
# Writes OUTDIR/start.png, OUTDIR/during-N.png, OUTDIR/end.png and prints the
# steps at which each move was made; exit 1 when the menu does not come up,
# 2 without the game.
set -euo pipefail
level=${1:?usage: playmoves.sh LEVEL MOVES OUTDIR [BUILD_DIR]}
moves=${2:?usage: playmoves.sh LEVEL MOVES OUTDIR [BUILD_DIR]}
out=${3:?usage: playmoves.sh LEVEL MOVES OUTDIR [BUILD_DIR]}
build=${4:-build}
game=$build/rauchweg
rwl=$build/rwl
if [ ! -x "$game" ] || [ ! -x "$rwl" ]; then
    echo "no game or rwl in $build" >&2
    exit 2
fi
mkdir -p "$out"
work=$(mktemp -d)
xpid="" gpid=""
trap '[ -n "$gpid" ] && kill $gpid 2>/dev/null; [ -n "$xpid" ] && kill $xpid 2>/dev/null; rm -rf "$work"' EXIT

# The server picks a free display itself, so that parallel runs do not clash.
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xpid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
DISPLAY=:$(head -n1 "$work/display")
export DISPLAY
mkdir -p "$work/home" "$work/config" "$work/data"
HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data SDL_AUDIODRIVER=dummy \
    "$game" --window >"$work/game.log" 2>&1 &
gpid=$!

shot() { import -window root "$1" 2>/dev/null; }
# The menu is up when the highscore box is grey (the loading screen is black).
menu=0
for _ in $(seq 300); do
    sleep 0.1
    shot "$work/m.png" || continue
    m=$(convert "$work/m.png" -crop 239x80+400+280 +repage -colorspace Gray -format '%[fx:mean]' info:)
    if awk -v m="$m" 'BEGIN { exit !(m > 0.2) }'; then
        menu=1
        break
    fi
done
if [ "$menu" = 0 ]; then
    echo "no menu within 30 s" >&2
    exit 1
fi
sleep 0.5
# To the level: each Right, its slide cut short with Shift+Ctrl.
for _ in $(seq $((level - 1))); do
    xdotool key Right
    sleep 0.05
    xdotool keydown shift keydown ctrl keyup ctrl keyup shift
    sleep 0.05
done
sleep 1
xdotool mousemove 200 385 click 1 # START
sleep 2.5                         # the slide-in

click() { xdotool mousemove "$1" "$2"; sleep 0.15; xdotool click 1; sleep 0.25; }
# The arrow types sit in the top bar: up, right, down, left.
choose() { click $((32 + 96 * $1 + 40)) 16; }
cell() { click $((($1 - 1) * 32 + 16)) $((($2 - 1) * 32 + 16)); }
move() { # STEP lay COL ROW TYPE | STEP take COL ROW
    if [ "$2" = lay ]; then
        case $5 in o | 0) choose 0 ;; r | 1) choose 1 ;; u | 2) choose 2 ;; l | 3) choose 3 ;; esac
    fi
    cell "$3" "$4"
}
# The step a paused round stands at: its points against those rwl png draws
# after each step near the guess (the region of the points, bottom right). The
# digits' flames flicker while a round runs, so the nearest picture wins.
points() { convert "$1" -crop 170x30+470+450 +repage "$2"; }
stepnow() {
    shot "$work/now.png"
    points "$work/now.png" "$work/nowp.png"
    local s d best="?" least=""
    for s in $(seq $(($1 > 12 ? $1 - 12 : 1)) $(($1 + 12))); do
        [ -f "$work/p$s.png" ] || {
            "$rwl" png @"$level" --moves "$work/done.moves" --step "$s" -o "$work/r.png" >/dev/null 2>&1 || continue
            points "$work/r.png" "$work/p$s.png"
        }
        d=$(compare -metric AE -fuzz 25% "$work/nowp.png" "$work/p$s.png" null: 2>&1 | cut -d' ' -f1)
        if [ -z "$least" ] || [ "${d%.*}" -lt "$least" ]; then
            least=${d%.*}
            best=$s
        fi
    done
    echo "$best"
}

echo "# moves made so far" >"$work/done.moves"
grep -v '^#' "$moves" | grep . >"$work/todo" || true
period=0.21 # a step of 200 ms and the frame it waits for
running=0 step=0 shots=0
while read -r s verb c r t; do
    if [ "$s" -gt 0 ]; then
        [ "$running" = 1 ] || { xdotool key Pause; running=1; }
        # Run to a little before the step, then creep up on it.
        sleep "$(awk -v a="$s" -v b="$step" -v p="$period" 'BEGIN { d = (a - b - 3) * p; print (d > 0 ? d : 0) }')"
        for _ in $(seq 20); do
            xdotool key Pause
            sleep 0.3
            now=$(stepnow "$s")
            [ "$now" = "?" ] && { echo "step unknown near $s" >&2; break; }
            step=$now
            [ "$step" -ge "$s" ] && break
            xdotool key Pause
            sleep "$(awk -v a="$s" -v b="$step" -v p="$period" 'BEGIN { print (a - b) * p * 0.6 }')"
        done
        running=0
        shot "$out/during-$((++shots)).png"
    fi
    move "$s" "$verb" "$c" "$r" "$t"
    echo "$s $verb $c $r $t" >>"$work/done.moves"
    rm -f "$work"/p*.png
    echo "planned step $s, made at step $step: $verb $c $r $t"
    [ "$s" -gt 0 ] || shot "$out/start.png"
done <"$work/todo"
[ -f "$out/start.png" ] || shot "$out/start.png"
xdotool mousemove 630 470
[ "$running" = 1 ] || xdotool key Pause
# Pictures while it runs: a few on the way, one just before the round's last
# step as rwl play counts it, and the screen that follows it.
total=$("$rwl" play @"$level" --moves "$moves" | sed -n 's/.*"steps": \([0-9]*\).*/\1/p')
left=$((total - step))
for _ in 1 2 3; do
    sleep "$(awk -v n="$left" -v p="$period" 'BEGIN { print n * p / 4 }')"
    shot "$out/during-$((++shots)).png"
done
sleep "$(awk -v n="$left" -v p="$period" 'BEGIN { d = n * p / 4 - 0.6; print (d > 0 ? d : 0) }')"
shot "$out/last.png"
sleep 4
shot "$out/end.png"
echo "round of $total steps; screenshots in $out"
