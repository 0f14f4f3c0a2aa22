#!/usr/bin/env bash
# Plays the built program on its own X server: a field and "Würfeln" are clicked, the
# program is ended through its menu, and the statistics file and the exit status are
# checked. Once more with the ending right after the click on "Würfeln".
#   echtes_fenster.sh PATH_TO_DORVAK
# Exit status 77 (skipped) when Xvfb or xdotool are missing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/xvfb.sh"

programm=$(realpath "$1")
for werkzeug in Xvfb xdotool; do
    if ! command -v "$werkzeug" >/dev/null; then
        echo "$werkzeug fehlt, Test übersprungen"
        exit 77
    fi
done

arbeit=$(mktemp -d)
spiel=
aufraeumen() {
    [ -n "$spiel" ] && kill "$spiel" 2>/dev/null || true
    xvfb_beenden
    rm -rf "$arbeit"
}
trap aufraeumen EXIT

xvfb_starten "$arbeit" 800x700x24
unset QT_QPA_PLATFORM QT_SCALE_FACTOR

mkdir "$arbeit/spiel"
cd "$arbeit/spiel"

# starten: runs the program in the background and finds its main window.
starten() {
    "$programm" >"$arbeit/ausgabe.log" 2>&1 &
    spiel=$!
    fenster=$(timeout 10 xdotool search --sync --onlyvisible --name '^Dorvak$' | head -n1) ||
        fehler "kein Fenster „Dorvak“: $(cat "$arbeit/ausgabe.log")"
    eval "$(xdotool getwindowgeometry --shell "$fenster")"
    # The client area is 513 × 557 pixels below the menu bar.
    menue=$((HEIGHT - 557))
    [ "$WIDTH" -eq 513 ] && [ "$menue" -gt 0 ] || fehler "Fenster ${WIDTH}×${HEIGHT}"
    xdotool windowfocus --sync "$fenster"
    sleep 0.3
}

# klicken X Y: a click at a point of the client area, in twips.
klicken() {
    xdotool mousemove --window "$fenster" --sync $(($1 / 15)) $((menue + $2 / 15)) click 1
}

feld_und_wuerfeln() {
    klicken $((3600 + 247)) $((2640 + 247)) # field 40
    sleep 0.2
    klicken $((1200 + 847)) $((6240 + 247)) # "Würfeln"
}

# beenden: "&Spiel" → "&beenden" from the keyboard; the program must be gone at once.
beenden() {
    # A window the game opened after the roll is left first.
    for anderes in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
        [ "$anderes" = "$fenster" ] || xdotool windowfocus --sync "$anderes" key Escape
    done
    xdotool windowfocus --sync "$fenster" key alt+s
    sleep 0.3
    xdotool key b
    local start=${EPOCHREALTIME/[.,]/}
    for _ in $(seq 60); do
        kill -0 "$spiel" 2>/dev/null || break
        sleep 0.05
    done
    kill -0 "$spiel" 2>/dev/null && fehler "Programm läuft nach dem Beenden noch"
    local status=0
    wait "$spiel" || status=$?
    spiel=
    [ "$status" -eq 0 ] || fehler "Exit-Status $status: $(cat "$arbeit/ausgabe.log")"
    echo "beendet nach $(((${EPOCHREALTIME/[.,]/} - start) / 1000)) ms"
}

# zaehler_summe: checks the file's form and prints won + lost + drawn.
zaehler_summe() {
    [ "$(ls -A)" = "Dorvak_.dat" ] || fehler "Dateien im Verzeichnis: $(ls -A)"
    local zeilen
    zeilen=$(grep -c $'^-\\?[0-9]\\+\r$' Dorvak_.dat || true)
    [ "$zeilen" -eq 4 ] && [ "$(wc -l <Dorvak_.dat)" -eq 4 ] ||
        fehler "Dorvak_.dat ist nicht vier Zeilen mit CR LF: $(od -c Dorvak_.dat)"
    local gewonnen verloren remis
    { read -r gewonnen; read -r verloren; read -r remis; } < <(tr -d '\r' <Dorvak_.dat)
    echo $((gewonnen + verloren + remis))
}

# Ending right after the click on "Würfeln": whatever the dice, the program ends cleanly
# and leaves a well-formed file.
starten
feld_und_wuerfeln
beenden
vorher=$(zaehler_summe)
[ "$vorher" -le 1 ] || fehler "nach einem Wurf $vorher Spiele gezählt"

# A whole game: from field 40 at most 41 fields flash, for just over 0.07 s each.
starten
feld_und_wuerfeln
sleep 7
beenden
nachher=$(zaehler_summe)
[ "$nachher" -eq $((vorher + 1)) ] || fehler "gezählt: vorher $vorher, nachher $nachher"
echo "OK: $(tr -d '\r' <Dorvak_.dat | paste -sd' ')"
