# shellcheck shell=bash
# Plays the real program on a private Xvfb as a player would, for the real-window test, the
# screenshot script and the package test: start it and find its window, click by twips, wait
# for the statistics window, end it through its menu, check the file it leaves. Every wait
# is for a condition, with a limit that only guards against a hang. Source it; it sources
# xvfb.sh, whose `xvfb_starten` must run first.
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

spiel=          # PID of the running game
spiel_ausgabe=  # file with its stdout and stderr
fenster=        # its main window
menue=          # height of the menu bar in pixels; the client area starts below it
statistik=      # the statistics window, once statistik_abwarten found it

# spiel_starten PROGRAM FOLDER OUTPUT [ARGUMENT...]: starts PROGRAM in FOLDER with the
# xcb platform, its output to OUTPUT, waits for its main window „Dorvak“, checks that the
# client area is 513 pixels wide and 557 high below the menu bar, and gives it the focus.
spiel_starten() {
    local programm=$1 ordner=$2
    spiel_ausgabe=$3
    shift 3
    (cd "$ordner" && exec env -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR "$programm" "$@") \
        >"$spiel_ausgabe" 2>&1 &
    spiel=$!
    warten_bis 30 hauptfenster_da || fehler "kein Fenster „Dorvak“ nach 30 s: $(ausgabe)"
    local WIDTH HEIGHT X Y SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$fenster")"
    menue=$((HEIGHT - 557))
    if [ "$WIDTH" -ne 513 ] || [ "$menue" -le 0 ] || [ "$menue" -ge 100 ]; then
        fehler "Fenster ist ${WIDTH} × ${HEIGHT} px, erwartet 513 px breit und 557 px plus Menüleiste hoch"
    fi
    # The X server queues the focus change before any later click or key, so the program
    # takes them as its active window's (menu mnemonics need that).
    xdotool windowfocus --sync "$fenster"
}

# ausgabe: what the game printed so far, for a failure's message.
ausgabe() { cat "$spiel_ausgabe" 2>/dev/null || true; }

# The warning about an unreadable file bears the same caption; it is transient for the main
# window, which is transient for none.
hauptfenster_da() {
    laeuft "$spiel" || fehler "das Programm endete beim Start: $(ausgabe)"
    local w
    for w in $(xdotool search --all --onlyvisible --pid "$spiel" --name '^Dorvak$' 2>/dev/null); do
        if [[ $(xprop -id "$w" WM_TRANSIENT_FOR 2>/dev/null) != *"window id #"* ]]; then
            fenster=$w
            return 0
        fi
    done
    return 1
}

# klicken X Y: a click at a point of the main window's client area, in twips (15 to a pixel).
klicken() {
    xdotool mousemove --window "$fenster" --sync $(($1 / 15)) $((menue + $2 / 15)) click 1
}

# feld_waehlen N: clicks the centre of field N (0 to 80); the board's fields are 495 twips
# wide, 600 apart, from (1200, 240).
feld_waehlen() {
    klicken $((1200 + 600 * ($1 % 9) + 247)) $((240 + 600 * ($1 / 9) + 247))
}

# wuerfeln: clicks „Würfeln“ (1695 × 495 twips at (1200, 6240)).
wuerfeln() { klicken $((1200 + 847)) $((6240 + 247)); }

# The game's windows shown besides the main window: menus (their X window type says so),
# the statistics window and any other dialog. Found by the game's PID, which Qt sets on
# every window; a menu has a window name only in _NET_WM_NAME, which `--name` misses. A
# field's tooltip, shown when the pointer rests on it, goes by itself and is left out.
andere_fenster() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$spiel" 2>/dev/null); do
        [ "$w" = "$fenster" ] ||
            [[ $(xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null) == *_TOOLTIP* ]] || echo "$w"
    done
}
# A menu's popup is the one window of the game that bypasses the window manager (override
# redirect); under load Qt now and then maps it before it is typed as a menu, as NORMAL.
ist_menue() {
    [[ $(xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null) == *_MENU* ]] ||
        xwininfo -id "$1" 2>/dev/null | grep -q 'Override Redirect State: yes'
}
menue_offen() {
    local w
    for w in $(andere_fenster); do
        ist_menue "$w" && return 0
    done
    return 1
}
dialog_offen() {
    local w
    for w in $(andere_fenster); do
        ist_menue "$w" || return 0
    done
    return 1
}

# statistik_abwarten: waits for the statistics window that ends every roll (at most 81
# fields flash for 0.07 s each) and keeps it in $statistik.
statistik_abwarten() {
    warten_bis 60 statistik_da || fehler "kein Fenster „Statistik“ nach dem Wurf: $(ausgabe)"
}
statistik_da() {
    laeuft "$spiel" || fehler "das Programm endete im Wurf: $(ausgabe)"
    statistik=$(xdotool search --all --onlyvisible --pid "$spiel" --name '^Statistik$' 2>/dev/null |
        head -n1)
    [ -n "$statistik" ]
}

