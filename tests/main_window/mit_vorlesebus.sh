#!/usr/bin/env bash
# Runs a command as on a desktop with a screen reader: on its own X server, in its own D-Bus
# session with the accessibility (AT-SPI) bus, and with Qt's bridge to that bus switched on.
# With --ohne-x there is no X server and no platform is set: the command brings its own
# display, such as a Wayland compositor.
#   mit_vorlesebus.sh [--ohne-x] COMMAND [ARGUMENT...]
# The command finds the accessibility bus's address in DORVAK_VORLESEBUS. Exit status 77
# (skipped) when Xvfb, dbus-run-session, gdbus or the AT-SPI bus (at-spi2-core) are missing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/xvfb.sh"

# Second stage, inside the D-Bus session: asking for the accessibility bus starts it.
if [ "${1:-}" = --in-der-sitzung ]; then
    shift
    antwort=$(gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
        --method org.a11y.Bus.GetAddress) || fehler "kein Vorlesebus in der Sitzung"
    # ('unix:path=…,guid=…',)
    DORVAK_VORLESEBUS=$(sed -E "s/^\('(.*)',\)$/\1/" <<<"$antwort")
    export DORVAK_VORLESEBUS
    exec "$@"
fi

mit_x=1
if [ "${1:-}" = --ohne-x ]; then
    mit_x=
    shift
fi
for werkzeug in ${mit_x:+Xvfb} dbus-run-session gdbus; do
    if ! command -v "$werkzeug" >/dev/null; then
        echo "$werkzeug fehlt, Test übersprungen"
        exit 77
    fi
done
if [ ! -e /usr/share/dbus-1/services/org.a11y.Bus.service ]; then
    echo "at-spi2-core fehlt, Test übersprungen"
    exit 77
fi

arbeit=$(mktemp -d)
sitzung=
# The session runs in a process group of its own, with the services its bus started (the
# accessibility bus and its registry, whose sockets lie in $XDG_RUNTIME_DIR, and the program
# under test). They end on their own once the session's bus has gone, but not at once: the
# folder is removed only when none of them is left.
aufraeumen() {
    if [ -n "$sitzung" ]; then
        if gruppe_laeuft "$sitzung"; then kill -TERM -- -"$sitzung" 2>/dev/null || true; fi
        warten_bis 30 sitzung_beendet || kill -KILL -- -"$sitzung" 2>/dev/null || true
    fi
    xvfb_beenden
    rm -rf "$arbeit"
}
sitzung_beendet() { ! gruppe_laeuft "$sitzung"; }
trap aufraeumen EXIT

if [ -n "$mit_x" ]; then
    xvfb_starten "$arbeit" 800x700x24
    export QT_QPA_PLATFORM=xcb
else
    unset DISPLAY QT_QPA_PLATFORM
fi
# The accessibility bus puts its socket here; a fresh folder keeps runs apart.
export XDG_RUNTIME_DIR="$arbeit/laufzeit"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# The session's GSettings in memory: the accessibility bus records there that a screen reader
# runs, which would otherwise go into the user's dconf database.
export GSETTINGS_BACKEND=memory
unset QT_SCALE_FACTOR

# A background child of a shell without job control leads no process group, so setsid makes
# it the leader of a new one with its own PID.
setsid dbus-run-session -- bash "$0" --in-der-sitzung "$@" &
sitzung=$!
status=0
wait "$sitzung" || status=$?
warten_bis 30 sitzung_beendet || fehler "Prozesse der Sitzung laufen nach 30 s noch: $(pgrep -a -g "$sitzung")"
exit "$status"
