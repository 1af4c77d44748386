#!/usr/bin/env bash
# Builds the Debian package (cpack -G DEB, with Debian's hardening flags) in
# build-deb/, and checks it: lintian finds no error, the desktop file and the
# AppStream metadata pass their validators. With --install it also makes a
# fresh Debian bookworm root with debootstrap (build-deb/bookworm-root, made
# anew each time), installs the package there with apt, which brings the
# libraries shlibdeps named, and runs both programs in it.
# Usage: tools/package.sh [--install]          (as root for --install)
set -euo pipefail
cd "$(dirname "$0")/.."
install=""
[ "${1:-}" = "--install" ] && install=1
./tools/deps.sh --package
build=build-deb
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DRW_BENCH=OFF \
    -DRW_GAME_BINDIR=games >/dev/null
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 6 ] && jobs=6  # the machine is shared with other builds
cmake --build "$build" -j"$jobs"
rm -f "$build"/rauchweg_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/rauchweg_*.deb)
echo "package: $deb"
dpkg-deb -f "$deb" Depends
lintian --fail-on error --tag-display-limit 0 "$deb"
desktop-file-validate assets/desktop/*.desktop
appstreamcli validate --no-net "$build"/*.metainfo.xml
echo "lintian, desktop-file-validate and appstreamcli: no errors"
[ -n "$install" ] || exit 0

root=$build/bookworm-root
rm -rf "$root"
echo "debootstrap bookworm into $root ..."
debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >"$build/debootstrap.log" 2>&1 ||
    { tail -20 "$build/debootstrap.log"; exit 1; }
mount -t proc proc "$root/proc"
trap 'umount "$root/proc" 2>/dev/null || true' EXIT
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/games HOME=/root "$@"; }
in_root apt-get install -y -qq "/tmp/$(basename "$deb")" >"$build/apt.log" 2>&1 ||
    { tail -20 "$build/apt.log"; exit 1; }
in_root rauchweg --version
in_root rwl --version
in_root rwl check @1
in_root man -w rauchweg >/dev/null 2>&1 || test -f "$root/usr/share/man/man6/rauchweg.6.gz"
# No display: refused with a reason and status 1, not run unseen.
set +e
in_root rauchweg >"$build/nodisplay.log" 2>&1
status=$?
set -e
[ "$status" -eq 1 ] && grep -q offscreen "$build/nodisplay.log" ||
    { echo "without a display: status $status"; cat "$build/nodisplay.log"; exit 1; }
# On SDL's dummy driver, asked for by name, it reaches the menu (which writes
# the first level's highscore table) and quits with 0 on SIGTERM.
in_root sh -c 'SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy rauchweg & p=$!; sleep 3
    grep -q Rank1= /root/.config/rauchweg/Rauchweg.ini || { echo "no menu"; kill $p; exit 1; }
    kill -TERM $p; wait $p'
echo "installed and ran in a fresh bookworm root"
