# Shared by the benchmark scripts that run the real game: a private virtual X
# server, the game in a throwaway home, and the processor time of a process.
# Source it; it sets $work and cleans up on exit.

work=$(mktemp -d)
xpid=""
gpid=""
xgame_cleanup() {
    [ -n "$gpid" ] && kill "$gpid" 2>/dev/null
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap xgame_cleanup EXIT
die() {
    echo "$*" >&2
    [ -f "$work/game.log" ] && grep -v '^step ' "$work/game.log" | sed 's/^/  game: /' >&2
    exit 1
}

# Starts Xvfb on a free display and exports DISPLAY.
start_x() {
    local n disp=""
    for n in $(seq 101 180); do
        if [ ! -e /tmp/.X$n-lock ] && [ ! -e /tmp/.X11-unix/X$n ]; then disp=$n; break; fi
    done
    [ -n "$disp" ] || die "no free X display"
    Xvfb :$disp -screen 0 640x480x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xpid=$!
    export DISPLAY=:$disp
    for _ in $(seq 100); do
        xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    die "Xvfb did not start: $(cat "$work/xvfb.log")"
}

# Starts the game ($1) with its own home and data folders; stderr goes to game.log.
start_game() {
    mkdir -p "$work/home" "$work/config" "$work/data/rauchweg/levels"
    HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
        SDL_AUDIODRIVER=dummy "$1" >"$work/game.out" 2>"$work/game.log" &
    gpid=$!
    for _ in $(seq 100); do
        xdotool search --name '^Rauchweg$' >/dev/null 2>&1 && return 0
        kill -0 $gpid 2>/dev/null || die "the game ended at start"
        sleep 0.05
    done
    die "no game window"
}

# The processor time (user + system) of process $1 so far, in clock ticks.
cpu_ticks() {
    awk '{ sub(/^.*\) /, ""); print $12 + $13 }' /proc/$1/stat
}

# Percent of one core that process $1 used over $2 seconds.
cpu_percent() {
    local t0 t1 hz
    hz=$(getconf CLK_TCK)
    t0=$(cpu_ticks $1)
    sleep $2
    t1=$(cpu_ticks $1)
    awk -v a=$t0 -v b=$t1 -v s=$2 -v hz=$hz 'BEGIN { printf "%.1f", 100 * (b - a) / hz / s }'
}
