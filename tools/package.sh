#!/usr/bin/env bash
# Builds the Debian package (cpack -G DEB, with Debian's hardening flags) in
# build-deb/, twice from scratch with SOURCE_DATE_EPOCH at the last commit's
# time, and checks it: both builds give the same bytes, lintian finds nothing,
# the desktop file and the AppStream metadata pass their validators. With
# --install it also makes a fresh Debian bookworm root with debootstrap
# (build-deb/bookworm-root, made anew each time, from the mirror the system's
# apt sources name), installs the package there with apt, which brings the
# libraries shlibdeps named, and runs both programs in it.
# Usage: tools/package.sh [--install]          (as root for --install)
set -euo pipefail
cd "$(dirname "$0")/.."
install=""
[ "${1:-}" = "--install" ] && install=1
./tools/deps.sh --package
build=build-deb
# Every time stamp in the package is the last commit's, so one commit always
# makes the same package.
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
# Every hardening Debian has, immediate binding (bindnow) too.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS SOURCE_DATE_EPOCH
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 6 ] && jobs=6  # the machine is shared with other builds
log=$(mktemp) first=$(mktemp)
trap 'rm -f "$first" "$log"' EXIT
makedeb() {
    rm -rf "$build"
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DRW_BENCH=OFF \
        -DRW_GAME_BINDIR=games -DRW_TOOL_BINDIR=games -DRW_RWL_MAN_SECTION=6 \
        -DRW_DEBIAN_DOCS=ON -DCMAKE_STRIP="$PWD/packaging/strip.sh" >/dev/null
    cmake --build "$build" -j"$jobs" >"$log" 2>&1 || { tail -30 "$log"; exit 1; }
    # The product code builds without a warning under Debian's flags too.
    if grep -n "warning:" "$log"; then
        echo "the build warns (above)"
        exit 1
    fi
    (cd "$build" && cpack -G DEB >/dev/null)
}
makedeb
cp "$build"/rauchweg_*.deb "$first"
makedeb
deb=$(ls "$build"/rauchweg_*.deb)
cmp "$first" "$deb" || { echo "two builds of one commit gave different packages"; exit 1; }
echo "package: $deb (built twice, the same bytes: $(sha256sum <"$deb" | cut -c1-16))"
dpkg-deb -f "$deb" Depends
lintian --fail-on error,warning,info,pedantic --display-info --pedantic \
    --tag-display-limit 0 "$deb"
desktop-file-validate assets/desktop/*.desktop
# Debian bookworm's AppStream (0.16) does not know <developer> yet, which every
# later one wants instead of <developer_name>; the metadata carries both, and
# that one note is the only one allowed.
meta=$(ls "$build"/*.metainfo.xml)
notes=$(appstreamcli validate --pedantic --no-net --no-color "$meta" 2>&1) ||
    { echo "$notes"; exit 1; }
left=$(echo "$notes" | grep -E '^[EWIP]: ' | grep -v ' unknown-tag developer$' || true)
[ -z "$left" ] || { echo "$notes"; exit 1; }
echo "lintian, desktop-file-validate and appstreamcli --pedantic: clean"
[ -n "$install" ] || exit 0

root=$build/bookworm-root
rm -rf "$root"
echo "debootstrap bookworm into $root ..."
mirror=$(tools/apt_mirror.sh)
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$build/debootstrap.log" 2>&1 ||
    { tail -20 "$build/debootstrap.log"; exit 1; }
mount -t proc proc "$root/proc"
trap 'umount "$root/proc" 2>/dev/null || true; rm -f "$first" "$log"' EXIT
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/games HOME=/root "$@"; }
in_root apt-get install -y -qq "/tmp/$(basename "$deb")" >"$build/apt.log" 2>&1 ||
    { tail -20 "$build/apt.log"; exit 1; }
[ -x "$root/usr/games/rauchweg" ] && [ -x "$root/usr/games/rwl" ] ||
    { echo "not installed as /usr/games/rauchweg and /usr/games/rwl"; exit 1; }
in_root rauchweg --version
in_root rwl --version
in_root rwl check @1
in_root man -w rauchweg >/dev/null 2>&1 || test -f "$root/usr/share/man/man6/rauchweg.6.gz"
test -f "$root/usr/share/man/man6/rwl.6.gz" || { echo "no rwl.6.gz"; exit 1; }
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
