#!/usr/bin/env bash
# What Orca, the screen reader, says while a player moves through the game by keys, on an X
# server with a window manager: a field's number and state, „Würfeln“; after the roll, with
# no further key, the result, the two dice numbers and the three dice, compared with what the
# main window shows on the accessibility bus; each row of the statistics window once (Orca's
# flat review); the result and the dice by flat review of the main window; the rules page's
# first and last lines. Orca runs with a home and settings of its own; its speech goes nowhere
# but its debug log, whose SPEECH OUTPUT lines are checked and printed. Runs inside
# mit_vorlesebus.sh:
#   mit_vorlesebus.sh orca_sprechen.sh PATH_TO_DORVAK
# Exit status 77 (skipped) when Orca, openbox, xdotool or xprop are missing, or Orca already
# runs for this user.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/fenster.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/vorlesebus.sh"

programm=$(realpath "$1")
benoetigt orca openbox xdotool xprop
# Orca starts no second copy for the same user, in whatever session the first one runs.
if pgrep -u "$(id -u)" -x orca >/dev/null; then
    echo "Orca läuft schon für diesen Benutzer und startet kein zweites Mal, Test übersprungen"
    exit 77
fi

arbeitsordner_anlegen
leser=
aufraeumen() {
    spiel_abbrechen
    if [ -n "$leser" ]; then prozess_beenden "$leser"; fi
    arbeitsordner_aufraeumen
}
trap aufraeumen EXIT

# Orca's own home: its settings, and whatever it and GLib write, stay in the work folder.
export HOME="$arbeit/heim" XDG_CONFIG_HOME="$arbeit/heim/konfiguration"
export XDG_DATA_HOME="$arbeit/heim/daten" XDG_CACHE_HOME="$arbeit/heim/cache"
export GSETTINGS_BACKEND=memory
# Orca's own words (roles, messages) in English, as the checks below expect them.
export LC_ALL=C.UTF-8
mkdir -p "$HOME" "$arbeit/orca"
# No speech server: Orca blocks in speech-dispatcher where there is no sound device, and
# while it blocks it answers no key event (Qt then logs QSpiApplication::keyEventError
# NoReply). Without one, Orca still writes every utterance to its debug log. No braille
# display either.
cat >"$arbeit/orca/user-settings.conf" <<'ENDE'
{"general": {"speechServerFactory": null, "enableBraille": false},
 "profiles": {"default": {"profile": ["Default", "default"], "speechServerFactory": null,
                          "enableBraille": false}},
 "pronunciations": {}, "keybindings": {}}
ENDE
# Orca writes its debug log through a block buffer; line by line, the script reads each
# utterance as Orca makes it. Orca runs this file of the settings folder at start.
cat >"$arbeit/orca/orca-customizations.py" <<'ENDE'
import orca.debug
if orca.debug.debugFile:
    orca.debug.debugFile.reconfigure(line_buffering=True)
ENDE
protokoll="$arbeit/orca.log"

fensterverwalter_starten "$arbeit"
orca --user-prefs "$arbeit/orca" --debug-file "$protokoll" >"$arbeit/orca.out" 2>&1 &
leser=$!

# gesagt: Orca's utterances so far, one a line, without the voice that follows each.
gesagt() {
    if [ -e "$protokoll" ]; then sed -n "s/^.* - SPEECH OUTPUT: '\(.*\)'[[{].*$/\1/p" "$protokoll"; fi
}

# folgt N PATTERN...: after the first N utterances, some match each extended regular
# expression PATTERN, in that order.
folgt() {
    laeuft "$leser" || fehler "Orca endete: $(tail -n 20 "$arbeit/orca.out")"
    local rest muster
    rest=$(gesagt | tail -n +$(($1 + 1)))
    shift
    for muster in "$@"; do
        rest=$(grep -E -A 100000 -m 1 -- "$muster" <<<"$rest") || return 1
        rest=$(tail -n +2 <<<"$rest")
    done
}

