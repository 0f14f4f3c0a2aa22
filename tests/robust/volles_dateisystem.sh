#!/bin/sh
# A save onto a really full file system: on a 64 KiB tmpfs filled to the last byte the
# saver must fail with "No space left on device", keep the old file and leave no
# temporary file; once space is freed the next save succeeds.
#   volles_dateisystem.sh SPEICHERER
# The tmpfs is mounted in a private mount namespace (as root, or as a user namespace's
# root); where neither is permitted the test is skipped (exit code 77).
set -eu

datei=Dorvak_.dat
alt='9\r\n8\r\n7\r\n24\r\n'
neu='3\r\n1\r\n0\r\n4\r\n' # counters A of the saver

fehler() {
    echo "FEHLER: $*" >&2
    exit 1
}

im_namensraum() {
    arbeit=$1
    wurzel=$arbeit/wurzel
    mount -t tmpfs -o size=64k tmpfs "$wurzel"
    printf "$alt" >"$wurzel/$datei"

    # dd stops at the first write the file system refuses.
    dd if=/dev/zero of="$wurzel/fuellung" bs=4096 2>/dev/null || true
    if printf x >"$wurzel/probe" 2>/dev/null; then fehler "the file system is not full"; fi
    rm -f "$wurzel/probe"

    if "$speicherer" "$wurzel/$datei" einmal 2>"$arbeit/meldung"; then
        fehler "the save onto a full file system reported success"
    fi
    grep -q "No space left on device" "$arbeit/meldung" ||
        fehler "unexpected report: $(cat "$arbeit/meldung")"
    printf "$alt" | cmp -s - "$wurzel/$datei" || fehler "the old file changed"
    [ "$(ls -A "$wurzel")" = "$(printf '%s\n' "$datei" fuellung)" ] ||
        fehler "entries left: $(ls -A "$wurzel")"

    rm "$wurzel/fuellung"
    "$speicherer" "$wurzel/$datei" einmal || fehler "the save after freeing space failed"
    printf "$neu" | cmp -s - "$wurzel/$datei" || fehler "the new file is not counters A"
    [ "$(ls -A "$wurzel")" = "$datei" ] || fehler "entries left: $(ls -A "$wurzel")"
    echo "volles Dateisystem: Speichern abgelehnt, alte Datei erhalten, danach gespeichert"
}

# Called again by itself inside the namespace: --im-namensraum WORKDIR SPEICHERER
if [ "$1" = --im-namensraum ]; then
    speicherer=$3
    im_namensraum "$2"
    exit
fi
speicherer=$1

arbeit=$(mktemp -d)
trap 'rm -rf "$arbeit"' EXIT
mkdir "$arbeit/wurzel"

for unshare in "unshare -m" "unshare -rm"; do
    # Try the mount alone first: only a refusal here means the machine does not allow it.
    if $unshare mount -t tmpfs -o size=64k tmpfs "$arbeit/wurzel" 2>/dev/null; then
        $unshare sh "$0" --im-namensraum "$arbeit" "$speicherer"
        exit
    fi
done
echo "unshare and mount are not permitted here; skipped"
exit 77
