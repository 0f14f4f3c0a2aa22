#!/usr/bin/env bash
# handbuch_pruefen.sh PAGE: the manual page formats without a single warning from man and
# groff, called as lintian calls it, and its BEZEICHNUNG section gives the whatis entry
# „dorvak - …“ that apropos and lintian read.
set -euo pipefail

seite=$1
warnungen=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings -E UTF-8 -l -Tutf8 -Z "$seite" 2>&1 >/dev/null) ||
    warnungen+=" (man endete mit Fehler)"
if [ -n "$warnungen" ]; then
    echo "FEHLER: Warnungen beim Setzen von $seite:" >&2
    echo "$warnungen" >&2
    exit 1
fi
eintrag=$(lexgrog "$seite") || true
[[ $eintrag == *'"dorvak - '* ]] || {
    echo "FEHLER: kein whatis-Eintrag „dorvak - …“: $eintrag" >&2
    exit 1
}
echo "Handbuchseite ohne Warnungen; $eintrag"