# schritt KEY PATTERN...: presses KEY (xdotool's name; "-" for none) and waits until Orca has
# said PATTERN... in that order; prints the key and all Orca said since it.
schritt() {
    local vorher
    vorher=$(gesagt | wc -l)
    if [ "$1" != - ]; then xdotool key "$1"; fi
    echo "[$1]"
    warten_bis 60 folgt "$vorher" "${@:2}" ||
        fehler "Orca sagt nach $1 nicht ${*:2}; sondern: $(gesagt | tail -n +$((vorher + 1)))"
    gesagt | tail -n +$((vorher + 1)) | sed 's/^/  SPEECH OUTPUT: /'
}

# zeile KEY: presses KEY, a flat review key, and waits until Orca has handled it, which its
# log marks with "^^^^^ CONSUME ATSPI_KEY_PRESSED_EVENT: 'KEY'"; by then it has said the line.
# Prints the line and adds it to `zeilen`, and keeps it in `letzte`; false when Orca said
# nothing, past the first or the last line.
zeilen=
letzte=
zeile() {
    local vorher erledigt alles gesagt_jetzt
    vorher=$(gesagt | wc -l)
    erledigt=$(behandelt "$1")
    xdotool key "$1"
    warten_bis 60 mehr_behandelt "$1" "$erledigt" || fehler "Orca behandelt $1 nicht"
    alles=$(gesagt | tail -n +$((vorher + 1)))
    if [ -n "$alles" ]; then
        echo "[$1]"
        sed 's/^/  SPEECH OUTPUT: /' <<<"$alles"
    fi
    # A window that took the focus just before may be presented only now, as Orca presents
    # the page now and then ("Form1 dialog" and its lines of three words or more): that is
    # no line of the review.
    gesagt_jetzt=$(grep -vE '^[^ ]+ dialog( |\.?$)' <<<"$alles" || true)
    [ -n "$gesagt_jetzt" ] || return 1
    zeilen+=$gesagt_jetzt$'\n'
    letzte=$gesagt_jetzt
}
behandelt() { grep -cF "^^^^^ CONSUME ATSPI_KEY_PRESSED_EVENT: '$1'" "$protokoll" || true; }
mehr_behandelt() { [ "$(behandelt "$1")" -gt "$2" ]; }

# fenster_lesen: the active window line by line by flat review: the line of the focus, the
# lines above it up to the first, then every line below that down to the last. At most 40
# each way, against a window that never ends. `zeilen` ends up with the window's lines from
# the first to the last, one each, as Orca said them.
fenster_lesen() {
    local i
    zeilen=
    zeile KP_Up || fehler "Orca liest die Zeile des Fokus nicht"
    for ((i = 0; i < 40; i++)); do zeile KP_Home || break; done
    ((i < 40)) || fehler "mehr als 40 Zeilen über dem Fokus"
    zeilen=$letzte$'\n'
    for ((i = 0; i < 40; i++)); do zeile KP_Page_Up || return 0; done
    fehler "mehr als 40 Zeilen unter der ersten"
}
# gelesen PATTERN WHAT: a line read by fenster_lesen matches PATTERN.
gelesen() { grep -qE -- "$1" <<<"$zeilen" || fehler "Orca liest $2 nicht: keine Zeile „$1“"; }
# einmal_gelesen TEXT WHAT: fenster_lesen read TEXT once, standing on its own between blanks
# or line ends.
einmal_gelesen() {
    local anzahl
    anzahl=$(grep -oE -- "(^| )$(regex "$1")( |$)" <<<"$zeilen" | wc -l)
    [ "$anzahl" -eq 1 ] || fehler "Orca liest $2 ${anzahl}-mal statt einmal als „$1“: $zeilen"
}
# regex TEXT: TEXT as an extended regular expression that matches it literally.
regex() { sed -E 's/[][\.*^$+?(){}|/]/\\&/g' <<<"$1"; }

