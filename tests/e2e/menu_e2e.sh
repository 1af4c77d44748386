#!/bin/bash
# End to end: the real game on a virtual X server. It must reach the menu with
# the level in the preview and its title drawn, show level 2 after Right, and
# end with status 0 soon after Escape.
# Usage: menu_e2e.sh PATH/TO/rauchweg     (exit 77: skipped, no Xvfb)
set -u
game=${1:?usage: menu_e2e.sh PATH/TO/rauchweg}

if ! command -v Xvfb >/dev/null; then
    echo "Xvfb is not installed: skipped"
    exit 77
fi
for tool in xdotool import convert compare; do
    command -v $tool >/dev/null || { echo "FAIL: $tool is missing"; exit 1; }
done

work=$(mktemp -d)
xpid=""
gpid=""
cleanup() {
    # E2E_SHOTS=folder keeps the screenshots for a look.
    [ -n "${E2E_SHOTS:-}" ] && mkdir -p "$E2E_SHOTS" && cp "$work"/*.png "$E2E_SHOTS"/ 2>/dev/null
    [ -n "$gpid" ] && kill "$gpid" 2>/dev/null
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    [ -f "$work/game.log" ] && sed 's/^/  game: /' "$work/game.log"
    exit 1
}

# A display nobody uses.
disp=""
for n in $(seq 91 160); do
    if [ ! -e /tmp/.X$n-lock ] && [ ! -e /tmp/.X11-unix/X$n ]; then disp=$n; break; fi
done
[ -n "$disp" ] || fail "no free X display"
Xvfb :$disp -screen 0 640x480x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xpid=$!
export DISPLAY=:$disp
for _ in $(seq 100); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.05
done
xdotool getdisplaygeometry >/dev/null 2>&1 || fail "Xvfb did not start: $(cat "$work/xvfb.log")"

shot() { import -window root "$work/$1.png" 2>/dev/null; }
# Mean brightness 0..1 of a region WxH+X+Y of a screenshot.
mean() { convert "$work/$1.png" -crop "$2" +repage -colorspace Gray -format '%[fx:mean]' info:; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
# Pixels that differ in a region between two screenshots.
changed() {
    convert "$work/$1.png" -crop "$3" +repage "$work/a.png"
    convert "$work/$2.png" -crop "$3" +repage "$work/b.png"
    compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 | cut -d' ' -f1
}

mkdir -p "$work/home" "$work/config" "$work/data"
# In a sanitizer build, the system's D-Bus library (opened by SDL) leaves a few
# allocations behind at exit (some seen only through the sanitizer runtime
# itself); they are not ours to find.
printf "leak:libdbus-1.so\nleak:libubsan.so\n" >"$work/lsan.supp"
HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
    SDL_AUDIODRIVER=dummy LSAN_OPTIONS="suppressions=$work/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
    "$game" >"$work/game.log" 2>&1 &
gpid=$!

# The menu is up when the highscore box below the loading text is grey and the
# preview above it shows the level (the loading screen is black there).
up=""
for _ in $(seq 600); do
    sleep 0.1
    kill -0 $gpid 2>/dev/null || fail "the game ended before the menu showed"
    shot menu || continue
    if above "$(mean menu 239x80+400+280)" 0.2 && above "$(mean menu 320x80+50+140)" 0.05; then
        up=1
        break
    fi
done
[ -n "$up" ] || fail "no menu within 60 s"
sleep 0.5
shot menu

# The preview holds a level picture: not one flat colour.
sd=$(convert "$work/menu.png" -crop 320x200+50+140 +repage -colorspace Gray -format '%[fx:standard_deviation]' info:)
above "$sd" 0.02 || fail "the preview box is flat (deviation $sd)"
# The title is drawn: its band holds the black letters of the plain font, which
# the map rows under it do not have as many of.
dark() { convert "$work/$1.png" -crop "$2" +repage -colorspace Gray -threshold 4% -negate -format '%[fx:mean]' info:; }
title=$(dark menu 320x16+50+120)
under=$(dark menu 320x16+50+200)
above "$title" "$under" || fail "no title text in the preview (dark share $title vs $under)"

xdotool key Right
sleep 1.5
shot level2
n=$(changed menu level2 320x16+50+120)
[ "${n:-0}" -gt 50 ] 2>/dev/null || fail "the title did not change after Right ($n pixels)"
n=$(changed menu level2 320x16+50+344)
[ "${n:-0}" -gt 20 ] 2>/dev/null || fail "the level counter did not change after Right ($n pixels)"

xdotool key Escape
status=""
for _ in $(seq 50); do
    if ! kill -0 $gpid 2>/dev/null; then
        wait $gpid
        status=$?
        break
    fi
    sleep 0.1
done
[ -n "$status" ] || fail "the game still runs 5 s after Escape"
gpid=""
[ "$status" -eq 0 ] || fail "the game ended with status $status"
echo "menu_e2e: ok"
