#!/bin/sh
# Gathers the texts marked for the catalogue (tr, trFont, N_) from the sources
# into po/rauchweg.pot and merges it into the catalogues of every language:
# new texts come in untranslated, for a translator to fill in.
#   tools/po/update.sh [--check]
# --check changes nothing: it fails when a marked text is missing from a
# catalogue or untranslated there, or when a catalogue has a text no source uses.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
pot=po/rauchweg.pot
[ "${1:-}" = --check ] && pot=$(mktemp) && trap 'rm -f "$pot"' EXIT
find src tools/rwl -name '*.cpp' | LC_ALL=C sort |
    xgettext --files-from=- --output="$pot" --language=C++ --from-code=UTF-8 \
        --keyword= --keyword=tr --keyword=trFont --keyword=N_ --add-comments=TRANSLATORS: \
        --add-location=file --sort-by-file --package-name=rauchweg \
        --msgid-bugs-address=dev@rauchweg.de
if [ "${1:-}" = --check ]; then
    status=0
    for lang in de en; do
        # Every text of the sources, translated...
        msgcmp "po/$lang.po" "$pot" || status=1
        # ...and no text that is no longer in them (a translation left behind).
        stale=$(msgcomm --unique "$pot" "po/$lang.po" -o - | msgattrib --no-obsolete -o - |
            grep -c '^msgid "..*"' || true)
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
