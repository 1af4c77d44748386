#!/usr/bin/env bash
# Prints the Debian mirror the system's own apt sources name (deb822 or
# one-line form), the security archive left out, so that no script carries an
# address of its own. Status 1 with a message when there is none.
set -euo pipefail
mirror=$(grep -hs '^URIs:' /etc/apt/sources.list.d/*.sources | awk '{print $2}' |
    grep -v security | head -1 || true)
[ -n "$mirror" ] || mirror=$(awk '$1 == "deb" && !/security/ {
    for (i = 2; i <= NF; i++) if ($i ~ /^(https?|file):/) { print $i; exit } }' \
    /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true)
[ -n "$mirror" ] || { echo "no Debian mirror found in the system's apt sources" >&2; exit 1; }
echo "$mirror"
