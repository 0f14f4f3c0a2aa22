#!/usr/bin/env bash
# Builds the benchmark programs if needed, runs them all and prints one Markdown table of
# their figures with the machine they ran on. Figures only: nothing here passes or fails
# on time.
#   bench/alle.sh [BUILD_DIR]        (default: build-bench beside this folder)
# LAEUFE_START (40) and LAEUFE_BLINKEN (5) set the runs per comparison, LAEUFE_CALLGRIND (40)
# the start-up pairs under callgrind (none without valgrind), SPIELE (10000) the games of
# the long session. The runs' single figures go to BUILD_DIR/bench/protokoll.txt.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../tools/xvfb.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../tools/bauordner.sh"

quelle=$(cd "$(dirname "$0")/.." && pwd)
bau=$(realpath -m "${1:-$quelle/build-bench}")
laeufe_start=${LAEUFE_START:-40}
laeufe_callgrind=${LAEUFE_CALLGRIND:-40}
command -v valgrind >/dev/null || laeufe_callgrind=0
laeufe_blinken=${LAEUFE_BLINKEN:-5}
spiele=${SPIELE:-10000}

fehler() {
    echo "alle.sh: $*" >&2
    exit 1
}

if [ "$bau" = "$quelle/build-bench" ]; then
    bauordner_vorbereiten benchmark
    (cd "$quelle" && cmake --preset benchmark >/dev/null) || fehler "cmake scheitert"
elif [ ! -f "$bau/CMakeCache.txt" ]; then
    cmake -S "$quelle" -B "$bau" -DCMAKE_BUILD_TYPE=Release >/dev/null || fehler "cmake scheitert"
fi
bauart=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$bau/CMakeCache.txt")
case "$bauart" in
Release | RelWithDebInfo) ;;
*) echo "alle.sh: Achtung, Bauart „${bauart:-keine}“ statt Release: die Zahlen sind nicht vergleichbar" >&2 ;;
esac
ziele=(bench_blinken bench_sitzung bench_start bench_speichern)
if command -v Xvfb >/dev/null; then
    # Only there when the build found xcb's DAMAGE library (libxcb-damage0-dev).
    grep -q '^XCB_DAMAGE_FOUND:INTERNAL=1' "$bau/CMakeCache.txt" ||
        fehler "libxcb-damage0-dev fehlt: ohne sie kein Start von außen auf xcb"
    ziele+=(bench_start_aussen)
fi
cmake --build "$bau" -j2 --target "${ziele[@]}" >/dev/null || fehler "Bauen scheitert"
programme=$bau/bench
protokoll=$programme/protokoll.txt
: >"$protokoll"

unset QT_SCALE_FACTOR QT_QPA_PLATFORM DISPLAY
export LC_ALL=C.UTF-8

arbeit=$(mktemp -d)
aufraeumen() {
    xvfb_beenden
    rm -rf "$arbeit"
}
trap aufraeumen EXIT

# laufen NAME PROGRAMM ARGUMENTE...: the table rows to one file, everything else to the log.
laufen() {
    local name=$1
    shift
    echo "== $name" >>"$protokoll"
    echo "$name …" >&2
    "$@" >>"$arbeit/zeilen" 2>>"$protokoll" || fehler "$name scheitert, siehe $protokoll"
}

last_vorher=$(cut -d' ' -f1-3 /proc/loadavg)
# Offscreen there is no X server to watch from outside: the report preloaded into both
# programs measures there, its own cost in both figures.
QT_QPA_PLATFORM=offscreen laufen "Start (offscreen, Bericht vorgeladen)" \
    "$programme/bench_start" --laeufe "$laeufe_start" --callgrind "$laeufe_callgrind"
# xcb on an X server of its own, without a window manager, when Xvfb is there; only the xcb
# runs see its display. The start is watched from outside; callgrind, which needs the
# preloaded report to end the programs, only counts instructions there.
anzeige=
if command -v Xvfb >/dev/null; then
    xvfb_starten "$arbeit" 1024x768x24
    anzeige=$DISPLAY
    unset DISPLAY
    DISPLAY=$anzeige QT_QPA_PLATFORM=xcb \
        laufen "Start (xcb, von außen)" "$programme/bench_start_aussen" --laeufe "$laeufe_start"
    if [ "$laeufe_callgrind" -gt 0 ]; then
        DISPLAY=$anzeige QT_QPA_PLATFORM=xcb laufen "Start (xcb, callgrind)" \
            "$programme/bench_start" --laeufe 0 --callgrind "$laeufe_callgrind"
    fi
fi
QT_QPA_PLATFORM=offscreen laufen "Blinken" "$programme/bench_blinken" --laeufe "$laeufe_blinken"
QT_QPA_PLATFORM=offscreen laufen "Lange Sitzung (offscreen)" "$programme/bench_sitzung" \
    --spiele "$spiele"
if [ -n "$anzeige" ]; then
    DISPLAY=$anzeige QT_QPA_PLATFORM=xcb \
        laufen "Lange Sitzung (xcb)" "$programme/bench_sitzung" --spiele "$spiele"
    xvfb_beenden
fi
# In the build folder: the disk the game's file usually lies on, not a tmpfs.
(cd "$bau" && laufen "Speichern" "$programme/bench_speichern" 300)
last_nachher=$(cut -d' ' -f1-3 /proc/loadavg)

cpu=$(sed -n 's/^model name[[:space:]]*:[[:space:]]*//p' /proc/cpuinfo | head -n1)
qt=$(qtpaths6 --qt-version 2>/dev/null || pkg-config --modversion Qt6Core 2>/dev/null || echo "?")
echo "Rechner: $(nproc) Kerne (nproc), ${cpu:-?}, Qt $qt, Bauart ${bauart:-?};" \
    "Last (1, 5, 15 min) vorher $last_vorher, nachher $last_nachher; $(date -u +%Y-%m-%d)"
echo
echo "| Messung | Dorvak | Bezug | Verhältnis | Ziel | Läufe |"
echo "|---|---|---|---|---|---|"
cat "$arbeit/zeilen"
