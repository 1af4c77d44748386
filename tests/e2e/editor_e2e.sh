#!/bin/bash
# End to end: the level editor of the real game on a virtual X server. Open a
# new level file, paint walls, place persons, type the title, save, judge the
# file with rwl check, open it again and see the same level; then a level
# without a file of its own goes into the user's levels folder.
# Usage: editor_e2e.sh PATH/TO/rauchweg PATH/TO/rwl     (exit 77: skipped, no Xvfb)
set -u
game=${1:?usage: editor_e2e.sh PATH/TO/rauchweg PATH/TO/rwl}
rwl=${2:?usage: editor_e2e.sh PATH/TO/rauchweg PATH/TO/rwl}

. "$(dirname "$0")/kit.sh"
e2e_begin xdotool import convert compare
e2e_xvfb 640x480

start() {
    e2e_game --edit "$@"
    # The editor is up when the gap in its top bar, between the persons and the
    # buttons, shows the bar's flat grey.
    for _ in $(seq 600); do
        sleep 0.1
        kill -0 $gpid 2>/dev/null || fail "the editor ended before it showed"
        shot up || continue
        near "$(mean up 12x32+522+0)" 0.5 && return 0
    done
    fail "no editor within 60 s"
}
ends() { e2e_ends "$1" 300; }
at() { xdotool mousemove "$1" "$2"; sleep 0.05; }
# A loaded machine may take a while for what was typed: wait for a file, or for
# the screen to hold still (two shots alike) before looking at it.
waitfile() {
    for _ in $(seq 200); do [ -f "$1" ] && return 0; sleep 0.05; done
    fail "no $1 after 10 s"
}
stable() {
    shot "$1"
    for _ in $(seq 40); do
        sleep 0.25
        shot "$1.next"
        [ "$(changed "$1" "$1.next" 640x480+0+0)" = "0" ] && return 0
        mv "$work/$1.next.png" "$work/$1.png"
    done
    fail "the screen did not settle"
}
click() { at "$1" "$2"; xdotool click 1; sleep 0.1; }

level="$work/mine.rwl"
start "$level"

click 48 16                      # the wall
at 80 80
xdotool mousedown 1
for x in 120 160 200 240 280 320; do at $x 80; done
xdotool mouseup 1
click 472 16                     # a student
click 208 272
xdotool click 3                  # turned from down to left
sleep 0.1
click 504 16                     # an arsonist
click 400 272
click 112 16                     # the exit
click 592 240
click 100 456                    # the title, typed in place
xdotool type --delay 30 "Probe"
xdotool key Return
at 600 400
stable painted
xdotool key ctrl+s
waitfile "$level"

"$rwl" check "$level" >"$work/check.out" 2>&1 || fail "rwl check: $(cat "$work/check.out")"
grep -q ": ok$" "$work/check.out" || fail "rwl check: $(cat "$work/check.out")"
grep -q "warning" "$work/check.out" && fail "rwl check warns: $(cat "$work/check.out")"
"$rwl" show "$level" >"$work/show.out" || fail "rwl show failed"
grep -q 'title  "\\x8DProbe  ' "$work/show.out" || fail "the title was not stored: $(head -2 "$work/show.out")"
grep -q ' 3 |W WWWWWWWWW        W|' "$work/show.out" || fail "the walls were not stored: $(cat "$work/show.out")"
grep -q 'student       7   9 left' "$work/show.out" || fail "the student was not stored: $(cat "$work/show.out")"
grep -q 'arsonist     13   9 down' "$work/show.out" || fail "the arsonist was not stored: $(cat "$work/show.out")"
cp "$level" "$work/first.rwl"

xdotool key Escape               # nothing unsaved: leaves at once
ends "Escape"

# Opened again: the same picture, and saving it again changes no byte.
start "$level"
at 600 400
stable reopened
n=$(changed painted reopened 640x416+0+32)
[ "${n:-1}" -eq 0 ] 2>/dev/null || fail "the reopened level looks different ($n pixels)"
touch -d "2000-01-01" "$level"
xdotool key ctrl+s
for _ in $(seq 200); do [ "$level" -nt "$work/first.rwl" ] && break; sleep 0.05; done
[ "$level" -nt "$work/first.rwl" ] || fail "Ctrl+S did not save the reopened level"
cmp -s "$level" "$work/first.rwl" || fail "saving the reopened level changed its bytes"

# A new level without a file goes into the user's levels folder, named after its title.
xdotool key ctrl+n
click 100 456
xdotool type --delay 30 "Zweiter Test"
xdotool key Return
xdotool key ctrl+s
saved="$work/data/rauchweg/levels/zweiter-test.rwl"
waitfile "$saved"
"$rwl" check "$saved" | grep -q ": ok$" || fail "rwl check on $saved"
cmp -s "$level" "$work/first.rwl" || fail "the new level overwrote the one opened"
stable note
xdotool key Escape               # the note where it went
for _ in $(seq 200); do
    shot closed
    [ "$(changed note closed 480x120+80+180)" != "0" ] && break
    sleep 0.05
done
xdotool key Escape
ends "Escape"

# A copy of built-in level 1 is stored as a new file with the level's bytes; a
# win F6 finds is kept, when asked, as the moves beside it, and rwl play wins
# the copy with them.
start @1
xdotool key ctrl+s
copy="$work/data/rauchweg/levels/klein-aber-fein.rwl"
waitfile "$copy"
"$rwl" cat @1 >"$work/level1.rwl" || fail "rwl cat @1"
cmp -s "$copy" "$work/level1.rwl" || fail "the stored copy is not level 1"
xdotool key Return               # the note where it went
xdotool key F6
# The question comes once the search has won; J before it does nothing.
for _ in $(seq 180); do
    [ -f "${copy%.rwl}.moves" ] && break
    xdotool key j
    sleep 0.5
done
[ -f "${copy%.rwl}.moves" ] || fail "F6's win was not kept as ${copy%.rwl}.moves"
"$rwl" play "$copy" --moves "${copy%.rwl}.moves" | grep -q '"outcome": "won"' ||
    fail "the kept moves do not win: $(cat "${copy%.rwl}.moves")"

# Ctrl+O lists every level; Home and Enter open level 1 again, as a copy that
# Ctrl+S stores as another new file.
xdotool key ctrl+o
sleep 1
shot list
xdotool key Home Return
sleep 0.5
xdotool key ctrl+s
waitfile "${copy%.rwl}-2.rwl"
cmp -s "${copy%.rwl}-2.rwl" "$work/level1.rwl" || fail "Ctrl+O did not open level 1"
xdotool key Return
xdotool key Escape
ends "Escape"
echo "editor_e2e: ok"
