#!/usr/bin/env bash
# Two copies of the real program in one folder, side by side on one X server with a window
# manager (openbox), played in turn by clicks as a player with both windows open would. Each
# finished game is in the shared Dorvak_.dat the moment its statistics window opens, whichever
# copy played it, and „Löschen“ in either copy leaves four zeros at once. Then the two end one
# after the other, through the menu or killed: afterwards the file holds exactly the games
# played since the last „Löschen“, none lost and none counted twice. Each row of the table
# below is a round of its own in a fresh folder.
#   zwei_kopien.sh PATH_TO_DORVAK
# Exit status 77 (skipped) when Xvfb, openbox, xdotool or xprop are missing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/fenster.sh"

programm=$(realpath "$1")
benoetigt Xvfb openbox xdotool xprop

# The copy whose statistics window gets „Löschen“, then how the copies end, in that order:
# through the menu, or by SIGKILL, which no program can answer.
runden=(
    "A  A:menue B:menue"
    "B  B:kill  A:menue"
)

arbeitsordner_anlegen

xvfb_starten "$arbeit" 1280x800x24
fensterverwalter_starten "$arbeit"

# partie NAME FIELD HOW: a game in copy NAME on FIELD. Saved before the statistics window
# opens, it must be in the file then; the window is left by „OK“ or Escape, or „Löschen“ is
# clicked first.
gezaehlt=0
partie() {
    kopie_nehmen "$1"
    feld_waehlen "$2"
    wuerfeln
    statistik_abwarten
    local summe
    summe=$(statistik_im_ordner "$ordner")
    [ "$summe" -eq $((gezaehlt + 1)) ] ||
        fehler "nach dem Spiel in $1 zählt die Datei $summe Spiele statt $((gezaehlt + 1))"
    gezaehlt=$summe
    case $3 in
    ok) statistik_ok ;;
    escape) statistik_escape ;;
    loeschen)
        statistik_loeschen
        warten_bis 30 genullt || fehler "nach „Löschen“ in $1: $(od -c "$ordner/Dorvak_.dat")"
        gezaehlt=0
        statistik_ok
        ;;
    esac
}
genullt() { cmp -s "$ordner/Dorvak_.dat" <(printf '0\r\n0\r\n0\r\n0\r\n'); }

# beenden NAME:HOW: ends copy NAME through its menu (exit status 0) or by SIGKILL. Neither
# may change what the file counts.
beenden() {
    local name=${1%%:*} status=0
    kopie_nehmen "$name"
    case ${1#*:} in
    menue) spiel_beenden >/dev/null ;;
    kill)
        kill -KILL "$spiel"
        { wait "$spiel" || status=$?; } 2>/dev/null
        [ "$status" -eq $((128 + 9)) ] || fehler "$name endete nach SIGKILL mit Status $status"
        spiel=
        ;;
    esac
    kopie_vergessen "$name"
    local summe
    summe=$(statistik_im_ordner "$ordner")
    [ "$summe" -eq "$gezaehlt" ] ||
        fehler "nach dem Ende von $name ($1) zählt die Datei $summe Spiele statt $gezaehlt"
}

runde=0
for zeile in "${runden[@]}"; do
    read -r loescher erstes zweites <<<"$zeile"
    runde=$((runde + 1))
    ordner="$arbeit/runde_$runde"
    mkdir "$ordner"
    gezaehlt=0
    kopie_starten A "$programm" "$ordner" 20
    kopie_starten B "$programm" "$ordner" 700
    # Each copy has played before the other's „Löschen“; each plays again after it.
    partie A 40 ok
    partie B 10 escape
    partie A 70 escape
    partie "$loescher" 25 loeschen
    partie B 55 ok
    partie A 5 escape
    beenden "$erstes"
    beenden "$zweites"
    echo "OK: Runde $runde (Löschen in $loescher, Ende $erstes, dann $zweites):" \
        "$(tr -d '\r' <"$ordner/Dorvak_.dat" | paste -sd' ')"
done
