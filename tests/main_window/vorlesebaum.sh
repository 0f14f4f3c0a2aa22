#!/usr/bin/env bash
# The real program as a screen reader meets it on the accessibility (AT-SPI) bus: every
# object in its tree that can take the focus has a name, the board's field 40 is found by
# its name and reads "frei"; pressed through the bus, as a screen reader's user does, it
# reads "gewählt". Runs inside mit_vorlesebus.sh:
#   mit_vorlesebus.sh vorlesebaum.sh PATH_TO_DORVAK
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/vorlesebus.sh"

programm=$(realpath "$1")

arbeit=$(mktemp -d)
spiel=
# The game saves its counters into $arbeit when the signal ends it: it must be gone before
# the folder is removed.
aufraeumen() {
    if [ -n "$spiel" ]; then prozess_beenden "$spiel"; fi
    rm -rf "$arbeit"
}
trap aufraeumen EXIT

cd "$arbeit"
"$programm" >"$arbeit/ausgabe.log" 2>&1 &
spiel=$!

anwendung_abwarten "$spiel" "$arbeit/ausgabe.log"
[ "$(eigenschaft "$ziel" "$wurzel" Name)" = Dorvak ] || fehler "das Programm heißt nicht Dorvak"

# Breadth first through the whole tree, each object once. A screen reader says nothing but
# the name of a control it moves to, so every object that can take the focus needs one; all
# that lack one are named at the end. The field named 40 is kept for below.
feld=
ohne_namen=()
schlange=("$wurzel")
declare -A gesehen=(["$wurzel"]=1)
besucht=0
while [ ${#schlange[@]} -gt 0 ]; do
    # Only a guard against a tree that never ends; the window has a few hundred objects.
    [ "$besucht" -lt 3000 ] || fehler "mehr als $besucht Objekte im Baum"
    pfad=${schlange[0]}
    schlange=("${schlange[@]:1}")
    besucht=$((besucht + 1))
    name=$(eigenschaft "$ziel" "$pfad" Name)
    if [ "$name" = 40 ] && [ -z "$feld" ]; then feld=$pfad; fi
    if [ -z "$name" ] && fokussierbar "$ziel" "$pfad"; then
        ohne_namen+=("$pfad $(aufruf "$ziel" "$pfad" org.a11y.atspi.Accessible.GetRoleName)")
    fi
    while read -r _ kind; do
        if [ -n "$kind" ] && [ "$kind" != /org/a11y/atspi/null ] && [ -z "${gesehen[$kind]:-}" ]; then
            gesehen[$kind]=1
            schlange+=("$kind")
        fi
    done < <(kinder "$ziel" "$pfad")
done
[ ${#ohne_namen[@]} -eq 0 ] ||
    fehler "${#ohne_namen[@]} von $besucht Objekten nehmen den Fokus, haben aber keinen Namen:$(
        printf '\n  %s' "${ohne_namen[@]}")"
[ -n "$feld" ] || fehler "kein Feld 40 unter $besucht Objekten"
# A field takes the focus: so the test reads the state as a screen reader does.
fokussierbar "$ziel" "$feld" || fehler "Feld 40 nimmt laut Bus den Fokus nicht"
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
echo "OK: $besucht Objekte, jedes fokussierbare mit Namen; Feld 40 „frei“, gedrückt „gewählt“"
