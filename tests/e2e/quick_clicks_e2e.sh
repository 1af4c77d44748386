#!/bin/bash
# End to end: instant clicks (press and release with no time between, as
# xdotool and touchpad taps make them) on the real game under a virtual X
# server. Each one must act the first time: on the loss picture, on both info
# pages and on the highscore screen.
# Usage: quick_clicks_e2e.sh PATH/TO/rauchweg     (exit 77: skipped, no Xvfb)
set -u
game=${1:?usage: quick_clicks_e2e.sh PATH/TO/rauchweg}
rwl=$(dirname "$game")/rwl

. "$(dirname "$0")/kit.sh"
e2e_begin xdotool import convert compare
[ -x "$rwl" ] || { echo "FAIL: no rwl beside the game ($rwl)"; exit 1; }

# Two custom levels, 37 and 38 after the 36 built-in ones: a student who walks into
# the fire in the second step, and one who reaches the exit as soon. Both have
# an exit far away too: the menu does not start a level without one.
level() {
    cat <<EOF
title  "$1"
points 800
stock  4 4 4 4
map
 1 |WWWWWWWWWWWWWWWWWWWW|
 2 |W                  W|
 3 |W  $2               W|
 4 |W                  W|
 5 |W                  W|
 6 |W                  W|
 7 |W                  W|
 8 |W                  W|
 9 |W                  W|
10 |W                  W|
11 |W                  W|
12 |W                  W|
13 |W                  W|
14 |W                 ZW|
15 |WWWWWWWWWWWWWWWWWWWW|
persons
    1 student 2 3 right
EOF
}
mkdir -p "$work/data/rauchweg/levels"
level "Schnell verloren" F >"$work/a.txt"
level "Schnell gewonnen" Z >"$work/b.txt"
"$rwl" build "$work/a.txt" -o "$work/data/rauchweg/levels/a.rwl" >/dev/null || fail "rwl build"
"$rwl" build "$work/b.txt" -o "$work/data/rauchweg/levels/b.rwl" >/dev/null || fail "rwl build"

e2e_xvfb 640x480

# Pixels that differ in the top band (the menu's title artwork never moves).
topdiff() { changed "$1" "$2" 640x100+0+0; }
same() { [ "$(topdiff "$1" "$2")" -lt 100 ] 2>/dev/null; }
# The red ring of a lost round around the student's cell (column 3, row 3).
ring() {
    convert "$work/$1.png" -crop 64x64+64+48 +repage -fx 'r>0.8 && g<0.25 && b<0.25' \
        -format '%[fx:mean]' info:
}
lost() { above "$(ring "$1")" 0.03; }
# The highscore screen: its grey table is bare right of the names.
high() {
    local m
    m=$(mean "$1" 100x200+330+200)
    above "$m" 0.45 && above 0.55 "$m" &&
        above 0.002 "$(convert "$work/$1.png" -crop 100x200+330+200 +repage -colorspace Gray \
            -format '%[fx:standard_deviation]' info:)"
}
atmenu() { same menu "$1"; }
notmenu() { ! same menu "$1"; }
# Shoots NAME until TEST NAME holds, for up to 20 s; a busy machine may be slow,
# but a click that was lost never brings the screen.
waitfor() {
    for _ in $(seq 100); do
        shot "$2"
        "$1" "$2" && return 0
        sleep 0.2
    done
    return 1
}

e2e_game
e2e_menu 600

# To level N (from level 1): after each Right, Shift+Ctrl cut the transition
# short. Right is let go first: held together with them it would race on.
tolevel() {
    for _ in $(seq $(($1 - 1))); do
        xdotool key Right
        sleep 0.05
        xdotool keydown shift keydown ctrl keyup ctrl keyup shift
        sleep 0.05
    done
    sleep 1
}
START="200 385"
# A paused round stands still but for its fire (a cell of flames, a few thousand
# pixels at most); its slide-in moves the whole map.
still() {
    shot "$1"
    sleep 0.2
    shot "$1b"
    [ "$(compare -metric AE "$work/$1.png" "$work/$1b.png" null: 2>&1 | cut -d' ' -f1)" -lt 3000 ] 2>/dev/null
}
# Starts the round on the menu's level, then sets it going with the Pause key
# once the round waits. A press during the slide-in is forgotten, and a slide-in
# that stalls on a busy machine can look still: while the screen stands still 3 s
# after a Pause and the round has not ended, it was such a press, and Pause goes
# again.
# Usage: play TEST NAME (TEST NAME holds once the round has ended as it should).
play() {
    xdotool mousemove $START click 1
    waitfor notmenu round || fail "START did not start the round"
    waitfor still round || fail "the round did not come to rest"
    for _ in 1 2 3 4 5; do
        xdotool key Pause
        for _ in $(seq 15); do
            shot "$2"
            "$1" "$2" && return 0
            sleep 0.2
        done
        still again || return 0
        "$1" againb && return 0
    done
}

tolevel 37
for try in 1 2 3 4 5; do
    play lost lost$try
    waitfor lost lost$try || fail "try $try: no loss picture"
    xdotool click 1
    waitfor atmenu back$try || fail "try $try: the instant click on the loss picture was lost"
done

xdotool mousemove 130 436 click 1
waitfor notmenu info1 || fail "INFO did not open"
sleep 0.3
shot info1
page2() { [ "$(topdiff info1 "$1")" -gt 100 ] 2>/dev/null; }
xdotool click 1
waitfor page2 info2 || fail "the instant click on info page 1 was lost"
xdotool click 1
waitfor atmenu infoback || fail "the instant click on info page 2 was lost"

for try in 1 2; do
    tolevel 38
    play high high$try
    waitfor high high$try || fail "try $try: no highscore screen after the win"
    xdotool click 1
    waitfor atmenu highback$try || fail "try $try: the instant click on the highscore screen was lost"
done

# Just back from a round the menu takes an Escape for the round's.
sleep 1.5
xdotool key Escape
e2e_ends Escape 50
echo "quick_clicks_e2e: ok"
