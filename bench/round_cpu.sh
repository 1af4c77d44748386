#!/bin/bash
# The processor time of the real game in a round on a virtual X server of its
# own: the round started from the menu on built-in level LEVEL, then 10 s
# paused (or, with "go", running at the default speed).
# Usage: bench/round_cpu.sh GAME LEVEL [go]   (prints ticks of processor time)
set -u
game=$1; lvl=$2; go=${3:-}
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xpid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=:$(head -n1 "$work/display")
HOME=$work XDG_CONFIG_HOME=$work/c XDG_DATA_HOME=$work/d SDL_AUDIODRIVER=dummy $game --window --level @$lvl >/dev/null 2>&1 &
gpid=$!
sleep 3
xdotool mousemove 200 385 click 1
sleep 3
xdotool mousemove 630 470
[ -n "$go" ] && xdotool key Pause
sleep 1
t0=$(awk '{print $14+$15}' /proc/$gpid/stat)
sleep 10
t1=$(awk '{print $14+$15}' /proc/$gpid/stat)
echo "level $lvl ${go:-paused}: $(( (t1 - t0) )) ticks of $(getconf CLK_TCK)/s in 10 s"
kill $gpid; sleep 0.3; kill $xpid
rm -rf "$work"
