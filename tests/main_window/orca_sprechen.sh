#!/usr/bin/env bash
# What Orca, the screen reader, says while a player moves through the game by keys, on an X
# server with a window manager: a field's number and state, „Würfeln“, the statistics
# window and one of its rows (Orca's flat review), the result and the dice after the roll
# (flat review of the main window), and the rules page. Orca runs with a home and settings
# of its own; its speech goes nowhere but its debug log, whose SPEECH OUTPUT lines are
# checked and printed. Runs inside mit_vorlesebus.sh:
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
# Prints the line and adds it to `zeilen`; false when Orca said nothing, past the first or
# the last line.
zeilen=
zeile() {
    local vorher erledigt gesagt_jetzt
    vorher=$(gesagt | wc -l)
    erledigt=$(behandelt "$1")
    xdotool key "$1"
    warten_bis 60 mehr_behandelt "$1" "$erledigt" || fehler "Orca behandelt $1 nicht"
    gesagt_jetzt=$(gesagt | tail -n +$((vorher + 1)))
    [ -n "$gesagt_jetzt" ] || return 1
    echo "[$1]"
    sed 's/^/  SPEECH OUTPUT: /' <<<"$gesagt_jetzt"
    zeilen+=$gesagt_jetzt$'\n'
}
behandelt() { grep -cF "^^^^^ CONSUME ATSPI_KEY_PRESSED_EVENT: '$1'" "$protokoll" || true; }
mehr_behandelt() { [ "$(behandelt "$1")" -gt "$2" ]; }

# fenster_lesen: the active window line by line by flat review: the line of the focus, the
# lines above it up to the first, then every line below that down to the last. At most 40
# each way, against a window that never ends. All Orca read is in `zeilen`.
fenster_lesen() {
    local i
    zeilen=
    zeile KP_Up || fehler "Orca liest die Zeile des Fokus nicht"
    for ((i = 0; i < 40; i++)); do zeile KP_Home || break; done
    ((i < 40)) || fehler "mehr als 40 Zeilen über dem Fokus"
    for ((i = 0; i < 40; i++)); do zeile KP_Page_Up || return 0; done
    fehler "mehr als 40 Zeilen unter der ersten"
}
# gelesen PATTERN WHAT: a line read by fenster_lesen matches PATTERN.
gelesen() { grep -qE -- "$1" <<<"$zeilen" || fehler "Orca liest $2 nicht: keine Zeile „$1“"; }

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
# The roll ends with the statistics window, its „OK“ focused; a row by flat review (the
# keypad's 7 goes a line up).
schritt Return '^Statistik dialog\.$' '^OK push button\.$'
fenster_lesen
gelesen 'Spiele: 1( |$)' 'die Zeile „Spiele“ der Statistik'
# Back in the main window: the result and the dice by flat review.
schritt Escape '^Würfeln push button\.$'
fenster_lesen
# Orca leaves the exclamation mark out now and then.
gelesen 'Spielstand: (Gewonnen|Verloren|Remis)' 'das Ergebnis'
gelesen 'Würfel: [1-9], [1-9], [1-9]' 'die Würfel'
# A page: the rules, from the menu entry, which Orca reads as it opens the page. The page
# draws its text, and so offers a screen reader nothing but its window title, which flat
# review reads.
schritt alt+r '^Regeln\.$'
# Flat review reads the window Orca takes as active: not before it has taken the page's
# activation from its queue.
seite_aktiv() { grep -q 'Dequeued window:activate \[dialog | Form1\]' "$protokoll"; }
warten_bis 60 seite_aktiv || fehler "Orca bemerkt die Seite „Regeln“ nicht"
fenster_lesen
gelesen '^Form1$' 'die Seite „Regeln“'
echo "OK: Orca $(orca --version) las Feld, „Würfeln“, Statistik, Ergebnis, Würfel und die Seite „Regeln“"
