#!/usr/bin/env bash
# Sets a Debian bookworm machine up for Dorvak, builds it, then plays or tests:
#   tools/dorvak.sh spielen   builds and starts the game in the current directory
#   tools/dorvak.sh testen    builds and runs every test; non-zero on any failure
set -euo pipefail

quelle=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bau="$quelle/build"

pakete=(cmake g++ qt6-base-dev libqt6svg6 qt6-translations-l10n fonts-dejavu-core xvfb xauth xdotool)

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
    # The same tests once more with AddressSanitizer and UndefinedBehaviorSanitizer.
    bauen "$bau-sanitizer" -DDORVAK_SANITIZE=ON
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir "$bau-sanitizer" --output-on-failure
    ;;
*)
    echo "Aufruf: $0 spielen|testen" >&2
    exit 2
    ;;
esac
