#!/usr/bin/env bash
# Compares the main window's pixels of this tree with those of a commit, byte for byte:
# tests/main_window/fensterbilder writes the first frame on the screen, the settled start,
# two games, a focused and a pressed field and a typed text box as PNG files, offscreen at
# device pixel ratios 1, 1.5 and 2. A change that is meant to draw the same must leave
# every file equal. Status 0 when all are equal, 1 when any differs; the differing files
# stay in build-pixelvergleich/bilder for a look.
#   tools/pixelvergleich.sh [COMMIT]        (default HEAD)
# The tree is built in build/ (the normal preset), the commit's files in
# build-pixelvergleich/<commit>, which later runs reuse. A commit older than fensterbilder
# gets this tree's copy of it.
set -euo pipefail

quelle=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
commit=$(git -C "$quelle" rev-parse --verify "${1:-HEAD}^{commit}")
ablage="$quelle/build-pixelvergleich"
bezug="$ablage/$commit"
bilder="$ablage/bilder"

fehler() {
    echo "pixelvergleich.sh: $*" >&2
    exit 2
}

if [ ! -f "$bezug/bau/CMakeCache.txt" ]; then
    rm -rf "$bezug"
    mkdir -p "$bezug/quelle"
    git -C "$quelle" archive "$commit" | tar -x -C "$bezug/quelle"
    if [ ! -f "$bezug/quelle/tests/main_window/fensterbilder.cpp" ]; then
        cp "$quelle/tests/main_window/fensterbilder.cpp" "$bezug/quelle/tests/main_window/"
        printf '%s\n' 'add_executable(fensterbilder fensterbilder.cpp)' \
            'target_link_libraries(fensterbilder PRIVATE dorvak_tests_stuetze)' \
            >>"$bezug/quelle/tests/main_window/CMakeLists.txt"
    fi
    cmake -S "$bezug/quelle" -B "$bezug/bau" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DDORVAK_BENCH=OFF >/dev/null || fehler "cmake scheitert für $commit"
fi
echo "Baue fensterbilder für $commit und für den Baum …" >&2
cmake --build "$bezug/bau" -j2 --target fensterbilder >/dev/null || fehler "Bauen scheitert für $commit"
(cd "$quelle" && cmake --preset normal >/dev/null && cmake --build build -j2 --target fensterbilder \
    >/dev/null) || fehler "Bauen scheitert im Baum"

rm -rf "$bilder"
unset DISPLAY QT_SCALE_FACTOR
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
unterschiede=0
for faktor in 1 1.5 2; do
    for seite in bezug baum; do
        mkdir -p "$bilder/$faktor/$seite"
        if [ "$seite" = bezug ]; then
            programm="$bezug/bau/tests/main_window/fensterbilder"
        else
            programm="$quelle/build/tests/main_window/fensterbilder"
        fi
        QT_SCALE_FACTOR=$faktor "$programm" "$bilder/$faktor/$seite" 2>/dev/null ||
            fehler "fensterbilder ($seite, Faktor $faktor) scheitert"
    done
    for datei in "$bilder/$faktor/bezug"/*.png; do
        name=$(basename "$datei")
        if cmp -s "$datei" "$bilder/$faktor/baum/$name"; then
            rm "$datei" "$bilder/$faktor/baum/$name"
        else
            echo "anders: Faktor $faktor, $name"
            unterschiede=$((unterschiede + 1))
        fi
    done
done
if [ "$unterschiede" -eq 0 ]; then
    echo "Alle Bilder gleich (Faktoren 1, 1.5, 2) mit $commit."
    exit 0
fi
echo "$unterschiede Bilder anders; sie liegen in $bilder." >&2
exit 1
