#!/usr/bin/env bash
# „Löschen“ across two copies of the real program in one folder, side by side under openbox,
# while this script, as a third program, holds the lock on Dorvak_.dat (flock, as the game
# takes it). Each round starts from a file of 3 won and 1 lost in a fresh folder:
#   nach:    A's „Löschen“ waits for the lock, its zeros land once it is free, and a game
#            played in B after that survives both ends;
#   wartend: B's game waits for the lock, then A's „Löschen“ too; B is stopped (SIGSTOP)
#            while the lock comes free, so that A's reset lands first, and B's game, landing
#            after it, counts.
# The dice are the real ones, so the one game left is any of the three files of one game.
#   loeschen_gesperrt.sh PATH_TO_DORVAK
# Exit status 77 (skipped) when Xvfb, openbox, xdotool, xprop or flock are missing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/fenster.sh"

programm=$(realpath "$1")
benoetigt Xvfb openbox xdotool xprop flock

arbeitsordner_anlegen
xvfb_starten "$arbeit" 1280x800x24
fensterverwalter_starten "$arbeit"

# The lock is held on a descriptor of this shell, taken only once both copies run, so that no
# copy inherits it.
sperre=
sperren() {
    exec {sperre}<"$ordner/Dorvak_.dat"
    flock -xn "$sperre" || fehler "die Sperre ist schon vergeben"
}
freigeben() { exec {sperre}<&-; }

datei_haelt() { cmp -s "$ordner/Dorvak_.dat" <(printf '%s\r\n' "$@"); }
ein_spiel() { datei_haelt 1 0 0 1 || datei_haelt 0 1 0 1 || datei_haelt 0 0 1 1; }
datei() { od -c "$ordner/Dorvak_.dat"; }

# spielen NAME: a game on field 40 in copy NAME, its statistics window left by „OK“.
spielen() {
    kopie_nehmen "$1"
    feld_waehlen 40
    wuerfeln
    statistik_abwarten
    statistik_ok
}

# loeschen NAME: the statistics window of copy NAME from its menu (Alt+T), then „Löschen“.
loeschen() {
    kopie_nehmen "$1"
    xdotool windowfocus --sync "$fenster" key alt+t
    statistik_abwarten
    statistik_loeschen
}

# beenden NAME: through the menu, exit status 0: nothing was left to save.
beenden() {
    kopie_nehmen "$1"
    spiel_beenden >/dev/null
    kopie_vergessen "$1"
}

for runde in nach wartend; do
    ordner="$arbeit/$runde"
    mkdir "$ordner"
    printf '3\r\n1\r\n0\r\n4\r\n' >"$ordner/Dorvak_.dat"
    kopie_starten A "$programm" "$ordner" 20
    kopie_starten B "$programm" "$ordner" 700
    sperren
    if [ "$runde" = nach ]; then
        loeschen A
        datei_haelt 3 1 0 4 || fehler "$runde: die Datei änderte sich trotz Sperre: $(datei)"
        freigeben
        warten_bis 30 datei_haelt 0 0 0 0 || fehler "$runde: A hat nicht gelöscht: $(datei)"
        spielen B
    else
        spielen B
        loeschen A
        datei_haelt 3 1 0 4 || fehler "$runde: die Datei änderte sich trotz Sperre: $(datei)"
        kopie_nehmen B
        kill -STOP "$spiel"
        freigeben
        warten_bis 30 datei_haelt 0 0 0 0 || fehler "$runde: A hat nicht gelöscht: $(datei)"
        kill -CONT "$spiel"
    fi
    warten_bis 30 ein_spiel || fehler "$runde: das Spiel von B fehlt: $(datei)"
    gespielt=$(od -c "$ordner/Dorvak_.dat")
    beenden A
    beenden B
    [ "$(datei)" = "$gespielt" ] || fehler "$runde: die Enden änderten die Datei: $(datei)"
    echo "OK: $runde: $(tr -d '\r' <"$ordner/Dorvak_.dat" | paste -sd' ')"
done
