#!/usr/bin/env bash
# Sets a Debian bookworm machine up for Dorvak, builds it, then plays or tests:
#   tools/dorvak.sh spielen   builds and starts the game in the current directory
#   tools/dorvak.sh testen    builds and runs every test, checks the Debian package without
#                             installing it, runs the tests again under the sanitizers and
#                             fuzzes the statistics file reader for a minute; non-zero on any
#                             failure or finding
# Only the set-up changes the machine, by installing the Debian packages that are missing.
# While the tests run, TMPDIR, HOME and XDG_RUNTIME_DIR point into build/umgebung, and a
# last stage compares listings of the real ones taken before and after.
set -euo pipefail

quelle=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bau="$quelle/build"

pakete=(cmake g++ qt6-base-dev libqt6svg6 qt6-translations-l10n fonts-dejavu-core fonts-dejavu-extra xvfb xauth xdotool
    x11-utils openbox procps clang clang-format libclang-rt-14-dev desktop-file-utils appstream dpkg-dev file lintian
    man-db at-spi2-core dbus-daemon libglib2.0-bin libxcb-damage0-dev)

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
# bauen PRESET: configures and builds one of the presets of CMakePresets.json.
bauen() {
    (cd "$quelle" && cmake --preset "$1" >/dev/null && cmake --build --preset "$1" -j"$(nproc)")
}

