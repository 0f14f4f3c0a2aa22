#!/usr/bin/env bash
# Sets a Debian bookworm machine up for Dorvak, builds it, then plays or tests:
#   tools/dorvak.sh spielen   builds and starts the game in the current directory
#   tools/dorvak.sh testen    builds and runs every test, installs the Debian package into
#                             /usr and plays a game with it, then fuzzes the statistics file
#                             reader for a minute; non-zero on any failure or finding
set -euo pipefail

quelle=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bau="$quelle/build"

pakete=(cmake g++ qt6-base-dev libqt6svg6 qt6-translations-l10n fonts-dejavu-core xvfb xauth xdotool
    clang libclang-rt-14-dev desktop-file-utils appstream dpkg-dev file
    at-spi2-core dbus-daemon libglib2.0-bin)

als_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Only what is missing is installed, so a second run costs no package look-up.
fehlende_pakete_installieren() {
    local fehlend=()
    for paket in "${pakete[@]}"; do
        dpkg-query -W -f='${Status}' "$paket" 2>/dev/null | grep -q 'install ok installed' ||
            fehlend+=("$paket")
    done
    [ ${#fehlend[@]} -eq 0 ] && return 0
    echo "Installiere: ${fehlend[*]}"
    als_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    als_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${fehlend[@]}"
}

# bauen DIR [CMAKE OPTION...]
bauen() {
    local ziel=$1
    shift
    cmake -S "$quelle" -B "$ziel" "$@" >/dev/null
    cmake --build "$ziel" -j"$(nproc)"
}

# Builds the Debian package, installs it into /usr as a player would and plays one game
# with the installed program. --reinstall replaces an installed package of the same version;
# the lock timeout waits for another package run instead of failing at once.
paket_pruefen() {
    local ausgabe="$bau/paket"
    rm -rf "$ausgabe"
    cpack --config "$bau/CPackConfig.cmake" -G DEB -B "$ausgabe" >/dev/null
    local deb=("$ausgabe"/dorvak_*.deb)
    als_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=120 \
        --reinstall "${deb[0]}"
    "$quelle/packaging/installiert_spielen.sh"
}

case "${1:-}" in
spielen)
    fehlende_pakete_installieren
    bauen "$bau"
    exec "$bau/app/dorvak"
    ;;
testen)
    fehlende_pakete_installieren
    bauen "$bau"
    ctest --test-dir "$bau" --output-on-failure
    paket_pruefen
    # The same tests once more with AddressSanitizer and UndefinedBehaviorSanitizer.
    bauen "$bau-sanitizer" -DDORVAK_SANITIZE=ON
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir "$bau-sanitizer" --output-on-failure
    # A minute of libFuzzer on the statistics file reader, built with clang. It starts from
    # a copy of the corpus, since it adds what it finds there; a finding fails the run and
    # leaves the input that caused it in $bau-fuzz.
    CC=clang CXX=clang++ cmake -S "$quelle" -B "$bau-fuzz" -DDORVAK_FUZZ=ON >/dev/null
    cmake --build "$bau-fuzz" -j"$(nproc)" --target statistik_fuzzer
    korpus=$(mktemp -d)
    trap 'rm -rf "$korpus"' EXIT
    cp "$quelle"/tests/robust/korpus/* "$korpus"
    "$bau-fuzz/tests/robust/statistik_fuzzer" -max_total_time=60 -artifact_prefix="$bau-fuzz/" "$korpus"
    ;;
*)
    echo "Aufruf: $0 spielen|testen" >&2
    exit 2
    ;;
esac
