#!/usr/bin/env bash
# The real program's command line: its own options answered in German without a display,
# wrong calls refused with status 2 with or without one, Qt's own options still taken, the
# game without a window system refused in German (and by the set-up script's `spielen` in
# the same words), and every option of the help described in the manual page.
#   befehlszeile.sh PATH_TO_DORVAK VERSION MANUAL_PAGE SET_UP_SCRIPT
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/xvfb.sh"

programm=$(realpath "$1")
version=$2
handbuch=$3
einrichtung=$4
arbeit=$(mktemp -d)
spiel=
aufraeumen() {
    if [ -n "$spiel" ]; then prozess_beenden "$spiel"; fi
    rm -rf "$arbeit"
}
trap aufraeumen EXIT
cd "$arbeit"

# No display at all: neither X11 nor Wayland nor a platform chosen by the environment; the
# variables in `zusaetzlich` (VAR=VALUE) are set on top.
zusaetzlich=()
ohne_anzeige() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${zusaetzlich[@]}" "$programm" "$@"; }

fehler_gesamt=0
# fall NAME STATUS STDOUT_PATTERN STDERR_PATTERN [ARGUMENT...]: one call without a display;
# the patterns are bash glob patterns, "" for no output at all.
fall() {
    local name=$1 erwartet=$2 muster_aus=$3 muster_fehler=$4 status=0
    shift 4
    ohne_anzeige "$@" >"$arbeit/aus" 2>"$arbeit/fehler" || status=$?
    local aus fehler
    aus=$(cat "$arbeit/aus")
    fehler=$(cat "$arbeit/fehler")
    # shellcheck disable=SC2053 # the patterns are globs on purpose
    if [ "$status" -ne "$erwartet" ] || [[ $aus != $muster_aus ]] || [[ $fehler != $muster_fehler ]]; then
        echo "FEHLER: $name (dorvak $*): Status $status statt $erwartet" >&2
        echo "  stdout: $aus" >&2
        echo "  stderr: $fehler" >&2
        fehler_gesamt=1
    else
        echo "ok: $name"
    fi
}

weiter=$'\n„dorvak --help“ zeigt die Optionen.'
fall "--version ohne Anzeige" 0 "Dorvak $version" "" --version
fall "-v ohne Anzeige" 0 "Dorvak $version" "" -v
fall "--version nach einer Qt-Option" 0 "Dorvak $version" "" -platform offscreen --version
fall "--help ohne Anzeige" 0 "Aufruf: *dorvak \[Optionen\]*Optionen:*-h, --help*-v, --version*" "" --help
fall "unbekannte Option ohne Anzeige" 2 "" "dorvak: Unbekannte Option 'gibtsnicht'.$weiter" --gibtsnicht
fall "unbekannte Option mit Anzeige" 2 "" "dorvak: Unbekannte Option 'gibtsnicht'.$weiter" \
    -platform offscreen --gibtsnicht
fall "überzähliges Argument" 2 "" "dorvak: Unerwartetes Argument „datei“.$weiter" datei
fall "Qt-Option ohne Wert" 2 "" "dorvak: Nach '-platform' fehlt der Wert.$weiter" -platform
# The offscreen platform leaves -geometry, which only xcb takes, in the arguments: the strict
# parse after QApplication refuses it.
fall "nach QApplication übrig" 2 "*" "*dorvak: Unbekannte Option 'geometry'.$weiter" \
    -platform offscreen -geometry 100x100

# The game itself without a window system: told in German, status 1 and not Qt's abort.
# A display that does not answer or a platform that does not exist is told with Qt's own
# messages below.
keine_anzeige="dorvak: Dorvak braucht eine grafische Oberfläche und fand keine Anzeige:
weder DISPLAY (X11) noch WAYLAND_DISPLAY (Wayland) ist gesetzt."
kein_start="dorvak: Dorvak braucht eine grafische Oberfläche, doch das Fenstersystem ließ sich nicht starten.
Qt meldete dazu:"
fall "ohne Anzeige" 1 "" "$keine_anzeige"
fall "ohne Anzeige, mit Qt-Option" 1 "" "$keine_anzeige" -style Fusion
zusaetzlich=(DISPLAY=:65000)
fall "Anzeige antwortet nicht" 1 "" "$kein_start
*could not connect to display :65000*This application failed to start*"
zusaetzlich=()
fall "Plattform gibt es nicht" 1 "" "$kein_start
*Could not find the Qt platform plugin \"gibtsnicht\"*" -platform gibtsnicht
# The set-up script says the same before it installs or builds anything.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM bash "$einrichtung" spielen >"$arbeit/aus" \
    2>"$arbeit/fehler" || status=$?
