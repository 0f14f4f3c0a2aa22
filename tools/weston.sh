# shellcheck shell=bash
# A private headless Weston for the tests of the program on Wayland, with Xwayland or
# without. Source it (it sources xvfb.sh), call `weston_starten FOLDER [--xwayland]`, and
# let the clean-up call `weston_beenden` once the game has ended.
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

kompositor=
x11_ordner_angelegt=

# weston_starten FOLDER [--xwayland]: Weston with no screen, its runtime folder (mode 0700,
# as a login gives it) and log below FOLDER; exports XDG_RUNTIME_DIR and WAYLAND_DISPLAY
# once it takes clients. With --xwayland it also serves X on a display number it picks
# itself, exported as DISPLAY; without, DISPLAY is unset, so nothing reaches an X server.
# Headless Weston has no input seat: its windows get no keys and no pointer.
weston_starten() {
    local ordner=$1 xwayland=${2:-}
    export XDG_RUNTIME_DIR="$ordner/laufzeit"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    unset DISPLAY
    if [ -n "$xwayland" ]; then
        # Xwayland listens on a socket in here besides the abstract one; a desktop's boot
        # makes the folder, a private /tmp lacks it.
        if [ ! -d /tmp/.X11-unix ]; then
            mkdir -m 1777 /tmp/.X11-unix
            x11_ordner_angelegt=1
        fi
    fi
    # In a process group of its own: its clients (the shell, the keyboard, Xwayland) are
    # ended with it.
    setsid weston --backend=headless-backend.so --socket=dorvak --idle-time=0 \
        --log="$ordner/weston.log" ${xwayland:+--xwayland} >"$ordner/weston.out" 2>&1 &
    kompositor=$!
    warten_bis 30 weston_bereit "$ordner" "$xwayland" ||
        fehler "Weston startet nicht: $(cat "$ordner/weston.log" "$ordner/weston.out")"
    export WAYLAND_DISPLAY=dorvak
    if [ -n "$xwayland" ]; then
        DISPLAY=$(sed -n 's/^.*xserver listening on display \(:[0-9]\+\)$/\1/p' "$ordner/weston.log")
        export DISPLAY
    fi
}

# weston_bereit FOLDER XWAYLAND: its socket is there and, if asked for, its X display is
# in the log.
weston_bereit() {
    laeuft "$kompositor" ||
        fehler "Weston endete beim Start: $(cat "$1/weston.log" "$1/weston.out")"
    [ -S "$XDG_RUNTIME_DIR/dorvak" ] &&
        { [ -z "$2" ] || grep -q 'xserver listening on display :[0-9]\+$' "$1/weston.log"; }
}

# weston_test_anlegen [--xwayland]: for a test of the program under Weston (the script sources
# fenster.sh too): skips with status 77 without Qt's Wayland plugin, which leaves Qt nothing but
# X and the test nothing to prove; otherwise makes the work folder `arbeit` and starts Weston
# in it. When the script ends, the game and Weston end before the folder is removed.
weston_test_anlegen() {
    if [ ! -e "$(qtpaths6 --query QT_INSTALL_PLUGINS)/platforms/libqwayland-generic.so" ]; then
        echo "Qts Wayland-Plugin (qt6-wayland) fehlt, Test übersprungen"
        exit 77
    fi
    arbeitsordner_anlegen
    trap weston_test_aufraeumen EXIT
    weston_starten "$arbeit" "$@"
}
weston_test_aufraeumen() {
    spiel_abbrechen
    weston_beenden
    arbeitsordner_aufraeumen
}

# weston_beenden: stops Weston and its clients, if it runs.
weston_beenden() {
    if [ -n "$kompositor" ]; then
        kill -TERM -- -"$kompositor" 2>/dev/null || true
        warten_bis 30 weston_beendet || kill -KILL -- -"$kompositor" 2>/dev/null || true
        wait "$kompositor" 2>/dev/null || true
        kompositor=
    fi
    if [ -n "$x11_ordner_angelegt" ]; then
        rmdir /tmp/.X11-unix 2>/dev/null || true
        x11_ordner_angelegt=
    fi
}
weston_beendet() { ! gruppe_laeuft "$kompositor"; }
