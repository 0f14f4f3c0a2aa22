#!/usr/bin/env bash
# Sets a Debian bookworm machine up for Dorvak, builds it, then plays or tests:
#   tools/dorvak.sh spielen   builds and starts the game in the current directory
#   tools/dorvak.sh testen    builds and runs every test, checks the Debian package without
#                             installing it, runs the tests again under the sanitizers and
#                             fuzzes the statistics file reader for a minute; non-zero on any
#                             failure or finding
# The stages are the presets of CMakePresets.json (normal, sanitizer, fuzzing), two at a
# time where one mostly waits; one summary at the end gives each stage's times and the
# longest tests. Only the set-up changes the machine, by installing the Debian packages that
# are missing. The rest of `testen` runs in a mount namespace of its own (bubblewrap), where
# the machine is read-only, /tmp, the home folder, XDG_RUNTIME_DIR and /dev/shm are empty
# and private and the checkout is bound back writable at its own path. Whatever the tests
# leave in the private folders fails the run, a write anywhere else fails where it is made,
# and nothing else on the machine can write there. Where namespaces are forbidden, the tests
# run outside with TMPDIR and HOME in build/umgebung, and a listing of the real folders
# before and after is only a hint.
set -euo pipefail

quelle=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bau="$quelle/build"
source "$quelle/tools/bauordner.sh"

pakete=(cmake g++ qt6-base-dev libqt6svg6 qt6-translations-l10n fonts-dejavu-core fonts-dejavu-extra xvfb xauth xdotool
    x11-utils openbox procps clang clang-format libclang-rt-14-dev desktop-file-utils appstream dpkg-dev file lintian
    man-db at-spi2-core dbus-daemon libglib2.0-bin bubblewrap weston xwayland qt6-wayland orca libxcb-damage0-dev
    librapidcheck-dev acl attr ninja-build mold)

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

# bauen PRESET: configures and builds one of the presets.
bauen() {
    bauordner_vorbereiten "$1"
    (cd "$quelle" && cmake --preset "$1" >/dev/null && cmake --build --preset "$1")
}

# stufe NAME COMMAND...: runs one stage; its wall time and the CPU time of every process it
# started (bash's `time`) go into the summary, also when it fails.
exec 3>&1 4>&2
TIMEFORMAT='%1R %1U %1S'
zeiten=()
stufe() {
    local name=$1 bericht status=0 wand nutzer system
    shift
    echo
    echo "=== Stufe: $name ($(date +%H:%M:%S))"
    bericht=$({ time "$@" >&3 2>&4; } 2>&1) || status=$?
    read -r wand nutzer system <<<"${bericht//,/.}"
    zeiten+=("$(awk -v w="$wand" -v n="$nutzer" -v s="$system" -v name="$name" \
        'BEGIN { printf "%5.0f s %6.0f s  %s", w, n + s, name }')")
    return "$status"
}
zusammenfassung() {
    local ordner
    echo
    echo "=== Zeiten (Wanduhr, CPU aller Prozesse der Stufe)"
    printf '%s\n' "${zeiten[@]}"
    printf '%5d s %6d s  gesamt\n' $((EPOCHSECONDS - beginn)) \
        "$(printf '%s\n' "${zeiten[@]}" | awk '{ cpu += $3 } END { print cpu }')"
    for ordner in build build-sanitizer; do
        [ -f "$quelle/$ordner/tests.xml" ] || continue
        echo "Längste Tests in $ordner/ (CTest, $ordner/tests.xml):"
        sed -n 's/.*<testcase name="\([^"]*\)".* time="\([0-9.]*\)".*/\2 \1/p' \
            "$quelle/$ordner/tests.xml" | sort -rn | head -5 | awk '{ printf "%5.0f s  %s\n", $1, $2 }'
    done
}

# nebenher LOG COMMAND...: COMMAND in the background, in a session of its own so that it can
# be ended with all its children, its output into LOG. abwarten STATUS waits for it, or ends
# it when STATUS (the foreground's) is a failure, shows LOG and returns the first failure.
nebenher() {
    nebenher_log=$1
    shift
    setsid "$@" >"$nebenher_log" 2>&1 &
    nebenher_pid=$!
}
abwarten() {
    local status=$1 eigener=0
    if [ "$status" -ne 0 ]; then kill -- -"$nebenher_pid" 2>/dev/null || true; fi
    wait "$nebenher_pid" || eigener=$?
    cat "$nebenher_log"
    if [ "$status" -eq 0 ] && [ "$eigener" -ne 0 ]; then
        echo "FEHLER: $nebenher_log endete mit Status $eigener" >&2
        status=$eigener
    fi
    return "$status"
}

