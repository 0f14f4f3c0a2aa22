#!/usr/bin/env bash
# Where the program's windows appear on a desktop with a window manager (openbox). The warning
# about a Dorvak_.dat it cannot read (here a FIFO) opens over the main window, not near the
# screen's corner as it would before the main window had its place. The rules page and the dice
# page are left to the window manager: their WM_NORMAL_HINTS give no position, neither the
# user's nor the program's.
#   fensterplatz.sh PATH_TO_DORVAK
# Exit status 77 (skipped) when Xvfb, openbox, xdotool or xprop are missing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/fenster.sh"

programm=$(realpath "$1")
benoetigt Xvfb openbox xdotool xprop

arbeitsordner_anlegen

xvfb_starten "$arbeit" 1280x800x24
fensterverwalter_starten "$arbeit"
ordner="$arbeit/spiel"
mkdir "$ordner"
mkfifo "$ordner/Dorvak_.dat"
spiel_starten "$programm" "$ordner" "$arbeit/ausgabe.log"

# verwaltetes_fenster NAME: the game's window named NAME (besides the main window) shows and
# the window manager has placed it; it is then in $gefunden.
verwaltetes_fenster() { fenster_da "$1" && verwaltet "$gefunden"; }
# weg WINDOW: shown no more, and let go by the window manager.
weg() { ! xdotool getwindowgeometry "$1" >/dev/null 2>&1 || ! verwaltet "$1"; }

# openbox puts a new window in the middle of the free space. A warning opened before that
# would be centred over the main window as it was before it had its place, at (0, 0): its
# centre would then lie left of the main window's frame.
read -r hx hy hb hh < <(rahmen "$fenster")
[ "$hx" -gt $((hb / 2)) ] ||
    fehler "das Hauptfenster liegt bei ($hx, $hy), zu nah an der Ecke; so prüft der Test nichts"
warten_bis 30 verwaltetes_fenster Dorvak || fehler "keine Warnung über die FIFO: $(ausgabe)"
meldung=$gefunden
eval "$(xdotool getwindowgeometry --shell "$meldung")"
mx=$((X + WIDTH / 2))
my=$((Y + HEIGHT / 2))
((hx <= mx && mx < hx + hb && hy <= my && my < hy + hh)) ||
    fehler "die Mitte der Warnung ($mx, $my) liegt nicht im Hauptfenster ($hx, $hy, $hb × $hh)"
xdotool windowfocus --sync "$meldung" key Escape
warten_bis 30 weg "$meldung" || fehler "die Warnung bleibt nach Escape offen"

# Key, page, its client area in pixels (twips / 15).
for zeile in "r Regelseite 474x422" "g Würfelseite 439x376"; do
    read -r taste seite groesse <<<"$zeile"
    xdotool windowfocus --sync "$fenster" key "alt+$taste"
    warten_bis 30 verwaltetes_fenster Form1 || fehler "Alt+${taste^^} öffnet keine $seite: $(ausgabe)"
    eval "$(xdotool getwindowgeometry --shell "$gefunden")"
    [ "${WIDTH}x$HEIGHT" = "$groesse" ] || fehler "„Form1“ ist ${WIDTH}x$HEIGHT, die $seite $groesse"
    hinweise=$(xprop -id "$gefunden" WM_NORMAL_HINTS)
    [[ $hinweise != *"specified location"* ]] || fehler "die $seite gibt ihren Platz vor: $hinweise"
    xdotool windowfocus --sync "$gefunden" key Escape
    warten_bis 30 weg "$gefunden" || fehler "die $seite bleibt nach Escape offen"
done

spiel_beenden >/dev/null
echo "OK: Warnung bei ($mx, $my) im Hauptfenster ($hx, $hy, $hb × $hh); Regeln und Würfelseite ohne Ortsvorgabe"
