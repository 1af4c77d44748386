#!/bin/bash
# What the game costs while nothing happens, as ratios against the least an
# SDL2 program does to show a still picture (bench/still/still_picture.cpp),
# both on one virtual X server within the same minute or two:
#   - launch to first picture: median of RUNS starts each, in turns;
#   - the idle menu's processor time over SECONDS (and the X server's), against
#     the still picture presented at the display's rate; once more with the
#     game's music and effects switched off;
#   - peak memory (VmHWM) after that, and whether an OpenGL library is mapped
#     into the process.
# Usage: bench/idle_cost.sh [BUILD] [RUNS] [SECONDS]   (default: build-perf, 9, 30)
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-perf}
runs=${2:-9}
secs=${3:-30}
game=$build/rauchweg
still=$build/still_picture
for f in "$game" "$still"; do [ -x "$f" ] || { echo "no program at $f" >&2; exit 2; }; done
for tool in Xvfb xdotool python3; do command -v $tool >/dev/null || { echo "$tool is missing" >&2; exit 2; }; done
. "$here/bench/xgame.sh"

start_x
mkdir -p "$work/home" "$work/config" "$work/data/rauchweg/levels"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=dummy
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
gl_libs() { grep -E -o '/[^ ]*(libGL|libEGL|libGLX|libgbm|_dri\.so|libLLVM)[^ /]*$' /proc/$1/maps | sort -u | xargs -r -n1 basename | tr '\n' ' '; }
# As cpu_percent, with the finer figure a long window gives; and the share of
# the process's main thread alone (the game's other threads mix its sound).
thread_ticks() {
    awk '{ sub(/^.*\) /, ""); print $12 + $13 }' /proc/$1/task/$1/stat
}
cpu_share() {
    local t0 t1 m0 m1 hz
    hz=$(getconf CLK_TCK)
    t0=$(cpu_ticks $1)
    m0=$(thread_ticks $1)
    sleep $2
    t1=$(cpu_ticks $1)
    m1=$(thread_ticks $1)
    awk -v a=$t0 -v b=$t1 -v c=$m0 -v d=$m1 -v s=$2 -v hz=$hz \
        'BEGIN { printf "%.2f %.2f", 100 * (b - a) / hz / s, 100 * (d - c) / hz / s }'
}
hwm_mb() { awk '/^VmHWM/ { printf "%.1f", $2 / 1024 }' /proc/$1/status; }

# A first start writes the settings, so every measured start finds the same files.
"$here/bench/first_picture.py" "$game" >/dev/null || die "the game showed nothing"
: >"$work/l-game"
: >"$work/l-still"
for _ in $(seq "$runs"); do
    "$here/bench/first_picture.py" "$still" >>"$work/l-still" || die "still_picture showed nothing"
    "$here/bench/first_picture.py" "$game" >>"$work/l-game" || die "the game showed nothing"
done
lg=$(median <"$work/l-game")
ls=$(median <"$work/l-still")
echo "launch to first picture: game $lg s, still picture $ls s: $(ratio "$lg" "$ls")x (medians of $runs)"

# One program left alone: its processor time and the X server's over $secs s,
# then its peak memory and the OpenGL libraries it has mapped.
idle() {
    "$@" >/dev/null 2>"$work/game.log" &
    gpid=$!
    sleep 6
    kill -0 $gpid 2>/dev/null || die "$1 ended"
    read -r g m x _ < <( (cpu_share $gpid "$secs" >"$work/g") & cpu_share $xpid "$secs" >"$work/x"; wait; echo "$(cat "$work/g") $(cat "$work/x")")
    echo "$g $x $m $(hwm_mb $gpid) $(gl_libs $gpid)"
    kill $gpid; wait $gpid 2>/dev/null; gpid=""
}
read -r sg sx _ sm sl < <(idle "$still")
read -r gg gx gt gm gl < <(idle "$game")
# The same menu with music and effects switched off (M and N): the mixer then
# has nothing to play, which leaves the picture's own cost.
ini=$(ls "$work/config/rauchweg/"*.ini | head -1)
printf '\n[Settings]\nMusic=off\nEffects=off\n' >>"$ini"
read -r qg qx qt _ _ < <(idle "$game")
echo "idle menu over $secs s: game ${gg}% of one core (Xvfb ${gx}%), still picture ${sg}% (Xvfb ${sx}%): $(ratio "$gg" "$sg")x; with the X server $(ratio "$(echo "$gg + $gx" | bc)" "$(echo "$sg + $sx" | bc)")x"
echo "  the game's main thread alone (the picture; the others mix its sound): ${gt}%: $(ratio "$gt" "$sg")x"
echo "idle menu, music and effects off: game ${qg}% (Xvfb ${qx}%): $(ratio "$qg" "$sg")x; its main thread ${qt}%: $(ratio "$qt" "$sg")x"
echo "peak memory: game $gm MB, still picture $sm MB"
echo "OpenGL libraries mapped: game ${gl:-none}, still picture ${sl:-none}${RAUCHWEG_RENDERER:+ (RAUCHWEG_RENDERER=$RAUCHWEG_RENDERER)}"
