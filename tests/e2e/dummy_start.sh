#!/usr/bin/env bash
# The real game starts on SDL's dummy video driver, reaches its menu and quits
# with status 0 when asked to (SIGTERM arrives as a window close, which ends
# the game).
set -u
game=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
HOME=$tmp XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data \
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$game" >"$tmp/out" 2>&1 &
pid=$!
# The highscore table of level 1 is written when the menu loads it. A loaded
# machine may take a while to get there, so wait for the file rather than a time.
ini=$tmp/config/rauchweg/Rauchweg.ini
for _ in $(seq 600); do
  grep -q "Rank1=" "$ini" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if ! kill -0 "$pid" 2>/dev/null; then
  echo "the game ended by itself:"; cat "$tmp/out"; exit 1
fi
if ! grep -q "Rank1=" "$ini" 2>/dev/null; then
  echo "no highscore table written within 60 s: the menu did not load level 1"; cat "$tmp/out"; exit 1
fi
kill -TERM "$pid"
for _ in $(seq 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "the game did not quit"; kill -KILL "$pid"; exit 1
fi
wait "$pid"; status=$?
[ "$status" -eq 0 ] || { echo "exit status $status"; cat "$tmp/out"; exit 1; }
echo "started, showed the menu, quit with 0"
