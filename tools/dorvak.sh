#!/usr/bin/env bash
# Sets a Debian bookworm machine up for Dorvak, builds it, then plays or tests:
#   tools/dorvak.sh spielen   builds and starts the game in the current directory
#   tools/dorvak.sh testen    builds and runs every test, checks the Debian package without
#                             installing it, runs the tests again under the sanitizers and
#                             fuzzes the statistics file reader for a minute; non-zero on any
#                             failure or finding
# Only the set-up changes the machine, by installing the Debian packages that are missing.
# The rest of `testen` runs in a mount namespace of its own (bubblewrap), where the machine
# is read-only, /tmp, the home folder, XDG_RUNTIME_DIR and /dev/shm are empty and private and
# the checkout is bound back writable at its own path; caches and the runtime folder point
# into build/umgebung. Whatever the tests leave in the private folders fails the run, a
# write anywhere else fails where it is made, and nothing else on the machine can write
# there. Where namespaces are forbidden, the tests run outside with TMPDIR and HOME in
# build/umgebung too, and a listing of the real folders before and after is only a hint.
set -euo pipefail

quelle=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bau="$quelle/build"

pakete=(cmake g++ qt6-base-dev libqt6svg6 qt6-translations-l10n fonts-dejavu-core fonts-dejavu-extra xvfb xauth xdotool
    x11-utils openbox procps clang clang-format libclang-rt-14-dev desktop-file-utils appstream dpkg-dev file lintian
    man-db at-spi2-core dbus-daemon libglib2.0-bin bubblewrap weston xwayland qt6-wayland orca libxcb-damage0-dev
    librapidcheck-dev acl attr ninja-build)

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

# bauen PRESET: configures and builds one of the presets of CMakePresets.json. A build folder
# that make configured (before the presets chose Ninja) is configured afresh: CMake keeps
# the generator a folder was made with.
bauen() {
    local ordner
    case $1 in
    normal) ordner="$bau" ;;
    fuzzing) ordner="$bau-fuzz" ;;
    benchmark) ordner="$bau-bench" ;;
    *) ordner="$bau-$1" ;;
    esac
    if grep -qs '^CMAKE_GENERATOR:INTERNAL=Unix Makefiles$' "$ordner/CMakeCache.txt"; then
        rm -rf "$ordner/CMakeCache.txt" "$ordner/CMakeFiles"
    fi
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

