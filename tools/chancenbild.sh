#!/usr/bin/env bash
# Draws the README's picture of the odds: every field's chance to win under each of the
# eleven factors as a heat map (fields 0 to 80 across, factors 1.0 to 2.0 down), from the
# table `dorvak --chancen --faktor F` prints. Run by hand like the screenshot script.
#   tools/chancenbild.sh [PATH_TO_DORVAK]      (default: build/app/dorvak)
# Needs gnuplot (Debian package gnuplot-nox).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

quelle=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
programm=${1:-$quelle/build/app/dorvak}
ziel="$quelle/docs/chancen.png"
[ -x "$programm" ] || fehler "$programm fehlt; tools/dorvak.sh spielen oder testen baut es"
command -v gnuplot >/dev/null || fehler "gnuplot fehlt; apt-get install gnuplot-nox"

arbeit=$(mktemp -d)
trap 'rm -rf "$arbeit"' EXIT

# One line per factor and field: factor, field, chance to win in percent. The table's
# lines after its heading are "field  won %  drawn %  lost %", with a point in the C locale.
for zehntel in $(seq 10 20); do
    faktor="$((zehntel / 10)).$((zehntel % 10))"
    LC_ALL=C.UTF-8 "$programm" --chancen --faktor "$faktor" |
        awk -v faktor="$faktor" 'NR > 3 && $1 ~ /^[0-9]+$/ { print faktor, $1, $2 }'
    echo
done >"$arbeit/chancen.dat"
[ "$(grep -c . "$arbeit/chancen.dat")" -eq $((11 * 81)) ] || fehler "die Tabellen sind unvollständig"

gnuplot <<GNUPLOT
set terminal pngcairo size 1000,420 font "DejaVu Sans,10"
set output "$ziel"
set title "Chance zu gewinnen (Prozent) je Feld und Faktor, aus den 1296 gleich wahrscheinlichen Würfen"
set xlabel "gewähltes Feld"
set ylabel "Faktor"
set xrange [-0.5:80.5]
set yrange [2.05:0.95]
set xtics 0,5,80
set ytics 1,0.1,2 format "%.1f"
set cblabel "gewonnen in %"
set palette defined (0 "#2c3e91", 40 "#f7f7f7", 60 "#f2a340", 70 "#b2182b")
set cbrange [0:70]
set view map
plot "$arbeit/chancen.dat" using 2:1:3 with image notitle
GNUPLOT
echo "Bild geschrieben: $ziel"
