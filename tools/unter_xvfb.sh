#!/usr/bin/env bash
# Runs a command on a private Xvfb with Qt's xcb platform, the one a desktop gives the program:
#   unter_xvfb.sh COMMAND [ARGUMENT...]
# Exit status 77 (skipped) when Xvfb is missing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
benoetigt Xvfb

arbeit=$(mktemp -d)
aufraeumen() {
    xvfb_beenden
    rm -rf "$arbeit"
}
trap aufraeumen EXIT

xvfb_starten "$arbeit"
QT_QPA_PLATFORM=xcb "$@"
