#!/usr/bin/env bash
# The display lost under the running program, as when a remote session drops: three games
# played on its own Xvfb, the last statistics window left open, then that X server ended.
# Qt's xcb platform ends the program at once with status 1, without the save at the end;
# the file must hold the three games on top of what it held before all the same, since each
# was saved when it was counted.
#   verlorene_anzeige.sh PATH_TO_DORVAK
# Exit status 77 (skipped) when Xvfb, xdotool or xprop are missing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/fenster.sh"

programm=$(realpath "$1")
benoetigt Xvfb xdotool xprop

arbeitsordner_anlegen

xvfb_starten "$arbeit" 800x700x24
ordner="$arbeit/spiel"
mkdir "$ordner"
printf '3\r\n2\r\n1\r\n6\r\n' >"$ordner/Dorvak_.dat"
vorher=6

# Qt's xcb platform calls exit() when the connection breaks, with no destructor run and the
# libraries' caches still held: under LeakSanitizer that would count as leaks, so its leak
# check is left out here (the memory errors it finds still end the program).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
spiel_starten "$programm" "$ordner" "$arbeit/ausgabe.log"
gezaehlt=$vorher
for feld in 40 12 66; do
    if [ "$gezaehlt" -gt "$vorher" ]; then statistik_escape; fi
    feld_waehlen "$feld"
    wuerfeln
    statistik_abwarten
    gezaehlt=$((gezaehlt + 1))
done

xvfb_beenden
warten_bis 30 beendet "$spiel" || fehler "das Programm läuft ohne X-Server weiter: $(ausgabe)"
status=0
wait "$spiel" || status=$?
spiel=
[ "$status" -eq 1 ] || fehler "Exit-Status $status ohne X-Server statt 1: $(ausgabe)"
summe=$(statistik_im_ordner "$ordner")
[ "$summe" -eq "$gezaehlt" ] ||
    fehler "die Datei zählt $summe Spiele, gespielt waren $vorher und 3 neue"
echo "OK: nach dem Ende des X-Servers $(tr -d '\r' <"$ordner/Dorvak_.dat" | paste -sd' ')"