# fenster_da NAME: true once a window of the game named NAME shows besides the main window;
# it is then in $gefunden.
gefunden=
fenster_da() {
    laeuft "$spiel" || fehler "das Programm endete: $(ausgabe)"
    local w
    for w in $(xdotool search --all --onlyvisible --pid "$spiel" --name "^$1\$" 2>/dev/null); do
        if [ "$w" != "$fenster" ]; then
            gefunden=$w
            return 0
        fi
    done
    return 1
}

# statistik_klicken X Y: a click at a point of the statistics window, in twips of its client
# area. statistik_ok clicks „OK“ (1335 × 735 twips at (120, 2760)) and waits until the
# window has gone; statistik_loeschen clicks „Löschen“ (855 × 495 at (1680, 2880)), which
# leaves it open.
statistik_klicken() {
    xdotool mousemove --window "$statistik" --sync $(($1 / 15)) $(($2 / 15)) click 1
}
statistik_ok() {
    statistik_klicken $((120 + 667)) $((2760 + 367))
    warten_bis 30 statistik_zu || fehler "das Fenster „Statistik“ bleibt nach „OK“ offen"
    statistik=
}
statistik_loeschen() { statistik_klicken $((1680 + 427)) $((2880 + 247)); }

# statistik_escape: Escape to the statistics window, which closes it.
statistik_escape() {
    xdotool windowfocus --sync "$statistik" key Escape
    warten_bis 30 statistik_zu || fehler "das Fenster „Statistik“ bleibt nach Escape offen"
    statistik=
}
# A window manager hides a window's frame only after the window itself: until it has let go of
# the window, a click meant for what lies below may still land on the frame.
statistik_zu() {
    ! xdotool search --all --onlyvisible --pid "$spiel" --name '^Statistik$' >/dev/null 2>&1 &&
        ! verwaltet "$statistik"
}

# verwaltet WINDOW: a window manager runs and lists WINDOW among the windows it manages.
verwaltet() {
    local id
    printf -v id '0x%x' "$1"
    [[ " $(xprop -root _NET_CLIENT_LIST 2>/dev/null | sed 's/^[^#]*# //; s/,//g') " == *" $id "* ]]
}

# andere_fenster_schliessen: Escape to every window besides the main window, until none is left.
# A window that maps while the keys go out (the statistics window at the end of a roll), or
# takes the focus only after its key, gets Escape again in the next round.
andere_fenster_schliessen() {
    local w runde
    for runde in $(seq 15); do
        for w in $(andere_fenster); do
            xdotool windowfocus --sync "$w" key Escape 2>/dev/null || true
        done
        warten_bis 2 keine_anderen_fenster && return 0
    done
    fehler "Fenster schließen nicht mit Escape: $(andere_fenster)"
}
keine_anderen_fenster() { [ -z "$(andere_fenster)" ]; }

# spiel_beenden: „&Spiel“ → „&beenden“ from the keyboard, after leaving any other window;
# the program must end with status 0. A roll under way may end meanwhile and open the
# statistics window, which takes the keys: then it is left and the menu tried again, for as
# long as the program runs, up to 90 s against a hang (under load a roll's end raced the
# menu five times).
spiel_beenden() {
    local beginn=${EPOCHREALTIME/[.,]/} versuch=0 status=0
    while laeuft "$spiel" && [ $(((${EPOCHREALTIME/[.,]/} - beginn) / 1000000)) -lt 90 ]; do
        versuch=$((versuch + 1))
        andere_fenster_schliessen
        xdotool windowfocus --sync "$fenster" key alt+s
        warten_bis 30 menue_oder_dialog || fehler "das Menü „Spiel“ öffnet sich nicht: $(ausgabe)"
        if ! dialog_offen; then
            xdotool key b
            warten_bis 30 ende_oder_dialog || fehler "Programm läuft nach dem Beenden noch"
        fi
    done
    laeuft "$spiel" &&
        fehler "Programm läuft nach $versuch Versuchen zu beenden noch; offen: $(fenster_beschreiben); Ausgabe: $(ausgabe)"
    wait "$spiel" || status=$?
    spiel=
    [ "$status" -eq 0 ] || fehler "Exit-Status $status: $(ausgabe)"
    echo "beendet nach $(((${EPOCHREALTIME/[.,]/} - beginn) / 1000)) ms"
}
# fenster_beschreiben: each window of the game besides the main window, with its name, type,
# transient parent, class and geometry.
fenster_beschreiben() {
    local w
    for w in $(andere_fenster); do
        printf '%s „%s“ %s %s %s; ' "$w" "$(xdotool getwindowname "$w" 2>/dev/null)" \
            "$(xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | sed 's/.*= //')" \
            "$(xprop -id "$w" WM_TRANSIENT_FOR WM_CLASS 2>/dev/null | tr '\n' ' ')" \
            "$(xdotool getwindowgeometry "$w" 2>/dev/null | tr '\n' ' ')"
    done
}
menue_oder_dialog() { menue_offen || dialog_offen; }
ende_oder_dialog() { beendet "$spiel" || dialog_offen; }

