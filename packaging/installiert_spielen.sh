#!/usr/bin/env bash
# Plays one game with the installed /usr/bin/dorvak under an Xvfb of its own, as a player
# would: choose field 0, press „Würfeln“, leave the statistics, end through the menu
# "&Spiel" → "&beenden". The program must end with status 0 and leave a statistics file
# in its empty start directory that counts exactly that one game.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../tools/xvfb.sh"

programm=/usr/bin/dorvak
arbeit=$(mktemp -d)
spielordner="$arbeit/spiel"
mkdir "$spielordner"
spiel_pid=

aufraeumen() {
    if [ -n "$spiel_pid" ]; then
        kill "$spiel_pid" 2>/dev/null || true
        wait "$spiel_pid" 2>/dev/null || true
    fi
    xvfb_beenden
    rm -rf "$arbeit"
}
trap aufraeumen EXIT

scheitern() {
    echo "FEHLER: $*" >&2
    if [ -s "$arbeit/dorvak.log" ]; then
        echo "Ausgabe von $programm:" >&2
        cat "$arbeit/dorvak.log" >&2
    fi
    exit 1
}

# warten SEKUNDEN BEFEHL...: retries BEFEHL every 0.1 s until it succeeds or time is up.
warten() {
    local zehntel=$(($1 * 10)) i
    shift
    for ((i = 0; i < zehntel; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

sichtbar() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
verschwunden() { ! sichtbar "$1"; }
beendet() { ! kill -0 "$spiel_pid" 2>/dev/null; }

[ -x "$programm" ] || scheitern "$programm ist nicht installiert"

xvfb_starten "$arbeit" 1024x768x24

(cd "$spielordner" && exec env -u QT_QPA_PLATFORM "$programm") >"$arbeit/dorvak.log" 2>&1 &
spiel_pid=$!

fenster=$(timeout 20 xdotool search --sync --onlyvisible --name '^Dorvak$' | head -n 1) ||
    scheitern "kein Fenster mit dem Titel Dorvak"
# Without a window manager the window has no frame, so its height is the menu bar's plus
# the client area's 557 px; the board's positions are measured from the client area.
eval "$(xdotool getwindowgeometry --shell "$fenster")"
menue=$((HEIGHT - 557))
if [ "$WIDTH" -ne 513 ] || [ "$menue" -le 0 ] || [ "$menue" -ge 100 ]; then
    scheitern "Fenster ist ${WIDTH} × ${HEIGHT} px, erwartet 513 px breit und 557 px plus Menüleiste hoch"
fi

# Centres of field 0 and of „Würfeln“: the twips of their top left corner plus half
# their size, 15 twips to a pixel.
xdotool mousemove --window "$fenster" $(((1200 + 247) / 15)) $((menue + (240 + 247) / 15)) click 1
xdotool mousemove --window "$fenster" $(((1200 + 847) / 15)) $((menue + (6240 + 247) / 15)) click 1

# The roll ends by showing the statistics modally; the longest roll flashes 81 fields of
# 0.07 s. A program whose statistics window does not open yet has finished by then too.
if warten 15 sichtbar '^Statistik'; then
    statistik=$(xdotool search --onlyvisible --name '^Statistik' | head -n 1)
    xdotool windowfocus --sync "$statistik" key Escape
    warten 5 verschwunden '^Statistik' ||
        scheitern "Statistikfenster schließt nicht mit Escape"
fi
if beendet; then scheitern "$programm endete vor dem Beenden"; fi

xdotool windowfocus --sync "$fenster" key --delay 200 alt+s b
warten 10 beendet || scheitern "$programm endet nicht über Spiel, beenden"
status=0
wait "$spiel_pid" || status=$?
spiel_pid=
[ "$status" -eq 0 ] || scheitern "$programm endete mit Status $status"

datei="$spielordner/Dorvak_.dat"
[ -f "$datei" ] || scheitern "Dorvak_.dat fehlt im Startverzeichnis"
mapfile -t zeilen <"$datei"
[ "${#zeilen[@]}" -eq 4 ] || scheitern "Dorvak_.dat hat ${#zeilen[@]} statt 4 Zeilen"
[ "$(tail -c 2 "$datei" | od -An -tx1 | tr -d ' \n')" = 0d0a ] ||
    scheitern "Dorvak_.dat endet nicht mit CR LF"
for zeile in "${zeilen[@]}"; do
    [[ $zeile =~ ^[0-9]+$'\r'$ ]] || scheitern "Zeile '${zeile%$'\r'}' ist keine Zahl mit CR LF"
done
partien=$((10#${zeilen[0]%$'\r'} + 10#${zeilen[1]%$'\r'} + 10#${zeilen[2]%$'\r'}))
[ "$partien" -eq 1 ] || scheitern "Dorvak_.dat zählt $partien Spiele statt 1"
echo "Installiertes Dorvak: ein Spiel gespielt und gezählt."
