#!/bin/sh
# Strips the programs of the package as Debian's own packaging does: the
# compiler's version notes (.comment) go too, the build ID stays.
exec strip --remove-section=.comment --remove-section=.note --strip-unneeded "$@"
