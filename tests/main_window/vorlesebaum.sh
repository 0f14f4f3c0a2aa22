#!/usr/bin/env bash
# The real program as a screen reader meets it on the accessibility (AT-SPI) bus: the board's
# field 40 is found by its name and reads "frei"; pressed through the bus, as a screen
# reader's user does, it reads "gewählt". Runs inside mit_vorlesebus.sh:
#   mit_vorlesebus.sh vorlesebaum.sh PATH_TO_DORVAK
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/xvfb.sh"

programm=$(realpath "$1")
bus=${DORVAK_VORLESEBUS:?nur über mit_vorlesebus.sh}

arbeit=$(mktemp -d)
spiel=
# The game saves its counters into $arbeit when the signal ends it: it must be gone before
# the folder is removed.
aufraeumen() {
    if [ -n "$spiel" ]; then prozess_beenden "$spiel"; fi
    rm -rf "$arbeit"
}
trap aufraeumen EXIT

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

# eigenschaft DEST PATH NAME: a text property of org.a11y.atspi.Accessible, unquoted.
eigenschaft() {
    aufruf "$1" "$2" org.freedesktop.DBus.Properties.Get org.a11y.atspi.Accessible "$3" |
        sed -E "s/^\(<'(.*)'>,\)$/\1/"
}

cd "$arbeit"
"$programm" >"$arbeit/ausgabe.log" 2>&1 &
spiel=$!

# The program registers with the bus once its window is up.
programme=
angemeldet() {
    laeuft "$spiel" || fehler "das Programm endete: $(cat "$arbeit/ausgabe.log")"
    programme=$(kinder org.a11y.atspi.Registry /org/a11y/atspi/accessible/root || true)
    [ -n "$programme" ]
}
warten_bis 30 angemeldet || fehler "kein Programm am Vorlesebus: $(cat "$arbeit/ausgabe.log")"
read -r ziel wurzel <<<"$programme"
[ "$(eigenschaft "$ziel" "$wurzel" Name)" = Dorvak ] || fehler "das Programm heißt nicht Dorvak"

# Breadth first through the tree, as far as the field named 40.
feld=
schlange=("$wurzel")
besucht=0
while [ ${#schlange[@]} -gt 0 ] && [ "$besucht" -lt 400 ]; do
    pfad=${schlange[0]}
    schlange=("${schlange[@]:1}")
    besucht=$((besucht + 1))
    if [ "$(eigenschaft "$ziel" "$pfad" Name)" = 40 ]; then
        feld=$pfad
        break
    fi
    while read -r _ kind; do
        [ -n "$kind" ] && schlange+=("$kind")
    done < <(kinder "$ziel" "$pfad")
done
[ -n "$feld" ] || fehler "kein Feld 40 unter $besucht Objekten"
rolle=$(aufruf "$ziel" "$feld" org.a11y.atspi.Accessible.GetRoleName)
[ "$rolle" = "('push button',)" ] || fehler "Feld 40 ist $rolle"
# The state comes first, then the field's odds.
beschreibung=$(eigenschaft "$ziel" "$feld" Description)
[ "${beschreibung%%. *}" = frei ] && [[ $beschreibung == *"Feld 40 bei Faktor 1"?"9: gewonnen "* ]] ||
    fehler "Feld 40 liest sich „$beschreibung“"

# Action 0 of a button is "Press".
aufruf "$ziel" "$feld" org.a11y.atspi.Action.DoAction 0 >/dev/null
beschreibung=
gewaehlt() {
    beschreibung=$(eigenschaft "$ziel" "$feld" Description)
    [ "${beschreibung%%. *}" = gewählt ]
}
warten_bis 30 gewaehlt || fehler "Feld 40 nach dem Drücken: „$beschreibung“"
echo "OK: Feld 40 gefunden unter $besucht Objekten, „frei“, gedrückt „gewählt“"
