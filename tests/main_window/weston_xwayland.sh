#!/usr/bin/env bash
# On a Wayland desktop with Xwayland, as GNOME's, and no platform forced: the program takes
# the X server although Qt's Wayland plugin is there, shows its window on it, and SIGTERM
# ends it with status 0 and a well-formed statistics file.
#   weston_xwayland.sh PATH_TO_DORVAK
# Exit status 77 (skipped) when Weston, Xwayland, xdotool, xprop or Qt's Wayland plugin
# are missing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/fenster.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/weston.sh"

programm=$(realpath "$1")
benoetigt weston Xwayland xdotool xprop qtpaths6
weston_test_anlegen --xwayland
export XDG_SESSION_TYPE=wayland
# A client that speaks Wayland logs every request here; the game must send none.
export WAYLAND_DEBUG=client
spielordner="$arbeit/spiel"
mkdir "$spielordner"

# spiel_starten finds the window through the X server and checks its size.
spiel_starten "$programm" "$spielordner" "$arbeit/ausgabe.log"
if grep -q 'wl_display@' "$spiel_ausgabe"; then
    fehler "das Programm spricht Wayland statt X: $(grep -m3 'wl_display@' "$spiel_ausgabe")"
fi

kill -TERM "$spiel"
status=0
wait "$spiel" || status=$?
spiel=
[ "$status" -eq 0 ] || fehler "Exit-Status $status nach SIGTERM: $(ausgabe)"
partien=$(statistik_im_ordner "$spielordner")
[ "$partien" -eq 0 ] || fehler "ohne Spiel $partien Spiele gezählt"
echo "OK: auf Xwayland ($DISPLAY) gezeigt, mit SIGTERM beendet: $(tr -d '\r' <"$spielordner/Dorvak_.dat" | paste -sd' ')"
