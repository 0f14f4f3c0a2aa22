#!/usr/bin/env bash
# installation_pruefen.sh BUILD ID: installs the build into an empty prefix and checks that
# every file of the desktop program is in its place and the bitmap icon is 48 × 48 pixels.
set -euo pipefail

bau=$1
id=$2
ziel=$(mktemp -d)
trap 'rm -rf "$ziel"' EXIT

cmake --install "$bau" --prefix "$ziel" >/dev/null

fehler=0
fehlt() {
    echo "FEHLT: $1" >&2
    fehler=1
}

[ -x "$ziel/bin/dorvak" ] || fehlt "bin/dorvak (ausführbar)"
for datei in share/applications/"$id".desktop share/metainfo/"$id".metainfo.xml \
    share/icons/hicolor/scalable/apps/"$id".svg share/icons/hicolor/48x48/apps/"$id".png; do
    if [ ! -f "$ziel/$datei" ] || [ ! -s "$ziel/$datei" ]; then fehlt "$datei"; fi
done

# A PNG starts with its 8-byte signature and the IHDR chunk, whose first two fields are the
# width and the height as big-endian 32-bit numbers at bytes 16 to 23.
png="$ziel/share/icons/hicolor/48x48/apps/$id.png"
if [ -f "$png" ]; then
    signatur=$(od -An -tx1 -N8 "$png" | tr -d ' \n')
    read -r b1 b2 b3 b4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$png")
    breite=$(((b1 << 24) | (b2 << 16) | (b3 << 8) | b4))
    hoehe=$(((h1 << 24) | (h2 << 16) | (h3 << 8) | h4))
    if [ "$signatur" != 89504e470d0a1a0a ] || [ "$breite" -ne 48 ] || [ "$hoehe" -ne 48 ]; then
        echo "FALSCH: $id.png ist kein PNG von 48 × 48 Pixeln (${breite} × ${hoehe})" >&2
        fehler=1
    fi
fi

# The metainfo, its launchable desktop entry and the icon must also fit together.
appstreamcli validate-tree --no-net "$ziel" || fehler=1

exit $fehler
