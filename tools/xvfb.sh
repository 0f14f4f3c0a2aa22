# shellcheck shell=bash
# Shared by the scripts that drive the program on an X server: `fehler` and a private Xvfb.
# Source it, call `xvfb_starten FOLDER [GEOMETRY]`, and let the cleanup call `xvfb_beenden`.

# fehler MESSAGE: the reason on stderr, exit status 1.
fehler() {
    echo "FEHLER: $*" >&2
    exit 1
}

xserver=

# xvfb_starten FOLDER [GEOMETRY]: an X server on a display number it picks itself, so parallel
# runs never race for one, and without a window manager, so windows map undecorated at
# (0, 0). Its display number and log go to FOLDER; DISPLAY is exported once it takes clients.
xvfb_starten() {
    local ordner=$1 bildschirm=${2:-800x700x24} _
    Xvfb -displayfd 3 -screen 0 "$bildschirm" -nolisten tcp 3>"$ordner/anzeige" \
        2>"$ordner/xvfb.log" &
    xserver=$!
    for _ in $(seq 100); do
        [ -s "$ordner/anzeige" ] && break
        sleep 0.1
    done
    [ -s "$ordner/anzeige" ] || fehler "Xvfb startet nicht: $(cat "$ordner/xvfb.log")"
    DISPLAY=":$(head -n1 "$ordner/anzeige")"
    export DISPLAY
}

# xvfb_beenden: stops the server if one runs.
xvfb_beenden() {
    if [ -n "$xserver" ]; then
        kill "$xserver" 2>/dev/null || true
        wait "$xserver" 2>/dev/null || true
        xserver=
    fi
}
