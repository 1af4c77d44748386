#!/bin/sh
# Gathers the texts marked for the catalogue (tr, trFont, N_) from the sources
# into po/rauchweg.pot and merges it into the catalogues of every language:
# new texts come in untranslated, for a translator to fill in.
#   tools/po/update.sh [--check]
# --check changes nothing: it fails when a marked text is missing from a
# catalogue or untranslated there, when a catalogue has a text no source uses,
# or when a source the player reads has a text that is neither marked nor
# listed in po/untranslated.txt (names of files, resources and settings, formats).
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
pot=po/rauchweg.pot
# The texts marked for the catalogues (tr, trFont, N_, lt; t and N_ in the
# page's scripts) into the template $1, with their places as $2 asks.
extract() {
    find src tools/rwl -name '*.cpp' | LC_ALL=C sort |
        xgettext --files-from=- --output="$1" --language=C++ --from-code=UTF-8 \
            --keyword= --keyword=tr --keyword=trFont --keyword=N_ --keyword=lt \
            --add-comments=TRANSLATORS: "$2" --sort-by-file --package-name=rauchweg \
            --msgid-bugs-address=dev@rauchweg.de
    # shellcheck disable=SC2086  # the list of files is words
    xgettext --join-existing --output="$1" --directory="$web" --language=JavaScript \
        --from-code=UTF-8 --keyword= --keyword=t --keyword=N_ "$2" --sort-by-file $pagefiles
}
# The browser page's scripts, for xgettext's JavaScript reader: index.html with
# only its script's lines kept (the rest blank), under the same names.
web=$(mktemp -d)
trap 'rm -rf "$web"' EXIT
mkdir -p "$web/src/platform/web"
awk '/<\/script>/ { on = 0 } { print on ? $0 : "" } /<script>/ { on = 1 }' \
    src/platform/web/index.html >"$web/src/platform/web/index.html"
cp src/platform/web/pre.js src/platform/web/sw.js "$web/src/platform/web/"
pagefiles="src/platform/web/index.html src/platform/web/pre.js src/platform/web/sw.js"
[ "${1:-}" = --check ] && pot=$(mktemp) && trap 'rm -rf "$pot" "$web"' EXIT
extract "$pot" --add-location=file
if [ "${1:-}" = --check ]; then
    status=0
    # Every text of the player's sources, at every place it stands: marked
    # there, or listed as no player's text. A text marked at one place and not
    # at another is unmarked at the other. Texts without two letters in a row
    # (", ", "%05ld") are no words.
    ids() { msgcat --no-wrap "$1" 2>/dev/null | sed -n 's/^msgid "\(..*\)"$/\1/p' | LC_ALL=C sort -u; }
    # "FILE:LINE<tab>TEXT" for every place of every text of a template, the
    # text as xgettext writes it (escaped, its lines joined).
    places() {
        msgcat --no-wrap "$1" 2>/dev/null | awk '
            /^#: / { for (i = 2; i <= NF; i++) at[++n] = $i; next }
            /^msgid "/ { id = substr($0, 8, length($0) - 8); inid = 1; next }
            /^"/ && inid { id = id substr($0, 2, length($0) - 2); next }
            /^msgstr/ { if (id != "") for (i = 1; i <= n; i++) print at[i] "\t" id
                        n = 0; inid = 0; id = "" }' | LC_ALL=C sort -u
    }
    all=$(mktemp -d)
    trap 'rm -rf "$pot" "$all" "$web"' EXIT
    grep -v '^//' po/untranslated.txt | LC_ALL=C sort -u >"$all/listed"
    # shellcheck disable=SC2046  # the list of files is words
    ls $(sed -n 's|^// files: ||p' po/untranslated.txt) |
        xgettext --files-from=- --output="$all/all.pot" --language=C++ --from-code=UTF-8 \
            --extract-all 2>/dev/null
    # shellcheck disable=SC2086  # the list of files is words
    xgettext --join-existing --output="$all/all.pot" --directory="$web" --language=JavaScript \
        --from-code=UTF-8 --extract-all $pagefiles 2>/dev/null
    extract "$all/marked.pot" --add-location=full 2>/dev/null
    places "$all/marked.pot" >"$all/marked"
    ids "$pot" >"$all/ids"
    places "$all/all.pot" | LC_ALL=C comm -23 - "$all/marked" |
        awk -F '\t' 'NR == FNR { listed[$0]; next }
                     !($2 in listed) && $2 ~ /[A-Za-z][A-Za-z]/ { print "  " $1 ": \"" $2 "\"" }' \
            "$all/listed" - >"$all/unmarked"
    if [ -s "$all/unmarked" ]; then
        echo "texts neither marked for the catalogues nor listed in po/untranslated.txt:"
        cat "$all/unmarked"
        status=1
    fi
    for lang in de en; do
        # Every text of the sources, translated...
        msgcmp "po/$lang.po" "$pot" || status=1
        # ...and no text that is no longer in them (a translation left behind).
        # ...with nothing fuzzy or left out in what msgfmt counts...
        stats=$(msgfmt --check --statistics -o /dev/null "po/$lang.po" 2>&1) || status=1
        echo "po/$lang.po: $stats"
        case $stats in *fuzzy* | *untranslated*) status=1 ;; esac
        stale=$(ids "po/$lang.po" | LC_ALL=C comm -23 - "$all/ids" | wc -l)
        [ "$stale" = 0 ] || { echo "po/$lang.po: $stale texts no source uses"; status=1; }
    done
    exit $status
fi
for lang in de en; do
    if [ -f "po/$lang.po" ]; then
        msgmerge --quiet --update --backup=none --no-fuzzy-matching --add-location=file \
            --sort-by-file "po/$lang.po" "$pot"
    else
        msginit --no-translator --locale="$lang" --input="$pot" --output-file="po/$lang.po"
    fi
done
