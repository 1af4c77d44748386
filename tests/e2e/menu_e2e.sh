#!/bin/bash
# End to end: the real game on a virtual X server. It must reach the menu with
# the level in the preview and its title drawn, show level 2 after Right, show
# the overview after a click on ÜBERSICHT and another level after a click on
# one of its pictures, and end with status 0 soon after Escape.
# Usage: menu_e2e.sh PATH/TO/rauchweg     (exit 77: skipped, no Xvfb)
set -u
game=${1:?usage: menu_e2e.sh PATH/TO/rauchweg}

. "$(dirname "$0")/kit.sh"
e2e_begin xdotool import convert compare
e2e_xvfb 640x480
e2e_game
e2e_menu 600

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
# A busy machine may take a while; a Right that was lost never changes it.
for _ in $(seq 100); do
    sleep 0.2
    shot level2
    n=$(changed menu level2 320x16+50+120)
    [ "${n:-0}" -gt 50 ] 2>/dev/null && break
done
[ "${n:-0}" -gt 50 ] 2>/dev/null || fail "the title did not change after Right ($n pixels)"
# The counter changes in the same frame or soon after.
sleep 0.5
shot level2
n=$(changed menu level2 320x16+50+344)
[ "${n:-0}" -gt 20 ] 2>/dev/null || fail "the level counter did not change after Right ($n pixels)"

# ÜBERSICHT shows the overview: its pages are the grey of the highscore box
# where the menu shows smoke; a click on the fifth picture makes level 5 the
# menu's level.
xdotool mousemove 500 386 click 1
for _ in $(seq 100); do
    sleep 0.2
    shot overview
    near "$(mean overview 30x380+2+40)" 0.5 && break
done
near "$(mean overview 30x380+2+40)" 0.5 || fail "ÜBERSICHT did not show the overview"
xdotool mousemove 290 232 click 1
for _ in $(seq 100); do
    sleep 0.2
    shot level5
    above "$(mean level5 239x80+400+280)" 0.2 && [ "$(changed level2 level5 320x16+50+120)" -gt 50 ] 2>/dev/null && break
done
sleep 0.5
shot level5
[ "$(changed level2 level5 320x16+50+120)" -gt 50 ] 2>/dev/null || fail "the menu is not on another level after the overview"
n=$(changed level2 level5 320x16+50+344)
[ "${n:-0}" -gt 10 ] 2>/dev/null || fail "the level counter did not change after the overview ($n pixels)"

xdotool key Escape
e2e_ends Escape 50
echo "menu_e2e: ok"