if [ "$status" -ne 1 ] || [ -s "$arbeit/aus" ] || [ "$(cat "$arbeit/fehler")" != "$keine_anzeige" ]; then
    echo "FEHLER: dorvak.sh spielen ohne Anzeige: Status $status, stderr: $(cat "$arbeit/fehler")" >&2
    fehler_gesamt=1
else
    echo "ok: dorvak.sh spielen ohne Anzeige"
fi

# The odds: the table at the factor of every start, at another written with a comma or a
# point, and a factor the menu does not have.
fall "--chancen" 0 "Gewinnchancen bei Faktor 1.9, von 1296 gleich wahrscheinlichen Würfen*
Feld  gewonnen     remis  verloren
   0   47.22 %    0.69 %   52.08 %*
  71   59.95 %    1.47 %   38.58 %  ← bestes Feld
  72 *
  80 *" "" --chancen
fall "--chancen mit Faktor und Komma" 0 "Gewinnchancen bei Faktor 1.5,*" "" --chancen --faktor 1,5
fall "--chancen mit Faktor und Punkt" 0 "Gewinnchancen bei Faktor 2.0,*" "" --chancen --faktor 2.0
fall "--chancen mit Faktor 1" 0 "Gewinnchancen bei Faktor 1.0,*" "" --chancen --faktor 1
fall "Faktor, den es nicht gibt" 2 "" "dorvak: Einen Faktor „2,5“ gibt es nicht; erlaubt sind \
1.0; 1.1; 1.2; 1.3; 1.4; 1.5; 1.6; 1.7; 1.8; 1.9; 2.0.$weiter" --chancen --faktor 2,5
fall "--faktor ohne --chancen" 2 "" "dorvak: --faktor gilt nur mit --chancen.$weiter" --faktor 1.5
if [ "$(ohne_anzeige --chancen --faktor 1,5)" != "$(ohne_anzeige --chancen --faktor 1.5)" ]; then
    echo "FEHLER: 1,5 und 1.5 geben verschiedene Tabellen" >&2
    fehler_gesamt=1
fi
# In German the locale's comma; every line of the table as wide as the heading.
deutsch=$(LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 ohne_anzeige --chancen --faktor 1.6)
[[ $deutsch == "Gewinnchancen bei Faktor 1,6,"*"  75   48,38 %    2,55 %   49,07 %  ← bestes Feld"* ]] || {
    echo "FEHLER: deutsche Tabelle: $deutsch" >&2
    fehler_gesamt=1
}
breiten=$(ohne_anzeige --chancen | sed -n '3,84p' | sed 's/  ← bestes Feld$//' | awk '{ print length($0) }' | sort -u)
[ "$breiten" = 34 ] || {
    echo "FEHLER: Zeilen der Tabelle sind nicht gleich breit: $breiten" >&2
    fehler_gesamt=1
}

# A platform chosen by Qt's option or by the environment starts the game without a display:
# once it catches SIGTERM (its handler is set after the window is made), the signal ends it
# as the menu does, saving its statistics file.
# startet NAME [VAR=VALUE...] -- [ARGUMENT...]
startet() {
    local name=$1 umgebung=()
    shift
    while [ "$1" != -- ]; do
        umgebung+=("$1")
        shift
    done
    shift
    rm -f Dorvak_.dat
    (exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${umgebung[@]}" "$programm" "$@") \
        >"$arbeit/spiel.log" 2>&1 &
    spiel=$!
    warten_bis 60 faengt_sigterm || fehler "$name: das Spiel fängt SIGTERM nicht"
    kill -TERM "$spiel"
    local status=0
    wait "$spiel" || status=$?
    spiel=
    [ "$status" -eq 0 ] || fehler "$name: das Spiel endete mit $status: $(cat "$arbeit/spiel.log")"
    [ -f Dorvak_.dat ] || fehler "$name: das Spiel hinterließ kein Dorvak_.dat"
    echo "ok: $name starten das Spiel"
}
faengt_sigterm() {
    laeuft "$spiel" || fehler "das Spiel endete: $(cat "$arbeit/spiel.log")"
    local maske
    maske=$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$spiel/status")
    (((16#$maske >> (15 - 1)) & 1))
}
startet "Qt-Optionen -platform, -style und -reverse" -- -platform offscreen -style Fusion -reverse
startet "QT_QPA_PLATFORM=offscreen" QT_QPA_PLATFORM=offscreen --

# Every option the help lists (as "-h, --help") is in the manual page.
gesetzt=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$handbuch" 2>/dev/null)
while read -r kurz lang; do
    for option in "${kurz%,}" "$lang"; do
        [[ $gesetzt == *"$option"* ]] || {
            echo "FEHLER: $option fehlt in der Handbuchseite" >&2
            fehler_gesamt=1
        }
    done
done < <(ohne_anzeige --help | grep -E '^  (-[a-z], )?--[a-z-]+' |
    awk '{ if ($1 ~ /,$/) print $1, $2; else print "", $1 }')

exit $fehler_gesamt
