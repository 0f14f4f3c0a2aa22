# shellcheck shell=bash
# Shared by the scripts that drive the program on an X server: `fehler`, waiting for a
# condition, waiting for processes to end, a private Xvfb and a window manager on it. Source
# it, call `xvfb_starten FOLDER [GEOMETRY]` (then `fensterverwalter_starten FOLDER` where
# windows should be managed), and let the cleanup call `fensterverwalter_beenden` and
# `xvfb_beenden`.

# fehler MESSAGE: the reason on stderr, exit status 1.
fehler() {
    echo "FEHLER: $*" >&2
    exit 1
}

# benoetigt PROGRAM...: a test's tools; exit status 77 (CTest's "skipped") when one is missing.
benoetigt() {
    local werkzeug
    for werkzeug in "$@"; do
        if ! command -v "$werkzeug" >/dev/null; then
            echo "$werkzeug fehlt, Test übersprungen"
            exit 77
        fi
    done
}

# warten_bis SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds; false when
# SECONDS have passed first. The limit only guards against a hang, so callers choose it
# generously for a loaded machine.
warten_bis() {
    local frist=$((${EPOCHREALTIME/[.,]/} + $1 * 1000000))
    shift
    until "$@"; do
        ((${EPOCHREALTIME/[.,]/} < frist)) || return 1
        sleep 0.05
    done
}

# laeuft PID: true while PID runs. A zombie has ended: it may be a child not yet waited
# for, or an orphan of an init that does not reap (as in some containers).
laeuft() {
    local zustand
    zustand=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
    [[ $zustand != *Z* ]]
}

# beendet PID: true once PID has ended.
beendet() { ! laeuft "$1"; }

# gruppe_laeuft PGID: true while a process of the process group PGID runs.
gruppe_laeuft() {
    ps -e -o pgid=,stat= | awk -v gruppe="$1" '$1 == gruppe && $2 !~ /^Z/ { f = 1 } END { exit !f }'
}

# prozess_beenden PID: SIGTERM, then waits for PID to end (SIGKILL after 30 s) and reaps it
# when it is a child of this shell. A clean-up calls it before removing the folder the
# process writes into.
prozess_beenden() {
    kill "$1" 2>/dev/null || true
    warten_bis 30 beendet "$1" || kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

xserver=

# xvfb_starten FOLDER [GEOMETRY]: an X server on a display number it picks itself, so parallel
# runs never race for one, and without a window manager, so windows map undecorated at
# (0, 0). Its display number and log go to FOLDER; DISPLAY is exported once it takes clients.
# Clients reach it through Linux's abstract socket only, so no socket is left in
# /tmp/.X11-unix. Its lock file /tmp/.X<n>-lock comes and goes with the server; it is what
# keeps two servers started at once from taking the same number, so it stays. -noreset: by
# default the server resets when its last client leaves, and a client that connects during
# the reset (the next game, the next xdotool) is refused.
xvfb_starten() {
    local ordner=$1 bildschirm=${2:-800x700x24} optionen=(-nolisten tcp -nolisten unix -noreset)
    Xvfb -displayfd 3 -screen 0 "$bildschirm" "${optionen[@]}" 3>"$ordner/anzeige" \
        2>"$ordner/xvfb.log" &
    xserver=$!
    warten_bis 30 xvfb_bereit "$ordner" || fehler "Xvfb startet nicht: $(cat "$ordner/xvfb.log")"
    [ -s "$ordner/anzeige" ] || fehler "Xvfb endete beim Start: $(cat "$ordner/xvfb.log")"
    DISPLAY=":$(head -n1 "$ordner/anzeige")"
    export DISPLAY
}

# xvfb_bereit FOLDER: the server has written its display number, or has ended.
xvfb_bereit() { [ -s "$1/anzeige" ] || beendet "$xserver"; }

# xvfb_beenden: stops the server if one runs.
xvfb_beenden() {
    if [ -n "$xserver" ]; then
        prozess_beenden "$xserver"
        xserver=
    fi
}

fensterverwalter=

# fensterverwalter_starten FOLDER: openbox on the running server, as on a desktop: it frames,
# places and focuses the windows. Its home, configuration and cache (it writes a log there)
# are below FOLDER, so nothing of it lands in the user's folders; without a configuration
# of its own there it takes the system's. Returns once it manages windows, which it shows by
# putting _NET_SUPPORTING_WM_CHECK on the root window.
fensterverwalter_starten() {
    local heim="$1/openbox"
    mkdir -p "$heim"
    HOME="$heim" XDG_CONFIG_HOME="$heim/konfiguration" XDG_CACHE_HOME="$heim/cache" \
        XDG_DATA_HOME="$heim/daten" XDG_STATE_HOME="$heim/zustand" \
        openbox --sm-disable >"$1/openbox.log" 2>&1 &
    fensterverwalter=$!
    warten_bis 30 fensterverwalter_bereit "$1" ||
        fehler "openbox übernimmt die Fenster nicht: $(cat "$1/openbox.log")"
}
fensterverwalter_bereit() {
    laeuft "$fensterverwalter" || fehler "openbox endete beim Start: $(cat "$1/openbox.log")"
    [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"window id #"* ]]
}

# fensterverwalter_beenden: stops openbox if it runs.
fensterverwalter_beenden() {
    if [ -n "$fensterverwalter" ]; then
        prozess_beenden "$fensterverwalter"
        fensterverwalter=
    fi
}