# The folders the tests share with the rest of the machine, into `geteilt`: where a test
# that ignores TMPDIR, HOME or XDG_RUNTIME_DIR would write, and /dev/shm, where a test may
# want a RAM file system. Not the root, nor one inside the checkout.
geteilte_ordner() {
    local ordner
    geteilt=()
    for ordner in /tmp "$HOME" "${XDG_RUNTIME_DIR:-}" /dev/shm; do
        if [ -n "$ordner" ] && [ -d "$ordner" ] && [ "$ordner" != / ] &&
            [[ $ordner/ != "$quelle"/* ]] && [[ " ${geteilt[*]} " != *" $ordner "* ]]; then
            geteilt+=("$ordner")
        fi
    done
}

# The namespace of the tests, as bwrap's options. The machine is there read-only, so a test
# that writes outside the checkout fails where it writes ("Read-only file system", with the
# path) instead of leaving a file that no listing looks at; writable are only the checkout
# (bound back at its path: it may lie below a private folder, as a clone in /tmp does) and an
# empty private tmpfs on each shared folder (with the real one's mode). /dev is a fresh one
# with the usual devices, /tmp/.X11-unix is made for X servers, and process, network and IPC
# namespaces are its own: the tests' X servers, D-Bus and accessibility buses listen on
# abstract sockets, which belong to the network namespace, so none meets a server of the
# machine, and whatever the tests leave running ends with the namespace.
# Run as root, the tests keep only the capabilities they use; without CAP_SYS_ADMIN none can
# remount the machine writable or unmount a private folder. Another user has none to drop.
faehigkeiten=(
    CAP_SETUID CAP_SETGID # tests run programs as the user nobody through setpriv
    CAP_CHOWN             # and hand them their files and folders
    CAP_FOWNER            # change the mode of files handed to nobody, and remove them
    CAP_DAC_OVERRIDE      # write a file of mode 0444 as root; reach nobody's folders
    CAP_KILL              # signal the programs that run as nobody
    CAP_SETFCAP           # unshare -rm maps root into the user namespace of the full-disk test
)
namensraum=()
namensraum_anlegen() {
    local ordner faehigkeit
    namensraum=(--ro-bind / / --dev /dev --proc /proc --unshare-pid --unshare-net --unshare-ipc
        --die-with-parent)
    if [ "$(id -u)" -eq 0 ]; then
        namensraum+=(--cap-drop ALL)
        for faehigkeit in "${faehigkeiten[@]}"; do
            namensraum+=(--cap-add "$faehigkeit")
        done
    fi
    for ordner in "${geteilt[@]}"; do
        namensraum+=(--perms "$(stat -c %a "$ordner")" --tmpfs "$ordner")
    done
    namensraum+=(--bind "$quelle" "$quelle" --perms 1777 --dir /tmp/.X11-unix)
}

# umgebung_einrichten: a fresh build/umgebung for what programs fill by design, the runtime
# folder (Qt's, the accessibility bus's sockets) and the XDG caches, configuration, data and
# state (font caches, compiler caches), so that it stays in the build folder.
umgebung_einrichten() {
    umgebung="$bau/umgebung"
    rm -rf "$umgebung"
    mkdir -p "$umgebung/laufzeit" "$umgebung/cache" "$umgebung/konfiguration" \
        "$umgebung/daten" "$umgebung/zustand"
    chmod 700 "$umgebung/laufzeit"
    export XDG_RUNTIME_DIR="$umgebung/laufzeit" XDG_CACHE_HOME="$umgebung/cache" \
        XDG_CONFIG_HOME="$umgebung/konfiguration" XDG_DATA_HOME="$umgebung/daten" \
        XDG_STATE_HOME="$umgebung/zustand"
}

# veraendert: prints what differs between the listings `vorher` and `nachher` of the shared
# folders (> new, < gone, the first 50); when nothing does, prints „unverändert“ and is false.
veraendert() {
    auflisten "${geteilt[@]}" >"$umgebung/nachher"
    if diff -q "$umgebung/vorher" "$umgebung/nachher" >/dev/null; then
        echo "unverändert"
        return 1
    fi
    diff "$umgebung/vorher" "$umgebung/nachher" | grep '^[<>]' | head -50 || true
}

# eigene_umgebung: nothing of the player's desktop session reaches what the tests start. No
# session bus: with dbus-x11 installed, libdbus would otherwise autolaunch a dbus-daemon
# through dbus-launch for a program on an X display, which writes ~/.dbus and keeps running;
# a test that needs a bus starts its own (dbus-run-session sets the address for its child).
# Neither the session's accessibility bus nor its Wayland socket, nor Qt's settings for the
# platform, theme, style or scale: a test chooses those itself.
eigene_umgebung() {
    local variable
    export DBUS_SESSION_BUS_ADDRESS=disabled:
    unset AT_SPI_BUS_ADDRESS WAYLAND_DISPLAY XDG_SESSION_TYPE
    for variable in $(compgen -e); do
        [[ $variable == QT_* ]] && unset "$variable"
    done
    return 0
}

# tests_ausfuehren: the stages from the build to the sanitizer tests. A clean-up must call
# `daneben_beenden` and remove `korpus`.
korpus=
tests_ausfuehren() {
    stufe "Bauen (build/)"
    bauen normal

    # The tests mostly wait for windows, processes and clocks, so the sanitizer build runs
    # beside them: the same tests once more with AddressSanitizer and
    # UndefinedBehaviorSanitizer, with clang; the benchmarks only in the plain build, where
    # CTest keeps them working.
    stufe "Tests (CTest in build/), daneben Bauen mit Sanitizern"
    daneben "$bau/daneben-bauen.log" bash -c "$(declare -f bauen); quelle='$quelle'; bau='$bau'; bauen sanitizer"
    (cd "$quelle" && ctest --preset normal)
    stufe "Debian-Paket: bauen, lintian, apt-get --simulate, entpackt spielen"
    "$quelle/packaging/paket_pruefen.sh" "$bau"
    stufe "Bauen mit Sanitizern: abwarten"
    abwarten

    # Beside the sanitizer tests, off the path that waits for their build: the fuzzer's
    # build with clang, then a minute of libFuzzer on the statistics file reader. It starts
    # from the file cases the tests share, written into a folder of its own, since it adds
    # what it finds there; a finding fails the run and leaves the input that caused it in
    # $bau-fuzz.
    stufe "Tests mit Sanitizern (CTest in build-sanitizer/), daneben Bauen für das Fuzzing und eine Minute Fuzzing"
    korpus=$(mktemp -d)
    daneben "$bau/fuzzing.log" bash -c "$(declare -f bauen); quelle='$quelle'; bau='$bau'; bauen fuzzing &&
        cmake --build '$bau-fuzz' -j$(nproc) --target korpus_schreiben &&
        '$bau-fuzz/tests/robust/korpus_schreiben' '$korpus' &&
        exec '$bau-fuzz/tests/robust/statistik_fuzzer' -max_total_time=60 \
            -artifact_prefix='$bau-fuzz/' '$korpus'"
    (cd "$quelle" && ctest --preset sanitizer)
    abwarten
    rm -rf "$korpus"
    korpus=
}
aufraeumen() {
    daneben_beenden
    if [ -n "$korpus" ]; then rm -rf "$korpus"; fi
}

# anzeige_pruefen: without any display, and no platform chosen, the game could not open its
# window; says so in the program's own words before a build that would be in vain.
anzeige_pruefen() {
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
        echo "dorvak: Dorvak braucht eine grafische Oberfläche und fand keine Anzeige:" >&2
        echo "weder DISPLAY (X11) noch WAYLAND_DISPLAY (Wayland) ist gesetzt." >&2
        exit 1
    fi
}

case "${1:-}" in
spielen)
    anzeige_pruefen
    fehlende_pakete_installieren
    bauen normal
    exec "$bau/app/dorvak"
    ;;
testen)
    SECONDS=0
    mkdir -p "$bau"
    # The stage times also when a stage fails.
    trap 'aufraeumen; zeiten_ausgeben' EXIT
    stufe "Einrichtung: fehlende Debian-Pakete"
    fehlende_pakete_installieren
    stufe_abschliessen

    eigene_umgebung
    geteilte_ordner
    namensraum_anlegen
    if ! command -v bwrap >/dev/null; then
        grund="bwrap fehlt"
    elif grund=$(bwrap "${namensraum[@]}" -- true 2>&1); then
        # The stages inside report their times through a file, for the summary out here.
        rm -f "$bau/zeiten-im-namensraum"
        status=0
        bwrap "${namensraum[@]}" -- bash "$quelle/tools/dorvak.sh" im-namensraum || status=$?
        if [ -f "$bau/zeiten-im-namensraum" ]; then
            mapfile -t -O "${#zeiten[@]}" zeiten <"$bau/zeiten-im-namensraum"
        fi
        exit "$status"
    fi
    echo "HINWEIS: Die Tests laufen ohne eigenen Namensraum (${grund:-bwrap scheitert})."
    echo "Was sie in ${geteilt[*]} hinterlassen, zeigt am Ende ein Vergleich nur als Hinweis,"
    echo "da auch andere Programme dort schreiben."
    umgebung_einrichten
    mkdir -p "$umgebung/tmp" "$umgebung/heim"
    export TMPDIR="$umgebung/tmp" HOME="$umgebung/heim"
    auflisten "${geteilt[@]}" >"$umgebung/vorher"
    tests_ausfuehren
    stufe "Verglichen mit vorher: ${geteilt[*]} (nur ein Hinweis)"
    if veraendert >"$umgebung/unterschied"; then
        echo "HINWEIS: während der Tests verändert (> neu, < verschwunden), von ihnen oder anderen:"
    fi
    cat "$umgebung/unterschied"
    ;;
im-namensraum)
    # The rest of `testen`, inside its namespace; the shared folders are private and empty
    # but for what bwrap made (/tmp/.X11-unix, the path down to the checkout). The tests'
    # TMPDIR and HOME are these folders themselves, so whatever a test leaves there, by
    # whichever path, is seen.
    trap 'aufraeumen; stufe_abschliessen; printf "%s\n" "${zeiten[@]}" >"$bau/zeiten-im-namensraum"' EXIT
    geteilte_ordner
    umgebung_einrichten
    export TMPDIR=/tmp
    auflisten "${geteilt[@]}" >"$umgebung/vorher"
    tests_ausfuehren
    stufe "Nichts außerhalb des Checkouts hinterlassen (${geteilt[*]}, privat)"
    if veraendert >"$umgebung/unterschied"; then
        echo "FEHLER: die Tests hinterließen außerhalb des Checkouts (> neu, < verschwunden):" >&2
        cat "$umgebung/unterschied" >&2
        exit 1
    fi
    cat "$umgebung/unterschied"
    ;;
*)
    echo "Aufruf: $0 spielen|testen" >&2
    exit 2
    ;;
esac
