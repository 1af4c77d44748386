#!/usr/bin/env bash
# Makes the screenshots of the AppStream metadata from the real game on a
# virtual X server at 1280 x 960 (the picture at double size): the menu on
# level 10, and a round of level 10 with arrows laid and the fire burning.
# Usage: tools/screenshots.sh [BUILD_DIR]   (default build/; writes assets/desktop/screenshots/)
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build}/rauchweg
out=assets/desktop/screenshots
[ -x "$game" ] || { echo "no game at $game" >&2; exit 2; }
work=$(mktemp -d)
xpid="" gpid=""
trap '[ -n "$gpid" ] && kill $gpid 2>/dev/null; [ -n "$xpid" ] && kill $xpid 2>/dev/null; rm -rf "$work"' EXIT
disp=""
for n in $(seq 231 299); do
    if [ ! -e /tmp/.X$n-lock ] && [ ! -e /tmp/.X11-unix/X$n ]; then disp=$n; break; fi
done
Xvfb :$disp -screen 0 1280x960x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
export DISPLAY=:$disp
sleep 1
mkdir -p "$work/config" "$work/data" "$out"
HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data SDL_AUDIODRIVER=dummy \
    "$game" --fullscreen >"$work/game.log" 2>&1 &
gpid=$!
sleep 5
# Picture coordinates to the screen's: the picture is shown at double size.
at() { xdotool mousemove $(($1 * 2)) $(($2 * 2)); }
click() { at "$1" "$2"; sleep 0.2; xdotool mousedown 1; sleep 0.2; xdotool mouseup 1; sleep 0.4; }
cell() { click $((($1 - 1) * 32 + 16)) $((($2 - 1) * 32 + 16)); }
# The right button turns the arrow type on: up, right, down, left, up ...
next_type() { xdotool mousedown 3; sleep 0.2; xdotool mouseup 3; sleep 0.4; }
at 620 470
# A transition takes 79 frames; a Right during one is not taken (and at
# this size under Xvfb a frame can take far longer than its 17 ms).
for _ in $(seq 9); do xdotool key Right; sleep 4; done
sleep 1
import -window root "$out/menu.png"
click 210 386   # START
sleep 2
next_type; cell 2 12
next_type; next_type; cell 16 13; cell 9 9; cell 11 12
next_type; cell 14 4; cell 5 10; cell 11 6; cell 9 12
at 296 240
xdotool key Pause
sleep 3.2
import -window root "$out/round.png"
xdotool key Escape; sleep 1; xdotool key Escape
wait $gpid || true
gpid=""
identify "$out"/*.png
