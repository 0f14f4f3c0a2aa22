#!/usr/bin/env bash
# Plays the built program on its own X server: a field and "Würfeln" are clicked, the
# program is ended through its menu, and the statistics file and the exit status are
# checked. Once more with the ending right after the click on "Würfeln". With a desktop
# entry, the window's WM_CLASS must match its StartupWMClass.
#   echtes_fenster.sh PATH_TO_DORVAK [DESKTOP_ENTRY]
# Exit status 77 (skipped) when Xvfb, xdotool or xprop are missing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/fenster.sh"

programm=$(realpath "$1")
eintrag=${2:-}
benoetigt Xvfb xdotool xprop

arbeitsordner_anlegen

xvfb_starten "$arbeit" 800x700x24
spielordner="$arbeit/spiel"
mkdir "$spielordner"

# Ending right after the click on "Würfeln": whatever the dice, the program ends cleanly
# and leaves a well-formed file.
spiel_starten "$programm" "$spielordner" "$arbeit/ausgabe.log"
if [ -n "$eintrag" ]; then fensterklasse_pruefen "$eintrag"; fi
feld_waehlen 40
wuerfeln
spiel_beenden
vorher=$(statistik_im_ordner "$spielordner")
[ "$vorher" -le 1 ] || fehler "nach einem Wurf $vorher Spiele gezählt"

# A whole game: the roll ends with the statistics window.
spiel_starten "$programm" "$spielordner" "$arbeit/ausgabe.log"
feld_waehlen 40
wuerfeln
statistik_abwarten
spiel_beenden
nachher=$(statistik_im_ordner "$spielordner")
[ "$nachher" -eq $((vorher + 1)) ] || fehler "gezählt: vorher $vorher, nachher $nachher"
echo "OK: $(tr -d '\r' <"$spielordner/Dorvak_.dat" | paste -sd' ')"
