#!/usr/bin/env bash
# Installs the Debian packages the game needs, and with --test those the tests need
# too. Only what is missing is installed.
set -euo pipefail
pkgs=(cmake g++ make pkg-config libsdl2-dev libsdl2-mixer-dev)
if [ "${1:-}" = "--test" ]; then
  pkgs+=(libgtest-dev libbenchmark-dev hyperfine xvfb xdotool imagemagick x11-utils)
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
