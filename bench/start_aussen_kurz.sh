#!/usr/bin/env bash
# Keeps bench_start_aussen working: one pair on an X server of its own, without a window
# manager. Exit status 77 (skipped) without Xvfb.
#   start_aussen_kurz.sh PATH_TO_BENCH_START_AUSSEN
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../tools/xvfb.sh"

programm=$(realpath "$1")
benoetigt Xvfb

arbeit=$(mktemp -d)
aufraeumen() {
    xvfb_beenden
    rm -rf "$arbeit"
}
trap aufraeumen EXIT
xvfb_starten "$arbeit" 1024x768x24
QT_QPA_PLATFORM=xcb "$programm" --laeufe 1 >"$arbeit/tabelle"
grep -q "erstes Bild, Wandzeit (xcb, von außen) |" "$arbeit/tabelle" ||
    fehler "keine Zeile für das erste Bild: $(cat "$arbeit/tabelle")"