# angezeigt: what the main window shows after the roll, read from its objects on the
# accessibility bus, not from Orca: `ergebnis` (lbl_gew), `zahl1` and `zahl2` (the dice
# numbers' text boxes), `augen` ("Würfel 1: 5, Würfel 2: 9, Würfel 3: 2", the dice labels).
ergebnis= zahl1= zahl2= augen=
angezeigt() {
    local baum pfad name teile=()
    baum=$(baum_namen "$wurzel") || fehler "die Objekte des Spiels sind am Vorlesebus nicht lesbar"
    while read -r pfad name; do
        case $name in
        "Spielstand: "*) ergebnis=${name#Spielstand: } ;;
        "Würfel "[123]": "*) teile+=("$name") ;;
        "Erste Würfelzahl") zahl1=$(textinhalt "$ziel" "$pfad") ;;
        "Zweite Würfelzahl") zahl2=$(textinhalt "$ziel" "$pfad") ;;
        esac
    done <<<"$baum"
    [ ${#teile[@]} -eq 3 ] || fehler "die Würfel auf dem Bus: ${teile[*]}"
    augen=$(printf '%s, ' "${teile[@]}")
    augen=${augen%, }
    [ -n "$ergebnis" ] && [ -n "$zahl1" ] && [ -n "$zahl2" ] ||
        fehler "Ergebnis „$ergebnis“, Würfelzahlen „$zahl1“ und „$zahl2“ auf dem Bus"
}

schritt - '^Screen reader on\.$'
mkdir "$arbeit/spiel"
vorher=$(gesagt | wc -l)
spiel_starten "$programm" "$arbeit/spiel" "$arbeit/ausgabe.log"
echo "[Start]"
warten_bis 60 folgt "$vorher" '^Dorvak frame\.$' '^0 push button\.$' '^frei\. Feld 0 bei Faktor' ||
    fehler "Orca liest das Spiel beim Start nicht: $(gesagt | tail -n +$((vorher + 1)))"
gesagt | tail -n +$((vorher + 1)) | sed 's/^/  SPEECH OUTPUT: /'

# A field: its number, then its state and odds.
schritt Right '^1 push button\.$' '^frei\. Feld 1 bei Faktor'
xdotool key space
schritt Left '^0 push button\.$' '^frei\. Feld 0 '
schritt Right '^1 push button\.$' '^gewählt\. Feld 1 bei Faktor'
# Backwards from the first field to the last control: „Würfeln“.
schritt shift+Tab '^0 push button\.$'
schritt shift+Tab '^Würfeln push button\.$'
# The roll ends with the statistics window, its „OK“ focused. Orca says the window with its
# description: the result, the dice numbers and the dice, as the main window shows them,
# once, with no key after Return.
anwendung_finden Dorvak
vorher=$(gesagt | wc -l)
schritt Return '^Statistik dialog' '^OK push button\.$'
angezeigt
echo "  Auf dem Bus: $ergebnis, Würfelzahlen $zahl1 und $zahl2, $augen"
# Orca leaves the exclamation mark out now and then; a result without one ends in a stop.
ansage="^Statistik dialog $(regex "${ergebnis%!}")[!.]? Würfelzahlen $zahl1 und $zahl2\. $(regex "$augen")\.$"
[ "$(gesagt | tail -n +$((vorher + 1)) | grep -cE -- "$ansage")" -eq 1 ] ||
    fehler "Orca sagt das Ergebnis nicht einmal als „$ansage“"
# Each row of the statistics once, by flat review (the keypad's 7 goes a line up), the rate
# with a digit before the point. The one game is counted in the row of its result.
fenster_lesen
case $ergebnis in
Gewonnen*) zaehler=(1 0 0) prozent=100 ;;
Verloren*) zaehler=(0 1 0) prozent=0 ;;
Remis*) zaehler=(0 0 1) prozent=50 ;;
*) fehler "unbekanntes Ergebnis „$ergebnis“" ;;
esac
einmal_gelesen "gewonnen: ${zaehler[0]}" 'die Zeile „gewonnen“ der Statistik'
einmal_gelesen "verloren: ${zaehler[1]}" 'die Zeile „verloren“ der Statistik'
einmal_gelesen "remis: ${zaehler[2]}" 'die Zeile „remis“ der Statistik'
einmal_gelesen 'Spiele: 1' 'die Zeile „Spiele“ der Statistik'
einmal_gelesen "Prozent: $prozent.00" 'die Zeile „Prozent“ der Statistik'
! grep -E '(^| )(gewonnen|verloren|remis|Spiele|Prozent):? \2:' <<<"$zeilen" ||
    fehler "Orca liest eine Überschrift der Statistik vor ihrer Zeile noch einmal"
