#!/usr/bin/env bash
# The game's command line through the real binary: help and version on stdout
# with 0, a wrong command line on stderr with 2, and no start without a display
# (status 1, the reason on stderr) unless SDL's invisible driver is asked for.
# Usage: game_cli.sh PATH/TO/rauchweg VERSION
set -u
game=$1 version=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
# In a sanitizer build the system's D-Bus library (opened by SDL) leaves a few
# allocations behind at exit; they are not ours to find.
printf "leak:libdbus-1.so\nleak:libubsan.so\n" >"$tmp/lsan.supp"
export LSAN_OPTIONS="suppressions=$tmp/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# run NAME STATUS STDOUT-PATTERN STDERR-PATTERN ARGS...   (patterns: grep -E, "" = empty)
run() {
    local name=$1 want=$2 out=$3 err=$4
    shift 4
    # English unless a run asks for another language ($lang).
    HOME=$tmp XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data SDL_AUDIODRIVER=dummy \
        LANGUAGE= LC_ALL= LC_MESSAGES= LANG=${lang:-en_US.UTF-8} timeout 20 "$game" "$@" >"$tmp/out" 2>"$tmp/err"
    local status=$?
    local ok=1
    [ "$status" -eq "$want" ] || ok=""
    if [ -z "$out" ]; then [ -s "$tmp/out" ] && ok=""; else grep -qE -- "$out" "$tmp/out" || ok=""; fi
    if [ -z "$err" ]; then [ -s "$tmp/err" ] && ok=""; else grep -qE -- "$err" "$tmp/err" || ok=""; fi
    if [ -z "$ok" ]; then
        echo "FAIL: $name: status $status (want $want)"
        sed 's/^/  out: /' "$tmp/out"
        sed 's/^/  err: /' "$tmp/err"
        fail=1
    fi
}
run "--help" 0 '^Usage: rauchweg' '' --help
run "-h" 0 '--fullscreen' '' -h
lang=de_DE.UTF-8 run "--help in German" 0 '^Aufruf: rauchweg' '' --help
lang=C run "--help where no language is named" 0 '^Usage: rauchweg' '' --help
# The Language setting wins over the environment.
mkdir -p "$tmp/config/rauchweg"
printf '[Settings]\nLanguage=de\n' >"$tmp/config/rauchweg/KRM2003.ini"
run "--help in the language of the setting" 0 '^Aufruf: rauchweg' '' --help
rm "$tmp/config/rauchweg/KRM2003.ini"
# A damaged settings file is told in the desktop's language, the one known
# before the file is read.
printf '[Settings\n' >"$tmp/config/rauchweg/KRM2003.ini"
lang=de_DE.UTF-8 run "a damaged settings file, in German" 0 '^Aufruf: rauchweg' \
    'Einstellungsdatei .*KRM2003.ini ist beschädigt \(Zeile 1: eine Abschnittszeile ohne schließende \]\)' --help
rm -f "$tmp/config/rauchweg/KRM2003.ini"*
run "--version" 0 "^rauchweg $version\$" '' --version
run "-V" 0 "^rauchweg $version\$" '' -V
run "an unknown option" 2 '' "unrecognized option.*Usage: rauchweg|Usage: rauchweg" --frobnicate
run "an unknown short option" 2 '' 'Usage: rauchweg' -x
run "an argument" 2 '' "unexpected argument 'level.rwl'" level.rwl
printf 'kurz' >"$tmp/short.rwl"
lang=de_DE.UTF-8 run "--edit with a file that is no level" 1 '' 'short.rwl: Zu kurz' --edit "$tmp/short.rwl"
run "--edit with a file that is no level, in English" 1 '' 'short.rwl: Too short' --edit "$tmp/short.rwl"
run "--edit with a built-in level that is not there" 1 '' "@99: there is no built-in level 99" --edit @99
run "--level with a mistyped code" 2 '' '^rauchweg: --level: .*incomplete' --level BAAA
lang=de_DE.UTF-8 run "--level with a mistyped code, in German" 2 '' '^rauchweg: --level: .*unvollständig' --level BAAA
lang=de_DE.UTF-8 run "--level with a built-in level that is not there, in German" 2 '' '^rauchweg: --level: @99: kein eingebautes Level' --level @99
run "--level with a missing file" 2 '' '^rauchweg: --level: nix.rwl: ' --level nix.rwl
run "--level without a value" 2 '' 'Usage: rauchweg' --level
run "--edit with two files" 2 '' "unexpected argument" --edit a.rwl b.rwl
export -n DISPLAY WAYLAND_DISPLAY
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
run "no display" 1 '' 'offscreen' --window
lang=de_DE.UTF-8 SDL_VIDEODRIVER=x11 run "no X server for x11" 1 '' 'Der Bildschirm' --window
SDL_VIDEODRIVER=x11 run "no X server for x11, in English" 1 '' 'The screen cannot be opened' --window
[ $fail -eq 0 ] && echo "game command line: ok"
exit $fail