# The tests mostly wait for windows, processes and clocks, so the sanitizer build runs beside
# the plain tests (the package check among them, label paket), and the fuzzing workflow (its
# build with clang, then a minute of libFuzzer) beside the sanitizer tests.
normal_testen_sanitizer_bauen() {
    local status=0
    cmake --preset sanitizer >/dev/null || return
    nebenher "$bau/sanitizer-bauen.log" cmake --build --preset sanitizer
    ctest --preset normal || status=$?
    abwarten "$status"
}
sanitizer_testen_fuzzing() {
    local status=0
    nebenher "$bau/fuzzing.log" cmake --workflow --preset fuzzing
    ctest --preset sanitizer || status=$?
    abwarten "$status"
}
stufen() {
    local preset
    for preset in sanitizer fuzzing; do bauordner_vorbereiten "$preset"; done
    rm -f "$bau/tests.xml" "$bau-sanitizer/tests.xml"
    stufe "normal: bauen (build/)" bauen normal
    stufe "normal: testen (build/, mit paket), daneben sanitizer: bauen" normal_testen_sanitizer_bauen
    stufe "sanitizer: testen (build-sanitizer/), daneben fuzzing: bauen, eine Minute" \
        sanitizer_testen_fuzzing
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

# veraendert: prints what differs between the listings `vorher` and `nachher` of the shared
# folders (> new, < gone, the first 50); when nothing does, prints „unverändert“ and is false.
veraendert() {
    auflisten "${geteilt[@]}" >"$bau/umgebung/nachher"
    if diff -q "$bau/umgebung/vorher" "$bau/umgebung/nachher" >/dev/null; then
        echo "unverändert"
        return 1
    fi
    diff "$bau/umgebung/vorher" "$bau/umgebung/nachher" | grep '^[<>]' | head -50 || true
}

# eigene_umgebung: nothing of the player's desktop session reaches what the tests start.
# The test presets set no session bus (DBUS_SESSION_BUS_ADDRESS=disabled:, so dbus-x11
# cannot autolaunch a daemon that writes ~/.dbus) and the runtime folder and XDG folders in
# the build; here go the session's accessibility bus, its Wayland socket and Qt's settings
# for the platform, theme, style or scale: a test chooses those itself.
eigene_umgebung() {
    local variable
    unset AT_SPI_BUS_ADDRESS WAYLAND_DISPLAY XDG_SESSION_TYPE
    for variable in $(compgen -e); do
        [[ $variable == QT_* ]] && unset "$variable"
    done
    return 0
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
    beginn=$EPOCHSECONDS
    cd "$quelle"
    trap zusammenfassung EXIT
    stufe "Einrichtung: fehlende Debian-Pakete" fehlende_pakete_installieren
    eigene_umgebung
    geteilte_ordner
    namensraum_anlegen
    if ! command -v bwrap >/dev/null; then
        grund="bwrap fehlt"
    elif grund=$(bwrap "${namensraum[@]}" -- true 2>&1); then
        trap - EXIT
        exec bwrap "${namensraum[@]}" -- bash "$quelle/tools/dorvak.sh" im-namensraum "$beginn" \
            "${zeiten[@]}"
    fi
    echo "HINWEIS: Die Tests laufen ohne eigenen Namensraum (${grund:-bwrap scheitert})."
    echo "Was sie in ${geteilt[*]} hinterlassen, zeigt am Ende ein Vergleich nur als Hinweis,"
    echo "da auch andere Programme dort schreiben."
    mkdir -p "$bau/umgebung/tmp" "$bau/umgebung/heim"
    export TMPDIR="$bau/umgebung/tmp" HOME="$bau/umgebung/heim"
    auflisten "${geteilt[@]}" >"$bau/umgebung/vorher"
    stufen
    echo
    echo "=== Verglichen mit vorher: ${geteilt[*]} (nur ein Hinweis)"
    if veraendert >"$bau/umgebung/unterschied"; then
        echo "HINWEIS: während der Tests verändert (> neu, < verschwunden), von ihnen oder anderen:"
    fi
    cat "$bau/umgebung/unterschied"
    ;;
im-namensraum)
    # The rest of `testen` (its start and the set-up's times as arguments), inside its
    # namespace; the shared folders are private and empty but for what bwrap made
    # (/tmp/.X11-unix, the path down to the checkout). The tests' TMPDIR and HOME are these
    # folders themselves, so whatever a test leaves there, by whichever path, is seen.
    beginn=$2
    zeiten=("${@:3}")
    cd "$quelle"
    trap zusammenfassung EXIT
    geteilte_ordner
    export TMPDIR=/tmp
    mkdir -p "$bau/umgebung"
    auflisten "${geteilt[@]}" >"$bau/umgebung/vorher"
    stufen
    echo
    echo "=== Nichts außerhalb des Checkouts hinterlassen (${geteilt[*]}, privat)"
    if veraendert >"$bau/umgebung/unterschied"; then
        echo "FEHLER: die Tests hinterließen außerhalb des Checkouts (> neu, < verschwunden):" >&2
        cat "$bau/umgebung/unterschied" >&2
        exit 1
    fi
    cat "$bau/umgebung/unterschied"
    ;;
*)
    echo "Aufruf: $0 spielen|testen" >&2
    exit 2
    ;;
esac
