#!/usr/bin/env bash
# Installs the Debian packages the game needs, with --test those the tests need
# too, with --assets those that rebuild the sounds and the music, and with
# --package those tools/package.sh needs. Only what is missing is
# installed.
set -euo pipefail
pkgs=(cmake g++ make pkg-config libsdl2-dev libsdl2-mixer-dev libpng-dev gettext)
if [ "${1:-}" = "--test" ]; then
  # x11-apps: xclock, a second window that takes the focus from the game.
  # desktop-file-utils, appstream: the validators of the menu entry and metadata.
  pkgs+=(libgtest-dev libbenchmark-dev hyperfine xvfb xdotool imagemagick x11-utils x11-apps
         desktop-file-utils appstream)
fi
if [ "${1:-}" = "--assets" ]; then
  # What rebuilds the effects (espeak-ng) and the music (oggenc).
  pkgs+=(espeak-ng vorbis-tools)
fi
if [ "${1:-}" = "--package" ]; then
  pkgs+=(dpkg-dev lintian desktop-file-utils appstream debootstrap)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
