// What a save per counted game costs: a game counted through the statistics file's owner
// (lock, read, merge, write beside, flush, rename, folder flush) against the bare atomic
// write of the same four lines, taken in turns in the same folder. The folder is the
// current one, so the figure is that of the disk the game's file lies on.
//   bench_speichern [RUNDEN]
#include "messung.h"

#include "stats/datei/dateizugriff.h"
#include "stats/datei/statistikdatei.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

int main(int argc, char* argv[]) {
    const int runden = argc > 1 ? std::atoi(argv[1]) : 200;
    if (runden < 1) {
        std::fprintf(stderr, "bench_speichern: RUNDEN muss eine Zahl über 0 sein\n");
        return 2;
    }
    const std::filesystem::path ordner =
        std::filesystem::current_path() / ("bench_speichern." + std::to_string(::getpid()));
    std::filesystem::create_directory(ordner);
    const std::filesystem::path spiel = ordner / "Dorvak_.dat";
    const std::filesystem::path bezug = ordner / "Bezug.dat";

    Statistikdatei statistik(spiel);
    if (statistik.laden()) {
        std::fprintf(stderr, "bench_speichern: %s nicht lesbar\n", spiel.c_str());
        return 1;
    }
    std::vector<double> gezaehlt, geschrieben;
    for (int i = 0; i < runden; ++i) {
        auto beginn = bench::monoton();
        statistik.partie_zaehlen(i % 3 == 0 ? Ergebnis::gewonnen : Ergebnis::verloren);
        gezaehlt.push_back(bench::in_ms(bench::monoton() - beginn) * 1000);
        if (statistik.speicherfehler())
            return 1;
        beginn = bench::monoton();
        if (!statistik_schreiben(bezug, statistik.zaehler()))
            return 1;
        geschrieben.push_back(bench::in_ms(bench::monoton() - beginn) * 1000);
    }
    std::filesystem::remove_all(ordner);

    const bench::Spanne spiel_us = bench::auswerten(gezaehlt);
    const bench::Spanne bezug_us = bench::auswerten(geschrieben);
    bench::zeile("Speichern je gezähltem Spiel", bench::mit_spanne(spiel_us, 0, " µs"),
                 bench::mit_spanne(bezug_us, 0, " µs") + ", bloßes Schreiben der Datei",
                 bench::zahl(spiel_us.median / bezug_us.median, 2), "–", runden);
    return 0;
}
