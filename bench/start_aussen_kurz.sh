#!/usr/bin/env bash
# Keeps bench_start_aussen working: one pair on an X server of its own, without a window
# manager. Exit status 77 (skipped) without Xvfb.
#   start_aussen_kurz.sh PATH_TO_BENCH_START_AUSSEN
set -euo pipefail
werkzeuge="$(dirname "${BASH_SOURCE[0]}")/../tools"
source "$werkzeuge/xvfb.sh"

tabelle=$(bash "$werkzeuge/unter_xvfb.sh" "$(realpath "$1")" --laeufe 1)
grep -q "erstes Bild, Wandzeit (xcb, von außen) |" <<<"$tabelle" ||
    fehler "keine Zeile für das erste Bild: $tabelle"