# Back in the main window: the result and the dice by flat review.
schritt Escape '^Würfeln push button\.$'
fenster_lesen
# Orca leaves the exclamation mark out now and then.
gelesen 'Spielstand: (Gewonnen|Verloren|Remis)' 'das Ergebnis'
gelesen 'Würfel: [1-9], [1-9], [1-9]' 'die Würfel'
# A page: the rules, from the menu entry, which Orca reads as it opens the page. Flat review
# reads its printed lines, from the first to the last, and none of its blank lines.
schritt alt+r '^Regeln\.$'
# Flat review reads the window Orca takes as active: not before it has taken the page's
# activation from its queue.
seite_aktiv() { grep -q 'Dequeued window:activate \[dialog | Form1\]' "$protokoll"; }
warten_bis 60 seite_aktiv || fehler "Orca bemerkt die Seite „Regeln“ nicht"
# The page cuts the lines that do not fit at its edge, and flat review reads what a window
# shows. In a face that runs taller than the page was made for (Noto Sans, GNOME's) its last
# lines lie below the edge at its first size; the player, and here the script, makes the
# page taller.
warten_bis 30 fenster_da Form1 || fehler "keine Seite „Regeln“"
xdotool windowsize --sync "$gefunden" 474 600 || fehler "die Seite „Regeln“ wächst nicht"
# Flat review asks the page where its lines are: not before the game has taken the new size.
seite=
seite_hoch() {
    local kind
    while read -r _ kind; do
        if [ "$(eigenschaft "$ziel" "$kind" Name)" = Form1 ]; then seite=$kind; fi
    done < <(kinder "$ziel" "$wurzel")
    [ -n "$seite" ] &&
        [[ $(aufruf "$ziel" "$seite" org.a11y.atspi.Component.GetExtents 0) == *", 600),)" ]]
}
warten_bis 30 seite_hoch || fehler "die Seite „Regeln“ ist auf dem Bus nicht 600 px hoch"
fenster_lesen
grep -qxE 'Spielregeln für das Spiel Dorvak +Erfunden: 2\.3\.2009' <<<"$(head -n 1 <<<"$zeilen")" ||
    fehler "die erste Zeile der Seite „Regeln“: $(head -n 1 <<<"$zeilen")"
[ "$(tail -n 1 <<<"${zeilen%$'\n'}")" = "Viel Glück beim Würfeln!" ] ||
    fehler "die letzte Zeile der Seite „Regeln“: $(tail -n 1 <<<"${zeilen%$'\n'}")"
! grep -qxE '[[:space:]]*' <<<"${zeilen%$'\n'}" || fehler "Orca liest leere Zeilen der Seite „Regeln“"
echo "OK: Orca $(orca --version) las Feld, „Würfeln“, nach dem Wurf Ergebnis und Würfel, jede Zeile der Statistik einmal, Ergebnis und Würfel im Hauptfenster und die Seite „Regeln“"
