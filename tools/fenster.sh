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

hauptfenster_da() {
    laeuft "$spiel" || fehler "das Programm endete beim Start: $(ausgabe)"
    fenster=$(xdotool search --all --onlyvisible --pid "$spiel" --name '^Dorvak$' 2>/dev/null |
        head -n1)
    [ -n "$fenster" ]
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
# every window; a menu has a window name only in _NET_WM_NAME, which `--name` misses.
andere_fenster() {
    xdotool search --onlyvisible --pid "$spiel" 2>/dev/null | grep -vx "$fenster" || true
}
ist_menue() { [[ $(xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null) == *_MENU* ]]; }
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

# andere_fenster_schliessen: Escape to every window besides the main window, until none is left.
andere_fenster_schliessen() {
    local w
    for w in $(andere_fenster); do
        xdotool windowfocus --sync "$w" key Escape 2>/dev/null || true
    done
    warten_bis 30 keine_anderen_fenster || fehler "Fenster schließen nicht mit Escape: $(andere_fenster)"
}
keine_anderen_fenster() { [ -z "$(andere_fenster)" ]; }

# spiel_beenden: „&Spiel“ → „&beenden“ from the keyboard, after leaving any other window;
# the program must end with status 0. A roll under way may end meanwhile and open the
# statistics window, which takes the keys: then it is left and the menu tried again.
spiel_beenden() {
    local beginn=${EPOCHREALTIME/[.,]/} versuch status=0
    for versuch in 1 2 3; do
        andere_fenster_schliessen
        xdotool windowfocus --sync "$fenster" key alt+s
        warten_bis 30 menue_oder_dialog || fehler "das Menü „Spiel“ öffnet sich nicht: $(ausgabe)"
        if ! dialog_offen; then
            xdotool key b
            warten_bis 30 ende_oder_dialog || fehler "Programm läuft nach dem Beenden noch"
        fi
        laeuft "$spiel" || break
    done
    laeuft "$spiel" && fehler "Programm läuft nach $versuch Versuchen zu beenden noch"
    wait "$spiel" || status=$?
    spiel=
    [ "$status" -eq 0 ] || fehler "Exit-Status $status: $(ausgabe)"
    echo "beendet nach $(((${EPOCHREALTIME/[.,]/} - beginn) / 1000)) ms"
}
menue_oder_dialog() { menue_offen || dialog_offen; }
ende_oder_dialog() { beendet "$spiel" || dialog_offen; }

# spiel_abbrechen: for a clean-up; ends a game still running and waits for it, so that the
# folder it writes into can be removed.
spiel_abbrechen() {
    if [ -n "$spiel" ]; then
        prozess_beenden "$spiel"
        spiel=
    fi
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
# decimal digits, each ended by CR LF; prints won + lost + drawn.
statistik_im_ordner() {
    local datei="$1/Dorvak_.dat" zeilen
    [ "$(ls -A "$1")" = Dorvak_.dat ] || fehler "Dateien im Startverzeichnis: $(ls -A "$1")"
    zeilen=$(grep -c $'^[0-9]\\+\r$' "$datei" || true)
    [ "$zeilen" -eq 4 ] && [ "$(wc -l <"$datei")" -eq 4 ] &&
        [ "$(tail -c 2 "$datei" | od -An -tx1 | tr -d ' \n')" = 0d0a ] ||
        fehler "Dorvak_.dat ist nicht vier Zahlen mit CR LF: $(od -c "$datei")"
    local gewonnen verloren remis
    { read -r gewonnen; read -r verloren; read -r remis; } < <(tr -d '\r' <"$datei")
    echo $((10#$gewonnen + 10#$verloren + 10#$remis))
}
