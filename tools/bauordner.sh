# Sourced by tools/dorvak.sh and bench/alle.sh.
# bauordner_vorbereiten PRESET: the build folder of PRESET (CMakePresets.json), if make
# configured it before the presets chose Ninja, is configured afresh: CMake keeps the
# generator a folder was made with. Any other folder is left as it is, so its shared
# precompiled header is not built again.
bauordner_vorbereiten() {
    local quelle ordner
    quelle=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    case $1 in
    normal) ordner=build ;;
    fuzzing) ordner=build-fuzz ;;
    benchmark) ordner=build-bench ;;
    *) ordner=build-$1 ;;
    esac
    if grep -qs '^CMAKE_GENERATOR:INTERNAL=Unix Makefiles$' "$quelle/$ordner/CMakeCache.txt"; then
        (cd "$quelle" && cmake --preset "$1" --fresh >/dev/null)
    fi
}
