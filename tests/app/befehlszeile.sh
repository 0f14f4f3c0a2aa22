#!/usr/bin/env bash
# The real program's command line: its own options answered in German without a display,
# wrong calls refused with status 2 with or without one, Qt's own options still taken, and
# every option of the help described in the manual page.
#   befehlszeile.sh PATH_TO_DORVAK VERSION MANUAL_PAGE
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/xvfb.sh"

programm=$(realpath "$1")
version=$2
handbuch=$3
arbeit=$(mktemp -d)
spiel=
aufraeumen() {
    if [ -n "$spiel" ]; then prozess_beenden "$spiel"; fi
    rm -rf "$arbeit"
}
trap aufraeumen EXIT
cd "$arbeit"

# No display at all: neither X11 nor Wayland nor a platform chosen by the environment.
ohne_anzeige() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$programm" "$@"; }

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

# Qt's own options start the game: once it catches SIGTERM (its handler is set after the
# window is made), the signal ends it as the menu does, saving its statistics file.
(exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$programm" -platform offscreen \
    -style Fusion -reverse) >"$arbeit/spiel.log" 2>&1 &
spiel=$!
faengt_sigterm() {
    laeuft "$spiel" || fehler "das Spiel mit Qt-Optionen endete: $(cat "$arbeit/spiel.log")"
    local maske
    maske=$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$spiel/status")
    (((16#$maske >> (15 - 1)) & 1))
}
warten_bis 60 faengt_sigterm || fehler "das Spiel mit Qt-Optionen fängt SIGTERM nicht"
kill -TERM "$spiel"
status=0
wait "$spiel" || status=$?
spiel=
[ "$status" -eq 0 ] || fehler "das Spiel mit Qt-Optionen endete mit $status: $(cat "$arbeit/spiel.log")"
[ -f Dorvak_.dat ] || fehler "das Spiel mit Qt-Optionen hinterließ kein Dorvak_.dat"
echo "ok: Qt-Optionen -platform, -style und -reverse starten das Spiel"

# Every option the help lists (as "-h, --help") is in the manual page.
gesetzt=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$handbuch" 2>/dev/null)
while read -r kurz lang; do
    for option in "${kurz%,}" "$lang"; do
        [[ $gesetzt == *"$option"* ]] || {
            echo "FEHLER: $option fehlt in der Handbuchseite" >&2
            fehler_gesamt=1
        }
    done
done < <(ohne_anzeige --help | grep -E '^  -[a-z], --[a-z-]+' | awk '{ print $1, $2 }')

exit $fehler_gesamt
