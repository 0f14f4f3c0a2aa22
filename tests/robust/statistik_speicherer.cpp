// Saves the statistics file at the given path, once (counters A) or over and over,
// alternating A and B until it is killed, with a dot on stdout after each save: the
// process the tests interrupt or starve.
#include "speicherstaende.h"
#include "stats/datei/dateizugriff.h"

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
    const std::string_view art = argc == 3 ? argv[2] : "";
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
    std::fprintf(stderr, "Aufruf: %s PFAD einmal|immerzu\n", argv[0]);
    return 2;
}
