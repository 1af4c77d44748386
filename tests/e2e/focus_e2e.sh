#!/bin/bash
# End to end: the real game in a window on a virtual X server. A running round
# pauses when another window takes the focus, stays paused when the focus
# comes back, and goes on only after Pause.
# Usage: focus_e2e.sh PATH/TO/rauchweg     (exit 77: skipped, no Xvfb)
set -u
game=${1:?usage: focus_e2e.sh PATH/TO/rauchweg}
. "$(dirname "$0")/kit.sh"
e2e_begin xdotool import convert compare xclock
# Too small for a window of double size: the game's window is 640 x 480.
e2e_xvfb 800x600
e2e_game --window

wid=""
for _ in $(seq 100); do
    wid=$(xdotool search --name '^Rauchweg$' 2>/dev/null | head -1)
    [ -n "$wid" ] && break
    sleep 0.1
done
[ -n "$wid" ] || fail "no game window"
eval "$(xdotool getwindowgeometry --shell "$wid")"   # X, Y, WIDTH, HEIGHT
[ "$WIDTH" -eq 640 ] && [ "$HEIGHT" -eq 480 ] || fail "window is ${WIDTH}x$HEIGHT"
area="600x400+$((X + 20))+$((Y + 40))"   # the map, under the heads-up display
inmap() { changed "$1" "$2" "$area"; }

xdotool windowfocus --sync "$wid" 2>/dev/null
e2e_menu 600 "$X" "$Y"
xdotool mousemove --window "$wid" 210 386 click 1   # START
# The round waits once its slide-in has ended and the map stands still (a Pause
# pressed during the slide-in is forgotten).
rested=""
for _ in $(seq 100); do
    sleep 0.3
    shot slide
    if [ "$(inmap menu slide)" -gt 1000 ] 2>/dev/null; then
        sleep 0.3
        shot waiting
        [ "$(inmap slide waiting)" = 0 ] && rested=1 && break
    fi
done
[ -n "$rested" ] || fail "the round did not come to rest after START"
xdotool mousemove --window "$wid" 630 470           # the pointer off the map
xdotool key Pause
sleep 0.3
shot run1
sleep 1.5
shot run2
n=$(inmap run1 run2)
[ "${n:-0}" -gt 100 ] 2>/dev/null || fail "the round does not run after Pause ($n pixels changed)"

xclock -geometry 70x50+0+0 >/dev/null 2>&1 &
e2e_pids+=($!)
cwid=""
for _ in $(seq 50); do
    cwid=$(xdotool search --class xclock 2>/dev/null | head -1)
    [ -n "$cwid" ] && break
    sleep 0.1
done
[ -n "$cwid" ] || fail "no second window"
xdotool windowfocus --sync "$cwid" || fail "cannot focus the second window"
# A running round changes its map with every step (five a second); a busy
# machine may take a moment to hear of the focus, but then it must stand.
for _ in $(seq 20); do
    shot away0
    sleep 0.5
    shot away1
    [ "$(inmap away0 away1)" = 0 ] && break
done
sleep 1.5
shot away2
n=$(inmap away1 away2)
[ "${n:-1}" -eq 0 ] 2>/dev/null || fail "the round runs on without the focus ($n pixels changed)"

xdotool windowfocus --sync "$wid"
sleep 1.5
shot back
n=$(inmap away2 back)
[ "${n:-1}" -eq 0 ] 2>/dev/null || fail "the round went on when the focus came back ($n pixels changed)"

xdotool key Pause
sleep 1.5
shot resumed
n=$(inmap back resumed)
[ "${n:-0}" -gt 100 ] 2>/dev/null || fail "Pause did not resume the round ($n pixels changed)"

xdotool key Escape
sleep 1
xdotool key Escape
e2e_ends Escape 50
echo "focus_e2e: ok"
