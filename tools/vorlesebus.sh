# shellcheck shell=bash
# Reads and drives a program on the accessibility (AT-SPI) bus as a screen reader does, for
# the scripts that mit_vorlesebus.sh runs: calls, children, text properties, text contents,
# states, a program and an object found by name, every object's name. Source it; it sources
# xvfb.sh and needs DORVAK_VORLESEBUS, and DORVAK_BUSBAUM for baum_namen and suchen.
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

bus=${DORVAK_VORLESEBUS:?nur über mit_vorlesebus.sh}

# aufruf DEST PATH METHOD [ARGUMENT...]: one call on the accessibility bus.
aufruf() {
    local ziel=$1 pfad=$2 methode=$3
    shift 3
    gdbus call --address "$bus" --dest "$ziel" --object-path "$pfad" --method "$methode" "$@"
}

# kinder DEST PATH: the children as "DEST PATH" lines. gdbus names the type of the first
# path only: [(':1.0', objectpath '/a'), (':1.0', '/b')].
kinder() {
    aufruf "$1" "$2" org.a11y.atspi.Accessible.GetChildren |
        grep -oE "\('[^']*', (objectpath )?'[^']*'\)" |
        sed -E "s/^\('([^']*)', (objectpath )?'([^']*)'\)$/\1 \3/"
}

# eigenschaft DEST PATH NAME: a text property of org.a11y.atspi.Accessible, unquoted. gdbus
# quotes a text that holds an apostrophe with double quotes.
eigenschaft() {
    aufruf "$1" "$2" org.freedesktop.DBus.Properties.Get org.a11y.atspi.Accessible "$3" |
        sed -E "s/^\(<'(.*)'>,\)$/\1/; s/^\(<\"(.*)\">,\)$/\1/"
}

# zustand_hat DEST PATH BIT: the object's state set holds state number BIT (below 32) of
# AT-SPI's list, e.g. 11 FOCUSABLE, 25 SHOWING. gdbus prints ([uint32 1107298304, 0],).
zustand_hat() {
    local zustand
    zustand=$(aufruf "$1" "$2" org.a11y.atspi.Accessible.GetState |
        sed -E 's/^\(\[(uint32 )?([0-9]+),.*$/\2/')
    [[ $zustand =~ ^[0-9]+$ ]] || fehler "Zustand von $2 unlesbar: $zustand"
    (((zustand >> $3) & 1))
}
fokussierbar() { zustand_hat "$1" "$2" 11; }

# anwendung_abwarten PID LOG: waits until the program PID has registered with the bus, which
# it does once its window is up; sets `ziel` and `wurzel` to its bus name and root object.
# LOG is its output, for the failure's message.
ziel=
wurzel=
programme=
anwendung_abwarten() {
    warten_bis 30 angemeldet "$@" || fehler "kein Programm am Vorlesebus: $(cat "$2")"
    read -r ziel wurzel <<<"$programme"
}
angemeldet() {
    laeuft "$1" || fehler "das Programm endete: $(cat "$2")"
    programme=$(kinder org.a11y.atspi.Registry /org/a11y/atspi/accessible/root || true)
    [ -n "$programme" ]
}

# anwendung_finden NAME: sets `ziel` and `wurzel` to the bus name and root object of the
# registered program named NAME; other programs, such as a screen reader, may be on the bus.
anwendung_finden() {
    local name pfad
    while read -r name pfad; do
        if [ "$(eigenschaft "$name" "$pfad" Name)" = "$1" ]; then
            ziel=$name
            wurzel=$pfad
            return 0
        fi
    done < <(kinder org.a11y.atspi.Registry /org/a11y/atspi/accessible/root)
    fehler "kein Programm „$1“ am Vorlesebus"
}

# textinhalt DEST PATH: the whole text of an object with a text interface, such as a text box.
textinhalt() {
    aufruf "$1" "$2" org.a11y.atspi.Text.GetText -- 0 -1 |
        sed -E "s/^\('(.*)',\)$/\1/; s/^\(\"(.*)\",\)$/\1/"
}

# baum_namen PATH: every object from PATH down, of the program at `ziel`, breadth first, as
# "PATH NAME" lines; fails when a call fails. Read by busbaum_namen (tests/main_window), which
# the test names in DORVAK_BUSBAUM: it makes all the calls in one process, where two gdbus
# calls per object took seconds.
baum_namen() {
    local leser=${DORVAK_BUSBAUM:?DORVAK_BUSBAUM nennt kein busbaum_namen (tests/main_window)}
    "$leser" "$bus" "$ziel" "$1"
}

# suchen PATH NAME: breadth first below PATH of the program at `ziel`, the first object named
# NAME; its path goes to `objekt`. False when there is none.
objekt=
suchen() {
    local objekte
    objekte=$(baum_namen "$1") || fehler "der Baum unter $1 ist am Vorlesebus nicht lesbar"
    objekt=$(name=$2 awk '!f && substr($0, length($1) + 2) == ENVIRON["name"] { print $1; f = 1 }' \
        <<<"$objekte")
    [ -n "$objekt" ]
}
