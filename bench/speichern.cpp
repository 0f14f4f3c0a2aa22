// What a save per counted game costs: a game counted through the statistics file's owner
// (lock, read, merge, write beside, flush, rename, folder flush) against a bare atomic
// write of the same four lines without lock or read, taken in turns in the same folder.
// Every timed save must have put the game into the file: one that found the lock busy
// and left the game waiting would time no save at all. The folder is the current one, so
// the figure is that of the disk the game's file lies on.
//   bench_speichern [RUNDEN]
#include "messung.h"

#include "stats/datei/statistikdatei.h"
#include "stats/datei/statistikformat.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Written beside, flushed, renamed over `ziel`, the folder flushed: what a save cannot do
// with less.
bool bloss_schreiben(const std::filesystem::path& ziel, const std::string& inhalt) {
    const std::filesystem::path neu = ziel.string() + ".neu";
    const int fd = ::open(neu.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool geschrieben =
        ::write(fd, inhalt.data(), inhalt.size()) == static_cast<ssize_t>(inhalt.size()) &&
        ::fsync(fd) == 0;
    if (::close(fd) != 0 || !geschrieben || ::rename(neu.c_str(), ziel.c_str()) != 0)
        return false;
    const int ordner = ::open(ziel.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (ordner < 0)
        return false;
    ::fsync(ordner);
    return ::close(ordner) == 0;
}

} // namespace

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
        if (statistik.ausstehend()) {
            std::fprintf(stderr, "bench_speichern: das Spiel ist nicht in der Datei (%s)\n",
                         statistik.wartet() ? "gesperrt"
                                            : statistik.speicherfehler().message().c_str());
            return 1;
        }
        const std::string inhalt = statistik_text(statistik.zaehler());
        beginn = bench::monoton();
        if (!bloss_schreiben(bezug, inhalt))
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
