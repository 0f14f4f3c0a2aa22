#!/usr/bin/env bash
# Checks an installed Dorvak below a root folder, with the prefix /usr as in the package:
# every file in its place, the compressed ones as Debian wants them, the desktop entry's
# program and icon found inside the root, the bitmap icon 48 × 48 pixels, and the metainfo,
# desktop entry and icon fitting together.
#   installation_pruefen.sh BUILD ID GAMESDIR            installs BUILD into an empty root first
#   installation_pruefen.sh --wurzel ROOT ID GAMESDIR    checks a root already filled
set -euo pipefail

if [ "$1" = --wurzel ]; then
    wurzel=$2
    shift 2
else
    wurzel=$(mktemp -d)
    trap 'rm -rf "$wurzel"' EXIT
    DESTDIR=$wurzel cmake --install "$1" --prefix /usr >/dev/null
    shift
fi
id=$1
programm=/usr/$2/dorvak

fehler=0
falsch() {
    echo "FALSCH: $*" >&2
    fehler=1
}

[ -x "$wurzel$programm" ] || falsch "$programm fehlt oder ist nicht ausführbar"
teile=/usr/share
for datei in "$teile/applications/$id.desktop" "$teile/metainfo/$id.metainfo.xml" \
    "$teile/icons/hicolor/scalable/apps/$id.svg" "$teile/icons/hicolor/48x48/apps/$id.png" \
    "$teile/man/man6/dorvak.6.gz" "$teile/doc/dorvak/copyright" "$teile/doc/dorvak/changelog.gz" \
    "$teile/doc/dorvak/STATISTIKDATEI.md.gz"; do
    [ -s "$wurzel$datei" ] || falsch "$datei fehlt oder ist leer"
done

# gzip -9n: the header (RFC 1952) has no file name (flag bit 3 of byte 3 clear), no time
# (bytes 4 to 7 zero) and says "maximum compression" (byte 8 is 2).
for datei in "$teile/man/man6/dorvak.6.gz" "$teile/doc/dorvak/changelog.gz" \
    "$teile/doc/dorvak/STATISTIKDATEI.md.gz"; do
    [ -s "$wurzel$datei" ] || continue
    gzip -t "$wurzel$datei" || falsch "$datei ist kein gültiges gzip"
    read -r -a kopf < <(od -An -tu1 -N9 "$wurzel$datei")
    if ((kopf[3] & 8)) || [ "${kopf[*]:4:4}" != "0 0 0 0" ] || [ "${kopf[8]}" -ne 2 ]; then
        falsch "$datei ist nicht mit gzip -9n gepackt (Kopf ${kopf[*]})"
    fi
done

# What a desktop does with the entry: run Exec's program, look the icon up in the theme.
eintrag="$wurzel$teile/applications/$id.desktop"
if [ -f "$eintrag" ]; then
    exec_zeile=$(sed -n 's/^Exec=//p' "$eintrag")
    [ "$exec_zeile" = "$programm" ] || falsch "Exec=$exec_zeile statt $programm"
    [ -x "$wurzel$exec_zeile" ] || falsch "Exec=$exec_zeile ist im Paket nicht ausführbar"
    symbol=$(sed -n 's/^Icon=//p' "$eintrag")
    for bild in "scalable/apps/$symbol.svg" "48x48/apps/$symbol.png"; do
        [ -f "$wurzel$teile/icons/hicolor/$bild" ] || falsch "Icon=$symbol: hicolor/$bild fehlt"
    done
fi

# A PNG starts with its 8-byte signature and the IHDR chunk, whose first two fields are the
# width and the height as big-endian 32-bit numbers at bytes 16 to 23.
png="$wurzel$teile/icons/hicolor/48x48/apps/$id.png"
if [ -f "$png" ]; then
    signatur=$(od -An -tx1 -N8 "$png" | tr -d ' \n')
    read -r b1 b2 b3 b4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$png")
    breite=$(((b1 << 24) | (b2 << 16) | (b3 << 8) | b4))
    hoehe=$(((h1 << 24) | (h2 << 16) | (h3 << 8) | h4))
    if [ "$signatur" != 89504e470d0a1a0a ] || [ "$breite" -ne 48 ] || [ "$hoehe" -ne 48 ]; then
        falsch "$id.png ist kein PNG von 48 × 48 Pixeln (${breite} × ${hoehe})"
    fi
fi

# The metainfo, its launchable desktop entry and the icon must also fit together.
appstreamcli validate-tree --no-net "$wurzel" || fehler=1

exit $fehler
