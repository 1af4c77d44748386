#!/bin/bash
# End to end: the window at any size. Dragged to several sizes, the picture is
# scaled by the largest whole step that fits and centred on black; a click on a
# cell at double size lays the arrow on that cell; the size is there again at
# the next start; the window's class is the desktop file's id; a handheld's
# 1280 x 800 full screen at scale 1 on black or, chosen, fitted smoothly.
# Usage: window_e2e.sh PATH/TO/rauchweg     (exit 77: skipped, no Xvfb)
set -u
game=${1:?usage: window_e2e.sh PATH/TO/rauchweg}

. "$(dirname "$0")/kit.sh"
e2e_begin xdotool import convert compare xprop
e2e_xvfb 1600x1200
# The game's window, waited for: $wid.
window() {
    wid=""
    for _ in $(seq 100); do
        wid=$(xdotool search --name '^Rauchweg$' 2>/dev/null | head -n1)
        [ -n "$wid" ] && return 0
        sleep 0.1
    done
    fail "no window named Rauchweg ($1)"
}
e2e_game --window
window "at the first start"
class=$(xprop -id "$wid" WM_CLASS)
case "$class" in *'"de.rauchweg.rauchweg"'*) ;; *) fail "window class: $class" ;; esac
xdotool windowmove "$wid" 0 0
e2e_menu 600

# Where the picture lands in a window of W x H: a whole step of scale, centred.
place() {
    local w=$1 h=$2 s
    s=$((w / 640 < h / 480 ? w / 640 : h / 480))
    echo "$s $(((w - 640 * s) / 2)) $(((h - 480 * s) / 2))"
}
for size in 1000x700 1400x1000 700x500 1300x980; do
    w=${size%x*} h=${size#*x}
    xdotool windowsize "$wid" "$w" "$h"
    read -r s ox oy <<<"$(place "$w" "$h")"
    ok=""
    for _ in $(seq 50); do
        sleep 0.2
        shot "at$size"
        # The picture's flame title in its top third, black round it.
        inside=$(mean "at$size" "$((600 * s))x$((60 * s))+$((ox + 20 * s))+$((oy + 20 * s))")
        if above "$inside" 0.05; then
            if [ "$ox" -gt 2 ]; then
                left=$(mean "at$size" "$((ox - 2))x$((h - 20))+0+10")
                above "$left" 0.01 && continue
            fi
            if [ "$oy" -gt 2 ]; then
                top=$(mean "at$size" "$((w - 20))x$((oy - 2))+10+0")
                above "$top" 0.01 && continue
            fi
            # The picture's right edge is where a whole step puts it.
            edge=$(mean "at$size" "4x$((100 * s))+$((ox + 640 * s + 1))+$((oy + 100 * s))")
            [ "$((ox + 640 * s + 5))" -le "$w" ] && above "$edge" 0.01 && continue
            ok=1
            break
        fi
    done
    [ -n "$ok" ] || fail "at $size: not a picture of scale $s at ($ox, $oy) on black"
done

# At 1400 x 1000 (scale 2 at 60, 20): START, then a click on column 10, row 8.
xdotool windowsize "$wid" 1400 1000
sleep 1
shot menu2
xdotool mousemove $((60 + 2 * 210)) $((20 + 2 * 386)) click 1
# The round is up when the top bar has replaced the menu's flames there.
for _ in $(seq 100); do
    sleep 0.2
    shot round
    n=$(changed menu2 round 1280x64+60+20)
    [ "${n:-0}" -gt 20000 ] 2>/dev/null && break
done
sleep 1
cx=$((60 + 2 * 9 * 32)) cy=$((20 + 2 * 7 * 32))
xdotool mousemove $((cx + 40)) $((cy + 300))
sleep 0.5
shot before
xdotool mousemove $((cx + 32)) $((cy + 32)) click 1
sleep 0.2
xdotool mousemove $((cx + 40)) $((cy + 300))
n=0
for _ in $(seq 50); do
    sleep 0.2
    shot after
    n=$(changed before after 64x64+$cx+$cy)
    [ "${n:-0}" -gt 300 ] 2>/dev/null && break
done
[ "${n:-0}" -gt 300 ] 2>/dev/null || fail "the click on (10, 8) laid nothing there ($n pixels)"
m=$(changed before after 64x64+$((cx + 64))+$cy)
[ "${m:-0}" -lt 50 ] 2>/dev/null || fail "the cell beside (10, 8) changed too ($m pixels)"

# Left, and quit: the next start has the window of 1000 x 700 again.
xdotool windowsize "$wid" 1000 700
sleep 1
xdotool key Escape
sleep 1.5
xdotool key Escape
e2e_ends "Escape" 150
e2e_game --window
window "at the second start"
xdotool windowmove "$wid" 0 0
# At 1000 x 700 the picture stands at scale 1, at (180, 110).
e2e_menu 600 180 110
geo=$(xdotool getwindowgeometry "$wid" | grep Geometry)
case "$geo" in *1000x700*) ;; *) fail "the second start's window: $geo" ;; esac
xdotool key Escape
e2e_ends "Escape" 100

