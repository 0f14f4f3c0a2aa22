#!/usr/bin/env bash
# Takes the README's screenshots: the built game on its own X server in an empty folder, one
# roll played with xdotool (field 40, then "Würfeln"), then the main window and the statistics
# window saved as docs/hauptfenster.png and docs/statistik.png, the rules page and the dice
# page as docs/regeln.png and docs/wuerfelseite.png. Then once more in a folder whose
# Dorvak_.dat holds five-digit counts, the statistics window opened from the menu as
# docs/statistik_lang.png. Builds nothing.
#   tools/bildschirmfotos.sh [PATH_TO_DORVAK]      (default: build/app/dorvak)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/fenster.sh"

quelle=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
programm=${1:-$quelle/build/app/dorvak}
ziel="$quelle/docs"

[ -x "$programm" ] || fehler "$programm fehlt; tools/dorvak.sh spielen oder testen baut es"
programm=$(realpath "$programm")
for werkzeug in Xvfb xdotool xprop xwd convert; do
    command -v "$werkzeug" >/dev/null ||
        fehler "$werkzeug fehlt; apt-get install xvfb xdotool x11-utils x11-apps imagemagick"
done

arbeitsordner_anlegen

xvfb_starten "$arbeit" 1000x600x24
unset LC_ALL LC_NUMERIC
# German number format in the statistics, as a German desktop shows it.
export LANG=de_DE.UTF-8

mkdir "$arbeit/spiel"
spiel_starten "$programm" "$arbeit/spiel" "$arbeit/ausgabe.log"
feld_waehlen 40
wuerfeln

# The statistics window opens over the main window's left part. Moved aside, it leaves the
# main window whole; the pointer goes where it touches neither.
statistik_abwarten
xdotool windowmove --sync "$statistik" $((513 + 20)) 0
xdotool mousemove 990 590

aufnehmen() {
    xwd -silent -id "$1" | convert xwd:- -strip "png:$2"
}

# bild_steht WINDOW FILE: takes WINDOW anew and is true once the picture has more than one
# colour and equals the last one in FILE: a window just mapped or moved is black, or partly
# so, until the program has painted it. FILE keeps the latest picture.
bild_steht() {
    local neu="$arbeit/neu.png"
    aufnehmen "$1" "$neu"
    if [ "$(convert "$neu" -format %k info:)" -gt 1 ] && cmp -s "$neu" "$2"; then
        return 0
    fi
    mv "$neu" "$2"
    return 1
}

# fotografieren NAME WINDOW: WINDOW, once painted, as $arbeit/NAME.png.
bilder=()
fotografieren() {
    warten_bis 30 bild_steht "$2" "$arbeit/$1.png" || fehler "$1 wird nicht fertig gezeichnet"
    bilder+=("$1.png")
}

fotografieren hauptfenster "$fenster"
fotografieren statistik "$statistik"
statistik_escape

# The pages from the menu; without a window manager each opens at the screen's corner, over
# the main window.
for seite in "r regeln" "g wuerfelseite"; do
    read -r taste name <<<"$seite"
    xdotool windowfocus --sync "$fenster" key "alt+$taste"
    warten_bis 30 fenster_da Form1 || fehler "Alt+${taste^^} öffnet keine Seite"
    fotografieren "$name" "$gefunden"
    andere_fenster_schliessen
done
spiel_beenden >/dev/null

# Long counts widen the statistics window.
mkdir "$arbeit/lang"
printf '12345\r\n6789\r\n1011\r\n20145\r\n' >"$arbeit/lang/Dorvak_.dat"
spiel_starten "$programm" "$arbeit/lang" "$arbeit/ausgabe.log"
xdotool windowfocus --sync "$fenster" key alt+t
statistik_abwarten
xdotool mousemove 990 590
fotografieren statistik_lang "$statistik"
spiel_beenden >/dev/null

mkdir -p "$ziel"
for bild in "${bilder[@]}"; do cp "$arbeit/$bild" "$ziel/"; done
echo "gespeichert in $ziel: ${bilder[*]}"