# arbeitsordner_anlegen: sets `arbeit` to a new temporary folder; when the script ends, every
# game still running, the window manager and the X server are ended before it is removed.
arbeitsordner_anlegen() {
    arbeit=$(mktemp -d)
    trap arbeitsordner_aufraeumen EXIT
}
arbeitsordner_aufraeumen() {
    spiel_abbrechen
    fensterverwalter_beenden
    xvfb_beenden
    rm -rf "$arbeit"
}

# spiel_abbrechen: for a clean-up; ends every game still running and waits for it, so that
# the folder it writes into can be removed.
spiel_abbrechen() {
    if [ -n "$spiel" ]; then
        prozess_beenden "$spiel"
        spiel=
    fi
    local name
    for name in "${!kopien[@]}"; do
        kopie_nehmen "$name"
        if [ -n "$spiel" ]; then prozess_beenden "$spiel"; fi
        spiel=
        unset "kopien[$name]"
    done
}

# Several copies at once: the variables above describe one game, the current one.
# kopie_sichern NAME keeps them under NAME; kopie_nehmen NAME makes that copy the current
# one again, and kopie_vergessen NAME drops it once it has ended.
declare -A kopien=()
kopie_sichern() { kopien[$1]="$spiel $fenster $menue $spiel_ausgabe"; }
kopie_nehmen() {
    read -r spiel fenster menue spiel_ausgabe <<<"${kopien[$1]}"
    statistik=
}
kopie_vergessen() { unset "kopien[$1]"; }

# kopie_starten NAME PROGRAM FOLDER X: a copy of PROGRAM in FOLDER kept under NAME, its main
# window's frame moved to (X, 20) by the window manager, so that copies lie side by side and
# every click lands in the one it is meant for.
kopie_starten() {
    spiel_starten "$2" "$3" "$arbeit/ausgabe_$1.log"
    xdotool windowmove "$fenster" "$4" 20
    warten_bis 30 rahmen_bei "$4" 20 || fehler "das Fenster von $1 bleibt bei $(rahmen "$fenster")"
    kopie_sichern "$1"
}
rahmen_bei() { [[ $(rahmen "$fenster") == "$1 $2 "* ]]; }

# rahmen WINDOW: "X Y WIDTH HEIGHT" of WINDOW with the frame a window manager put around it
# (its _NET_FRAME_EXTENTS: left, right, top, bottom), in screen coordinates.
rahmen() {
    local X Y WIDTH HEIGHT SCREEN WINDOW links=0 rechts=0 oben=0 unten=0 rand
    eval "$(xdotool getwindowgeometry --shell "$1")"
    rand=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/^.* = //p')
    if [ -n "$rand" ]; then IFS=', ' read -r links rechts oben unten <<<"$rand"; fi
    echo "$((X - links)) $((Y - oben)) $((WIDTH + links + rechts)) $((HEIGHT + oben + unten))"
}

# fensterklasse_pruefen DESKTOP_ENTRY: the main window's WM_CLASS, as the X server holds it,
# must carry the desktop entry's StartupWMClass, by which an X11 desktop matches the window
# to the entry and its icon.
fensterklasse_pruefen() {
    local erwartet klasse
    erwartet=$(sed -n 's/^StartupWMClass=//p' "$1")
    [ -n "$erwartet" ] || fehler "$1 nennt keine StartupWMClass"
    # WM_CLASS(STRING) = "dorvak", "Dorvak": the instance, then the class.
    klasse=$(xprop -id "$fenster" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p')
    [ "$klasse" = "$erwartet" ] ||
        fehler "WM_CLASS des Fensters ist „$klasse“, der Desktop-Eintrag erwartet „$erwartet“"
}

# statistik_im_ordner FOLDER: FOLDER must hold nothing but Dorvak_.dat with four lines of
# decimal digits, each ended by CR LF, the fourth the sum of the others; prints that sum.
statistik_im_ordner() {
    local datei="$1/Dorvak_.dat" zeilen
    [ "$(ls -A "$1")" = Dorvak_.dat ] || fehler "Dateien im Startverzeichnis: $(ls -A "$1")"
    zeilen=$(grep -c $'^[0-9]\\+\r$' "$datei" || true)
    [ "$zeilen" -eq 4 ] && [ "$(wc -l <"$datei")" -eq 4 ] &&
        [ "$(tail -c 2 "$datei" | od -An -tx1 | tr -d ' \n')" = 0d0a ] ||
        fehler "Dorvak_.dat ist nicht vier Zahlen mit CR LF: $(od -c "$datei")"
    local gewonnen verloren remis gesamt
    { read -r gewonnen; read -r verloren; read -r remis; read -r gesamt; } < <(tr -d '\r' <"$datei")
    [ $((10#$gewonnen + 10#$verloren + 10#$remis)) -eq $((10#$gesamt)) ] ||
        fehler "Dorvak_.dat: $gesamt Spiele insgesamt, aber $gewonnen + $verloren + $remis"
    echo $((10#$gesamt))
}
