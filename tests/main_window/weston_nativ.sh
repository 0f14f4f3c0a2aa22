#!/usr/bin/env bash
# On Wayland alone (no X server), as Qt's Wayland plugin meets it: the program shows its
# window with the desktop entry's name as app id, a game is played through the
# accessibility bus (field 40, „Würfeln“), the statistics window shows and is left with
# „OK“, and SIGTERM ends the program with status 0 and that game in the file. Headless
# Weston has no input seat, so the bus is the only way in. Runs inside mit_vorlesebus.sh:
#   mit_vorlesebus.sh --ohne-x weston_nativ.sh PATH_TO_DORVAK DESKTOP_ENTRY
# Exit status 77 (skipped) when Weston or Qt's Wayland plugin are missing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/fenster.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/weston.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/vorlesebus.sh"

programm=$(realpath "$1")
app_id=$(basename "$2" .desktop)
benoetigt weston qtpaths6
weston_test_anlegen
spielordner="$arbeit/spiel"
mkdir "$spielordner"
spiel_ausgabe="$arbeit/ausgabe.log"
# Every Wayland request and event of the program goes to its stderr.
(cd "$spielordner" && exec env XDG_SESSION_TYPE=wayland WAYLAND_DEBUG=client "$programm") \
    >"$spiel_ausgabe" 2>&1 &
spiel=$!

# gezeigt TITLE: a top-level surface titled TITLE has acknowledged the compositor's first
# configure and then got a buffer, which maps it. Object ids are reused once destroyed, so
# the log is read in order, as the ids were bound then.
gezeigt() {
    laeuft "$spiel" || fehler "das Programm endete: $(ausgabe)"
    awk -v titel="$1" '
        match($0, /get_xdg_surface\(new id xdg_surface@[0-9]+, wl_surface@[0-9]+\)/) {
            split(substr($0, RSTART, RLENGTH), t, /[@,)]/)
            flaeche[t[2]] = t[4]; delete gesucht[t[2]]; delete bestaetigt[t[4]]; next }
        match($0, /xdg_surface@[0-9]+\.get_toplevel\(new id xdg_toplevel@[0-9]+\)/) {
            split(substr($0, RSTART, RLENGTH), t, /[@.)]/); oben[t[4]] = t[2]; next }
        match($0, /xdg_toplevel@[0-9]+\.set_title\(/) {
            split(substr($0, RSTART), t, /[@.]/)
            if (index($0, "set_title(\"" titel "\")")) gesucht[oben[t[2]]] = 1; next }
        match($0, /-> xdg_surface@[0-9]+\.ack_configure/) {
            split(substr($0, RSTART), t, /[@.]/)
            if (gesucht[t[2]]) bestaetigt[flaeche[t[2]]] = 1; next }
        match($0, /-> wl_surface@[0-9]+\.attach\(wl_buffer@/) {
            split(substr($0, RSTART), t, /[@.]/)
            if (bestaetigt[t[2]]) { f = 1; exit } }
        END { exit !f }' "$spiel_ausgabe"
}
warten_bis 30 gezeigt Dorvak || fehler "kein Fenster „Dorvak“ auf Wayland: $(tail -n 40 "$spiel_ausgabe")"
# The app id by which the compositor finds the desktop entry and its icon.
gesehen=$(sed -n 's/^.*xdg_toplevel@[0-9]*\.set_app_id("\(.*\)")$/\1/p' "$spiel_ausgabe" | sort -u)
[ "$gesehen" = "$app_id" ] || fehler "App-ID „$gesehen“, der Desktop-Eintrag heißt „$app_id“"

anwendung_abwarten "$spiel" "$spiel_ausgabe"
suchen "$wurzel" 40 || fehler "kein Feld 40 am Vorlesebus"
feld=$objekt
aufruf "$ziel" "$feld" org.a11y.atspi.Action.DoAction 0 >/dev/null
gewaehlt() { [[ $(eigenschaft "$ziel" "$feld" Description) == gewählt.* ]]; }
warten_bis 30 gewaehlt || fehler "Feld 40 nach dem Drücken: „$(eigenschaft "$ziel" "$feld" Description)“"
suchen "$wurzel" Würfeln || fehler "kein Knopf „Würfeln“ am Vorlesebus"
aufruf "$ziel" "$objekt" org.a11y.atspi.Action.DoAction 0 >/dev/null

# The roll ends with the statistics window, a further top-level window of the program, whose
# path goes to `statistik_pfad`. Once closed it stays in the tree, hidden: only a showing one
# counts.
statistik_pfad=
statistik_fenster() {
    local kind
    while read -r _ kind; do
        if [ "$(eigenschaft "$ziel" "$kind" Name)" = Statistik ] && zustand_hat "$ziel" "$kind" 25; then
            statistik_pfad=$kind
            return 0
        fi
    done < <(kinder "$ziel" "$wurzel")
    return 1
}
statistik_da() { laeuft "$spiel" && statistik_fenster && gezeigt Statistik; }
warten_bis 60 statistik_da || fehler "kein Fenster „Statistik“ nach dem Wurf: $(tail -n 40 "$spiel_ausgabe")"
suchen "$statistik_pfad" OK || fehler "kein „OK“ im Fenster „Statistik“"
aufruf "$ziel" "$objekt" org.a11y.atspi.Action.DoAction 0 >/dev/null
statistik_zu() { ! statistik_fenster; }
warten_bis 30 statistik_zu || fehler "das Fenster „Statistik“ bleibt nach „OK“ offen"

kill -TERM "$spiel"
status=0
wait "$spiel" || status=$?
spiel=
[ "$status" -eq 0 ] || fehler "Exit-Status $status nach SIGTERM: $(tail -n 40 "$spiel_ausgabe")"
partien=$(statistik_im_ordner "$spielordner")
[ "$partien" -eq 1 ] || fehler "ein Spiel gespielt, $partien gezählt"
echo "OK: auf Wayland gezeigt mit App-ID $gesehen, ein Spiel über den Vorlesebus gespielt und gezählt"
