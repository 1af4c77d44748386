#!/usr/bin/env bash
# The menu entry and the AppStream metadata pass their validators, and the
# metadata's release is the version the game prints.
# Usage: desktop_files.sh SOURCE_DIR BUILD_DIR PATH/TO/rauchweg   (77: skipped)
set -u
src=$1 build=$2 game=$3
for tool in desktop-file-validate appstreamcli; do
    command -v $tool >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done
fail=0
for f in "$src"/assets/desktop/*.desktop; do
    desktop-file-validate "$f" || { echo "FAIL: $f"; fail=1; }
done
# The metadata of the menu entry's own name (an older build may have left one
# under a former name beside it).
desktop=$(ls "$src"/assets/desktop/*.desktop | head -1)
meta="$build/$(basename "$desktop" .desktop).metainfo.xml"
appstreamcli validate --no-net "$meta" || { echo "FAIL: $meta"; fail=1; }
version=$("$game" --version | awk '{print $2}')
grep -q "<release version=\"$version\"" "$meta" ||
    { echo "FAIL: $meta has no release $version"; fail=1; }
# Every icon the desktop file names is there at every size the build installs.
for size in 16 32 48 64 128 256; do
    png="$src/assets/desktop/icons/rauchweg-$size.png"
    [ "$(identify -format '%wx%h' "$png" 2>/dev/null)" = "${size}x$size" ] ||
        { echo "FAIL: $png is not ${size}x$size"; fail=1; }
done
[ $fail -eq 0 ] && echo "desktop files: ok"
exit $fail
