#!/bin/sh
# The browser page's words in English: the entries of po/en.po that the page's
# own files use (index.html, pre.js, sw.js), as a script that sets
# rauchwegWords from each German text to its English one. The page and its
# service worker load it; tools/po/update.sh --check keeps the entries whole.
#   tools/web/words.sh po/en.po OUTPUT.js
set -eu
po=$1 out=$2
{
    echo "// Made by tools/web/words.sh from $(basename "$po"); edit the catalogue, not this."
    echo "var rauchwegWords = {"
    # --no-wrap puts every text on one line; a po file's escapes are those of
    # a JavaScript string.
    msggrep --no-wrap --location='src/platform/web/*' "$po" |
        msgattrib --no-wrap --no-obsolete --translated |
        awk '/^msgid "/ { id = substr($0, 7) }
             /^msgstr "/ { if (id != "\"\"") printf "  %s: %s,\n", id, substr($0, 8) }'
    echo "};"
} >"$out.tmp"
mv "$out.tmp" "$out"
