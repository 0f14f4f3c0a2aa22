#!/usr/bin/env bash
# paket_pruefen.sh BUILD: builds the Debian package from BUILD and checks it without
# installing it: lintian reports no error and no warning, apt resolves its dependencies on
# this distribution, and unpacked into an empty root its files are where they belong, the
# desktop entry's program and icon are found inside that root, the program answers
# --version without a display, and one game is played with it under an Xvfb of its own:
# field 0, „Würfeln“, the statistics left with Escape, the end through „&Spiel“ →
# „&beenden“, status 0 and a statistics file that counts exactly that game.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../tools/fenster.sh"

bau=$(realpath "$1")
hier=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
ausgabe="$bau/paket"
arbeitsordner_anlegen
# cpack and lintian leave temporary files behind (lintian's ELF index): here they go with
# the work folder.
export TMPDIR="$arbeit"

rm -rf "$ausgabe"
cpack --config "$bau/CPackConfig.cmake" -G DEB -B "$ausgabe" >"$arbeit/cpack.log" ||
    fehler "cpack: $(cat "$arbeit/cpack.log")"
pakete=("$ausgabe"/dorvak_*.deb)
[ ${#pakete[@]} -eq 1 ] && [ -f "${pakete[0]}" ] || fehler "kein einzelnes Paket in $ausgabe: ${pakete[*]}"
deb=${pakete[0]}
echo "Paket: $deb"

# Information tags may stay; the package has no overrides.
lintian --fail-on error,warning "$deb" || fehler "lintian meldet Fehler oder Warnungen"
echo "lintian: keine Fehler, keine Warnungen"

# As a player would install it, but only simulated: nothing is installed.
apt-get install --simulate -qq "$deb" >"$arbeit/apt.log" 2>&1 ||
    fehler "apt-get kann die Abhängigkeiten nicht auflösen: $(cat "$arbeit/apt.log")"
grep -q '^Inst dorvak ' "$arbeit/apt.log" ||
    fehler "apt-get würde dorvak nicht installieren: $(cat "$arbeit/apt.log")"
echo "apt-get --simulate: Abhängigkeiten aufgelöst"

wurzel="$arbeit/wurzel"
dpkg-deb -x "$deb" "$wurzel"
eintraege=("$wurzel"/usr/share/applications/*.desktop)
[ ${#eintraege[@]} -eq 1 ] && [ -f "${eintraege[0]}" ] ||
    fehler "kein einzelner Desktop-Eintrag im Paket: ${eintraege[*]}"
eintrag=${eintraege[0]}
"$hier/installation_pruefen.sh" --wurzel "$wurzel" "$(basename "$eintrag" .desktop)" games ||
    fehler "die Dateien des Pakets sind nicht wie installiert"
"$hier/handbuch_pruefen.sh" "$wurzel/usr/share/man/man6/dorvak.6.gz"

# The program as the desktop entry starts it, inside the root.
programm=$wurzel$(sed -n 's/^Exec=//p' "$eintrag")
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$programm" --version) ||
    fehler "$programm --version ohne Anzeige scheitert"
[ "$version" = "Dorvak $(dpkg-deb -f "$deb" Version)" ] ||
    fehler "$programm --version sagt „$version“, das Paket $(dpkg-deb -f "$deb" Version)"
echo "ohne Anzeige: $version"

xvfb_starten "$arbeit" 1024x768x24
mkdir "$arbeit/spiel"
spiel_starten "$programm" "$arbeit/spiel" "$arbeit/dorvak.log"
fensterklasse_pruefen "$eintrag"
feld_waehlen 0
wuerfeln
statistik_abwarten
spiel_beenden
partien=$(statistik_im_ordner "$arbeit/spiel")
[ "$partien" -eq 1 ] || fehler "Dorvak_.dat zählt $partien Spiele statt 1"
echo "Entpacktes Paket: ein Spiel gespielt und gezählt, WM_CLASS passt zum Desktop-Eintrag."
