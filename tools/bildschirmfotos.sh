#!/usr/bin/env bash
# Takes the README's screenshots: the built game on its own X server in an empty folder, one
# roll played with xdotool (field 40, then "Würfeln"), then the main window and the statistics
# window saved as docs/hauptfenster.png and docs/statistik.png. Builds nothing.
#   tools/bildschirmfotos.sh [PATH_TO_DORVAK]      (default: build/app/dorvak)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

quelle=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
programm=${1:-$quelle/build/app/dorvak}
ziel="$quelle/docs"

[ -x "$programm" ] || fehler "$programm fehlt; tools/dorvak.sh spielen oder testen baut es"
programm=$(realpath "$programm")
for werkzeug in Xvfb xdotool xwd convert; do
    command -v "$werkzeug" >/dev/null ||
        fehler "$werkzeug fehlt; apt-get install xvfb xdotool x11-apps imagemagick"
done

arbeit=$(mktemp -d)
spiel=
aufraeumen() {
    [ -n "$spiel" ] && kill "$spiel" 2>/dev/null || true
    xvfb_beenden
    rm -rf "$arbeit"
}
trap aufraeumen EXIT

xvfb_starten "$arbeit" 1000x600x24
unset QT_QPA_PLATFORM QT_SCALE_FACTOR LC_ALL LC_NUMERIC
# German number format in the statistics, as a German desktop shows it.
export LANG=de_DE.UTF-8

mkdir "$arbeit/spiel"
cd "$arbeit/spiel"
"$programm" >"$arbeit/ausgabe.log" 2>&1 &
spiel=$!
fenster=$(timeout 10 xdotool search --sync --onlyvisible --name '^Dorvak$' | head -n1) ||
    fehler "kein Fenster „Dorvak“: $(cat "$arbeit/ausgabe.log")"
eval "$(xdotool getwindowgeometry --shell "$fenster")"
menue=$((HEIGHT - 557)) # the client area is 557 pixels high, the menu bar above it
xdotool windowfocus --sync "$fenster"
sleep 0.5

# klicken X Y: a click at a point of the client area, in twips.
klicken() {
    xdotool mousemove --window "$fenster" --sync $(($1 / 15)) $((menue + $2 / 15)) click 1
}
klicken $((3600 + 247)) $((2640 + 247)) # field 40
sleep 0.3
klicken $((1200 + 847)) $((6240 + 247)) # "Würfeln"

# At most 41 fields flash, for just over 0.07 s each; then the statistics window opens over
# the main window's left part. Moved aside, it leaves the main window whole.
statistik=$(timeout 15 xdotool search --sync --onlyvisible --name '^Statistik$' | head -n1) ||
    fehler "kein Fenster „Statistik“ nach dem Wurf: $(cat "$arbeit/ausgabe.log")"
xdotool windowmove --sync "$statistik" $((WIDTH + 20)) 0
xdotool mousemove 990 590
# A window just mapped or moved may still be black until the program has painted it.
sleep 1

aufnehmen() {
    xwd -silent -id "$1" | convert xwd:- -strip "png:$2"
}
mkdir -p "$ziel"
aufnehmen "$fenster" "$ziel/hauptfenster.png"
aufnehmen "$statistik" "$ziel/statistik.png"
echo "gespeichert: $ziel/hauptfenster.png, $ziel/statistik.png"
