#!/bin/bash
# End to end: which renderer shows the game on a virtual X server, and what it
# leaves in the process. Without graphics hardware (Xvfb draws OpenGL on the
# processor) the game shows its menu through the window's framebuffer with no
# OpenGL library mapped, though it asked whether hardware draws;
# RAUCHWEG_RENDERER forces either way, and the accelerated one does map OpenGL,
# so the look at the maps can tell.
# Usage: renderer_e2e.sh PATH/TO/rauchweg     (exit 77: skipped, no Xvfb)
set -u
game=${1:?usage: renderer_e2e.sh PATH/TO/rauchweg}
. "$(dirname "$0")/kit.sh"
e2e_begin import convert
e2e_xvfb 640x480

gl_mapped() { grep -E -q '/(libGL|libEGL|libGLX)[^/]*$|_dri\.so' "/proc/$gpid/maps"; }
hardware=no
ls /dev/dri/renderD* /dev/nvidiactl >/dev/null 2>&1 && hardware=yes

# RAUCHWEG_RENDERER, the renderer line the game prints with it, OpenGL mapped.
while read -r want line gl; do
    [ "$want" = "-" ] && want=""
    if [ -z "$want" ] && [ "$hardware" = yes ]; then
        echo "graphics hardware here: the default choice is not checked"
        continue
    fi
    : >"$work/game.log"
    RAUCHWEG_RENDERER=$want e2e_game --window
    [ -n "$want" ] || unset RAUCHWEG_RENDERER
    e2e_menu 300
    if [ "$line" != "-" ]; then
        grep -q "^rauchweg: renderer $line" "$work/game.log" ||
            fail "RAUCHWEG_RENDERER=$want: no \"renderer $line\" line"
    fi
    if [ "$gl" = yes ]; then
        gl_mapped || fail "RAUCHWEG_RENDERER=$want: no OpenGL library mapped (the look cannot tell)"
    else
        if gl_mapped; then
            fail "RAUCHWEG_RENDERER=${want:-(unset)}: OpenGL mapped: $(grep -E -o '/[^ ]*(libGL|libEGL|_dri)[^ ]*' "/proc/$gpid/maps" | sort -u | tr '\n' ' ')"
        fi
    fi
    kill "$gpid"
    wait "$gpid" 2>/dev/null
    gpid=""
done <<'CASES'
- - no
software software no
accelerated opengl yes
CASES
echo "renderer_e2e: passed"
