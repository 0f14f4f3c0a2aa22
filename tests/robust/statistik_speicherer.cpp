// Saves the statistics file at the given path under its lock, once (counters A) or over and
// over, alternating A and B until it is killed, with a dot on stdout after each save: the
// process the tests interrupt or starve. "an_ort" makes every temporary file fail as in a
// folder that refuses new files, so each save rewrites the file in place.
#include "speicherstaende.h"
#include "stats/datei/statistikformat.h"
#include "stoerung.h"
#include "tests/stuetze/dateischreiber.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string_view>

namespace {

bool speichern(const std::filesystem::path& pfad, const Spielstatistik& statistik) {
    const Dateiergebnis ergebnis = statistik_schreiben(pfad, statistik);
    if (!ergebnis)
        std::fprintf(stderr, "Speichern fehlgeschlagen: %s\n", ergebnis.fehler.message().c_str());
    return static_cast<bool>(ergebnis);
}

} // namespace

int main(int argc, char** argv) {
    const std::string_view art = argc >= 3 ? argv[2] : "";
    const std::string_view weise = argc == 4 ? argv[3] : "";
    if (argc > 4 || (argc == 4 && weise != "an_ort")) {
        std::fprintf(stderr, "Aufruf: %s PFAD einmal|immerzu [an_ort]\n", argv[0]);
        return 2;
    }
    const StoerungScharf an_ort(weise == "an_ort" ? Stoerung{Aufruf::mkostemp, EACCES, immer}
                                                  : Stoerung{});
    if (art == "einmal")
        return speichern(argv[1], speicherstand_a) ? 0 : 1;
    if (art == "immerzu") {
        for (bool a = true;; a = !a) {
            if (!speichern(argv[1], a ? speicherstand_a : speicherstand_b))
                return 1;
            std::putchar('.');
            std::fflush(stdout);
        }
    }
    std::fprintf(stderr, "Aufruf: %s PFAD einmal|immerzu [an_ort]\n", argv[0]);
    return 2;
}