# stufe NAME: names the stage that starts now, so the log shows where the run is; the
# previous stage's wall and CPU time go into the summary that `zeiten_ausgeben` prints.
stufe_name=
stufe_beginn=0
stufe_cpu=0
zeiten=()
stufe() {
    stufe_abschliessen
    stufe_name=$1
    stufe_beginn=$SECONDS
    cpu_messen
    stufe_cpu=$cpu
    echo
    echo "=== Stufe: $1 ($(date +%H:%M:%S))"
}
stufe_abschliessen() {
    if [ -n "$stufe_name" ]; then
        cpu_messen
        zeiten+=("$(printf '%5d s %6d s  %s' $((SECONDS - stufe_beginn)) $((cpu - stufe_cpu)) \
            "$stufe_name")")
    fi
    stufe_name=
}
zeiten_ausgeben() {
    stufe_abschliessen
    echo
    echo "=== Zeiten (Wanduhr, CPU aller Kindprozesse)"
    printf '%s\n' "${zeiten[@]}"
    cpu_messen
    printf '%5d s %6d s  gesamt\n' "$SECONDS" "$cpu"
}
# cpu_messen: sets `cpu` to the user + system time of the finished child processes, in whole
# seconds, from the second line of the shell's `times` ("1m2.500s 0m3.250s"). Neither runs
# in a subshell, whose `times` would count only the subshell's own children.
cpu=0
cpu_messen() {
    local zeilen teil
    times >"$bau/cpu-zeiten"
    zeilen=$(<"$bau/cpu-zeiten")
    cpu=0
    for teil in ${zeilen#*$'\n'}; do
        [[ $teil =~ ^([0-9]+)m([0-9]+)[.,]([0-9]+)s$ ]] || continue
        cpu=$((cpu + 10#${BASH_REMATCH[1]} * 60 + 10#${BASH_REMATCH[2]}))
    done
}

# daneben LOG COMMAND...: runs COMMAND in the background, its output into LOG; abwarten
# waits for it and shows LOG, and fails when COMMAND failed. One at a time.
daneben_pid=
daneben_log=
daneben() {
    daneben_log=$1
    shift
    # A session of its own, so that a failed stage can end it with all its children.
    setsid "$@" >"$daneben_log" 2>&1 &
    daneben_pid=$!
}
abwarten() {
    local status=0
    wait "$daneben_pid" || status=$?
    daneben_pid=
    cat "$daneben_log"
    if [ "$status" -ne 0 ]; then
        echo "FEHLER: $daneben_log endete mit Status $status" >&2
        return "$status"
    fi
}
# Nothing of the run outlives it when a stage fails.
daneben_beenden() {
    if [ -n "$daneben_pid" ]; then
        kill -- -"$daneben_pid" 2>/dev/null || true
        wait "$daneben_pid" 2>/dev/null || true
    fi
}

# auflisten FOLDER...: every entry below each FOLDER with its type, sorted; the checkout is
# left out in case it lies below one of them.
auflisten() {
    local ordner
    for ordner in "$@"; do
        [ -d "$ordner" ] || continue
        find "$ordner" -xdev -path "$quelle" -prune -o -printf '%y %p\n' 2>/dev/null || true
    done | LC_ALL=C sort
}

case "${1:-}" in
spielen)
    fehlende_pakete_installieren
    bauen normal
    exec "$bau/app/dorvak"
    ;;
testen)
    SECONDS=0
    mkdir -p "$bau"
    korpus=
    # The stage times also when a stage fails.
    trap 'daneben_beenden; if [ -n "$korpus" ]; then rm -rf "$korpus"; fi; zeiten_ausgeben' EXIT
    stufe "Einrichtung: fehlende Debian-Pakete"
    fehlende_pakete_installieren

    # The real folders are listed now and again at the end; meanwhile everything that
    # writes to them (Qt's runtime folder, font caches, lintian's temporary files, the
    # tests' own folders) writes into the build folder instead.
    echte_ordner=("${TMPDIR:-/tmp}" "$HOME")
    if [ -n "${XDG_RUNTIME_DIR:-}" ]; then echte_ordner+=("$XDG_RUNTIME_DIR"); fi
    umgebung="$bau/umgebung"
    rm -rf "$umgebung"
    mkdir -p "$umgebung/tmp" "$umgebung/heim" "$umgebung/laufzeit"
    chmod 700 "$umgebung/laufzeit"
    auflisten "${echte_ordner[@]}" >"$umgebung/vorher"
    export TMPDIR="$umgebung/tmp" HOME="$umgebung/heim" XDG_RUNTIME_DIR="$umgebung/laufzeit"

    stufe "Bauen (build/)"
    bauen normal

    # The tests mostly wait for windows, processes and clocks, so the next build runs beside
    # them: the sanitizer build (the same tests once more with AddressSanitizer and
    # UndefinedBehaviorSanitizer; the benchmarks only in the plain build, where CTest keeps
    # them working) and the fuzzer's, with clang.
    stufe "Tests (CTest in build/), daneben Bauen mit Sanitizern und für das Fuzzing"
    daneben "$bau/daneben-bauen.log" bash -c \
        "$(declare -f bauen); quelle='$quelle'; bauen sanitizer && bauen fuzzing &&
         cmake --build '$bau-fuzz' -j$(nproc) --target korpus_schreiben"
    (cd "$quelle" && ctest --preset normal)
    stufe "Debian-Paket: bauen, lintian, apt-get --simulate, entpackt spielen"
    "$quelle/packaging/paket_pruefen.sh" "$bau"
    stufe "Bauen mit Sanitizern und für das Fuzzing: abwarten"
    abwarten

    # A minute of libFuzzer on the statistics file reader beside the sanitizer tests. It
    # starts from the file cases the tests share, written into a folder of its own, since it
    # adds what it finds there; a finding fails the run and leaves the input that caused it
    # in $bau-fuzz.
    stufe "Tests mit Sanitizern (CTest in build-sanitizer/), daneben eine Minute Fuzzing"
    korpus=$(mktemp -d)
    "$bau-fuzz/tests/robust/korpus_schreiben" "$korpus"
    daneben "$bau/fuzzing.log" "$bau-fuzz/tests/robust/statistik_fuzzer" -max_total_time=60 \
        -artifact_prefix="$bau-fuzz/" "$korpus"
    (cd "$quelle" && ctest --preset sanitizer)
    abwarten

    stufe "Nichts außerhalb des Checkouts verändert (${echte_ordner[*]})"
    auflisten "${echte_ordner[@]}" >"$umgebung/nachher"
    if ! diff -q "$umgebung/vorher" "$umgebung/nachher" >/dev/null; then
        echo "FEHLER: während der Tests verändert (> neu, < verschwunden); auch andere Programme," >&2
        echo "die zugleich dort schreiben, erscheinen hier:" >&2
        diff "$umgebung/vorher" "$umgebung/nachher" | grep '^[<>]' | head -50 >&2 || true
        exit 1
    fi
    echo "unverändert"
    ;;
*)
    echo "Aufruf: $0 spielen|testen" >&2
    exit 2
    ;;
esac
