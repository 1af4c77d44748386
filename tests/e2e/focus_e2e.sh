#!/bin/bash
# End to end: the real game in a window on a virtual X server. A running round
# pauses when another window takes the focus, stays paused when the focus
# comes back, and goes on only after Pause.
# Usage: focus_e2e.sh PATH/TO/rauchweg     (exit 77: skipped, no Xvfb)
set -u
game=${1:?usage: focus_e2e.sh PATH/TO/rauchweg}
if ! command -v Xvfb >/dev/null; then
    echo "Xvfb is not installed: skipped"
    exit 77
fi
for tool in xdotool import convert compare xclock; do
    command -v $tool >/dev/null || { echo "FAIL: $tool is missing"; exit 1; }
done

work=$(mktemp -d)
xpid="" gpid="" cpid=""
cleanup() {
    [ -n "${E2E_SHOTS:-}" ] && mkdir -p "$E2E_SHOTS" && cp "$work"/*.png "$E2E_SHOTS"/ 2>/dev/null
    [ -n "$gpid" ] && kill "$gpid" 2>/dev/null
    [ -n "$cpid" ] && kill "$cpid" 2>/dev/null
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    [ -f "$work/game.log" ] && sed 's/^/  game: /' "$work/game.log"
    exit 1
}

disp=""
for n in $(seq 161 230); do
    if [ ! -e /tmp/.X$n-lock ] && [ ! -e /tmp/.X11-unix/X$n ]; then disp=$n; break; fi
done
[ -n "$disp" ] || fail "no free X display"
# Too small for a window of double size: the game's window is 640 x 480.
Xvfb :$disp -screen 0 800x600x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xpid=$!
export DISPLAY=:$disp
for _ in $(seq 100); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.05
done
xdotool getdisplaygeometry >/dev/null 2>&1 || fail "Xvfb did not start"

mkdir -p "$work/home" "$work/config" "$work/data"
printf "leak:libdbus-1.so\nleak:libubsan.so\n" >"$work/lsan.supp"
HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
    SDL_AUDIODRIVER=dummy LSAN_OPTIONS="suppressions=$work/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
    "$game" --window >"$work/game.log" 2>&1 &
gpid=$!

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
shot() { import -window root "$work/$1.png" 2>/dev/null; }
changed() {
    convert "$work/$1.png" -crop "$area" +repage "$work/a.png"
    convert "$work/$2.png" -crop "$area" +repage "$work/b.png"
    compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 | cut -d' ' -f1
}
mean() { convert "$work/$1.png" -crop "$2" +repage -colorspace Gray -format '%[fx:mean]' info:; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

xdotool windowfocus --sync "$wid" 2>/dev/null
# The menu is up when its grey highscore box shows.
up=""
for _ in $(seq 150); do
    sleep 0.1
    kill -0 $gpid 2>/dev/null || fail "the game ended before the menu showed"
    shot menu || continue
    if above "$(mean menu 239x80+$((X + 400))+$((Y + 280)))" 0.2; then up=1; break; fi
done
[ -n "$up" ] || fail "no menu within 15 s"
sleep 0.5
xdotool mousemove --window "$wid" 210 386 click 1   # START
sleep 2
xdotool mousemove --window "$wid" 630 470           # the pointer off the map
xdotool key Pause
sleep 0.3
shot run1
sleep 1.5
shot run2
n=$(changed run1 run2)
[ "${n:-0}" -gt 100 ] 2>/dev/null || fail "the round does not run after Pause ($n pixels changed)"

xclock -geometry 70x50+0+0 >/dev/null 2>&1 &
cpid=$!
cwid=""
for _ in $(seq 50); do
    cwid=$(xdotool search --class xclock 2>/dev/null | head -1)
    [ -n "$cwid" ] && break
    sleep 0.1
done
[ -n "$cwid" ] || fail "no second window"
xdotool windowfocus --sync "$cwid" || fail "cannot focus the second window"
sleep 0.5
shot away1
sleep 1.5
shot away2
n=$(changed away1 away2)
[ "${n:-1}" -eq 0 ] 2>/dev/null || fail "the round runs on without the focus ($n pixels changed)"

xdotool windowfocus --sync "$wid"
sleep 1.5
shot back
n=$(changed away2 back)
[ "${n:-1}" -eq 0 ] 2>/dev/null || fail "the round went on when the focus came back ($n pixels changed)"

xdotool key Pause
sleep 1.5
shot resumed
n=$(changed back resumed)
[ "${n:-0}" -gt 100 ] 2>/dev/null || fail "Pause did not resume the round ($n pixels changed)"

xdotool key Escape
sleep 1
xdotool key Escape
status=""
for _ in $(seq 50); do
    if ! kill -0 $gpid 2>/dev/null; then wait $gpid; status=$?; break; fi
    sleep 0.1
done
[ -n "$status" ] || fail "the game still runs 5 s after Escape"
gpid=""
[ "$status" -eq 0 ] || fail "the game ended with status $status"
echo "focus_e2e: ok"
