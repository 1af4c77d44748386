# What the end-to-end scripts share: a private virtual X server, the game
# started with a home and settings of the script's own, screenshots and the
# looks taken at them. Sourced, not run.
#
#   e2e_begin TOOL...      exit 77 without Xvfb, fail without a tool; make $work
#   e2e_xvfb WxH           start the X server on a free display of its choosing
#   e2e_game ARG...        start the game ($game) in the background: $gpid, in
#                          German unless E2E_LANG names another locale
#   e2e_menu TENTHS [X Y]  wait for the menu (X Y: the window's place on the screen)
#   e2e_ends WHAT TENTHS   the game must end with status 0 within TENTHS tenths
#
# E2E_SHOTS=folder keeps the screenshots for a look.

work=""
xpid=""
gpid=""
e2e_pids=()

e2e_cleanup() {
    [ -n "${E2E_SHOTS:-}" ] && [ -n "$work" ] && mkdir -p "$E2E_SHOTS" &&
        cp "$work"/*.png "$E2E_SHOTS"/ 2>/dev/null
    [ -n "$gpid" ] && kill "$gpid" 2>/dev/null
    for p in "${e2e_pids[@]}"; do kill "$p" 2>/dev/null; done
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
    [ -n "$work" ] && rm -rf "$work"
}

fail() {
    echo "FAIL: $*"
    [ -f "$work/game.log" ] && sed 's/^/  game: /' "$work/game.log"
    exit 1
}

e2e_begin() {
    if ! command -v Xvfb >/dev/null; then
        echo "Xvfb is not installed: skipped"
        exit 77
    fi
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing"; exit 1; }
    done
    work=$(mktemp -d)
    trap e2e_cleanup EXIT
    mkdir -p "$work/home" "$work/config" "$work/data"
    # In a sanitizer build, the system's D-Bus library (opened by SDL) leaves a
    # few allocations behind at exit (some seen only through the sanitizer
    # runtime itself); they are not ours to find.
    printf "leak:libdbus-1.so\nleak:libubsan.so\n" >"$work/lsan.supp"
}

# The server picks a free display itself: other tests start theirs at the same
# time, and a number chosen by looking for lock files can be taken in between.
e2e_xvfb() {
    Xvfb -displayfd 3 -screen 0 "$1"x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xpid=$!
    local disp=""
    for _ in $(seq 200); do
        disp=$(head -n1 "$work/display" 2>/dev/null)
        [ -n "$disp" ] && break
        sleep 0.05
    done
    [ -n "$disp" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=:$disp
    for _ in $(seq 200); do
        xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    fail "Xvfb did not start: $(cat "$work/xvfb.log")"
}

e2e_game() {
    HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
        LANGUAGE= LC_ALL= LC_MESSAGES= LANG=${E2E_LANG:-de_DE.UTF-8} \
        SDL_AUDIODRIVER=dummy LSAN_OPTIONS="suppressions=$work/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
        "$game" "$@" >>"$work/game.log" 2>&1 &
    gpid=$!
}

shot() { import -window root "$work/$1.png" 2>/dev/null; }
# Mean brightness 0..1 of a region WxH+X+Y of a screenshot.
mean() { convert "$work/$1.png" -crop "$2" +repage -colorspace Gray -format '%[fx:mean]' info:; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
near() { awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; exit !(d < 0.02 && d > -0.02) }'; }
# Pixels that differ in a region WxH+X+Y between two screenshots.
changed() {
    convert "$work/$1.png" -crop "$3" +repage "$work/a.png"
    convert "$work/$2.png" -crop "$3" +repage "$work/b.png"
    compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 | cut -d' ' -f1
}

# The menu is up when the highscore box below the loading text is grey and the
# preview above it shows the level (the loading screen is black there). Leaves
# the screenshot "menu" half a second after that.
e2e_menu() {
    local x=${2:-0} y=${3:-0}
    for _ in $(seq "$1"); do
        sleep 0.1
        kill -0 "$gpid" 2>/dev/null || fail "the game ended before the menu showed"
        shot menu || continue
        if above "$(mean menu 239x80+$((x + 400))+$((y + 280)))" 0.2 &&
            above "$(mean menu 320x80+$((x + 50))+$((y + 140)))" 0.05; then
            sleep 0.5
            shot menu
            return 0
        fi
    done
    fail "no menu within $(($1 / 10)) s"
}

e2e_ends() {
    for _ in $(seq "$2"); do
        if ! kill -0 "$gpid" 2>/dev/null; then
            wait "$gpid"
            local status=$?
            gpid=""
            [ "$status" -eq 0 ] || fail "the game ended with status $status"
            return 0
        fi
        sleep 0.1
    done
    fail "the game still runs $(($2 / 10)) s after $1"
}