# A handheld's screen of 1280 x 800, full screen: by default scale 1 with a
# black border round the picture (at 320, 160); with Scaling=smooth fitted to
# the height, 5/3 (1067 x 800 from x 107). In both a click lands on its cell.
kill "$xpid" 2>/dev/null
wait "$xpid" 2>/dev/null
xpid=""
e2e_xvfb 1280x800
settings="$work/config/rauchweg/KRM2003.ini"
for mode in whole smooth; do
    if [ "$mode" = smooth ]; then
        num=5 den=3 ox=107 oy=0
        if grep -q '^\[Settings\]' "$settings" 2>/dev/null; then
            sed -i '/^\[Settings\]/a Scaling=smooth' "$settings"
        else
            printf '[Settings]\nScaling=smooth\n' >>"$settings"
        fi
    else
        num=1 den=1 ox=320 oy=160
    fi
    # A point and a size of the picture on the screen.
    sx() { echo $((ox + $1 * num / den)); }
    sy() { echo $((oy + $1 * num / den)); }
    sz() { echo $(($1 * num / den)); }
    e2e_game --fullscreen
    ok=""
    for _ in $(seq 100); do
        sleep 0.2
        shot "handheld-$mode-menu"
        # The grey highscore box and the level's preview, where this scale puts them.
        if above "$(mean "handheld-$mode-menu" "$(sz 239)x$(sz 80)+$(sx 400)+$(sy 280)")" 0.2 &&
            above "$(mean "handheld-$mode-menu" "$(sz 320)x$(sz 80)+$(sx 50)+$(sy 140)")" 0.05; then
            ok=1
            break
        fi
    done
    [ -n "$ok" ] || fail "$mode at 1280x800: no menu at scale $num/$den from ($ox, $oy)"
    sleep 0.5
    shot "handheld-$mode-menu"
    geo=$(xdotool getdisplaygeometry)
    [ "$geo" = "1280 800" ] || fail "the screen is $geo"
    # Black beside the picture (and above and below it at scale 1).
    left=$(mean "handheld-$mode-menu" "$((ox - 4))x780+0+10")
    above "$left" 0.01 && fail "$mode: the border left of the picture is not black ($left)"
    if [ "$oy" -gt 0 ]; then
        top=$(mean "handheld-$mode-menu" "1260x$((oy - 4))+10+0")
        above "$top" 0.01 && fail "$mode: the border above the picture is not black ($top)"
    fi
    right=$(mean "handheld-$mode-menu" "$((1280 - $(sx 640) - 4))x780+$(($(sx 640) + 4))+10")
    above "$right" 0.01 && fail "$mode: the border right of the picture is not black ($right)"
    # START, then a click on column 10, row 8.
    xdotool mousemove "$(sx 210)" "$(sy 386)" click 1
    for _ in $(seq 100); do
        sleep 0.2
        shot "handheld-$mode-round"
        n=$(changed "handheld-$mode-menu" "handheld-$mode-round" "$(sz 640)x$(sz 32)+$(sx 0)+$(sy 0)")
        [ "${n:-0}" -gt "$(sz 10000)" ] 2>/dev/null && break
    done
    sleep 1
    cx=$(sx $((9 * 32))) cy=$(sy $((7 * 32))) cell=$(sz 32)
    xdotool mousemove "$cx" "$(sy 440)"
    sleep 0.5
    shot "handheld-$mode-before"
    xdotool mousemove "$(sx $((9 * 32 + 16)))" "$(sy $((7 * 32 + 16)))" click 1
    sleep 0.2
    xdotool mousemove "$cx" "$(sy 440)"
    n=0
    for _ in $(seq 50); do
        sleep 0.2
        shot "handheld-$mode-after"
        n=$(changed "handheld-$mode-before" "handheld-$mode-after" "${cell}x${cell}+$cx+$cy")
        [ "${n:-0}" -gt "$(sz 150)" ] 2>/dev/null && break
    done
    [ "${n:-0}" -gt "$(sz 150)" ] 2>/dev/null || fail "$mode: the click on (10, 8) laid nothing there ($n pixels)"
    m=$(changed "handheld-$mode-before" "handheld-$mode-after" "${cell}x${cell}+$((cx + cell + 2))+$cy")
    [ "${m:-0}" -lt 30 ] 2>/dev/null || fail "$mode: the cell beside (10, 8) changed too ($m pixels)"
    xdotool key Escape
    sleep 1.5
    xdotool key Escape
    e2e_ends "Escape ($mode)" 150
done
echo "ok: whole steps at four sizes, a click on its cell at double size, the size remembered;"
echo "    at 1280x800 full screen scale 1 on black and the smooth fit, a click on its cell in both"
