// Saves the statistics file at the given path under its lock: once (counters A), or on call,
// the process the kill test interrupts. "an_ort" makes every temporary file fail as in a
// folder that refuses new files, so each save rewrites the file in place.
//
// On call ("auf_abruf"), for each byte on stdin it forks a child that saves over and over,
// alternating A and B, with a dot on stdout after each save, until it is killed. It writes
// the child's pid to fd 3, then, once the child has ended, its si_code and si_status; it
// reaps the child only after the next byte on stdin, so the pid names no other process while
// the caller may still kill it. A fork of this waiting process costs far less than starting
// the program anew, above all under the sanitizers.
#include "speicherstaende.h"
#include "stats/datei/statistikformat.h"
#include "stoerung.h"
#include "tests/stuetze/dateischreiber.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int antworten = 3;

bool speichern(const std::filesystem::path& pfad, const Spielstatistik& statistik) {
    const Dateiergebnis ergebnis = statistik_schreiben(pfad, statistik);
    if (!ergebnis)
        std::fprintf(stderr, "Speichern fehlgeschlagen: %s\n", ergebnis.fehler.message().c_str());
    return static_cast<bool>(ergebnis);
}

[[noreturn]] void immerzu_speichern(const std::filesystem::path& pfad) {
    for (bool a = true;; a = !a) {
        if (!speichern(pfad, a ? speicherstand_a : speicherstand_b))
            std::_Exit(1);
        std::putchar('.');
        std::fflush(stdout);
    }
}

bool antworten_mit(const void* daten, std::size_t groesse) {
    return ::write(antworten, daten, groesse) == static_cast<ssize_t>(groesse);
}

int auf_abruf(const std::filesystem::path& pfad) {
    char auftrag = 0;
    while (::read(STDIN_FILENO, &auftrag, 1) == 1) {
        const pid_t kind = ::fork();
        if (kind < 0)
            return 1;
        if (kind == 0)
            immerzu_speichern(pfad);
        siginfo_t ende{};
        if (!antworten_mit(&kind, sizeof kind) ||
            ::waitid(P_PID, static_cast<id_t>(kind), &ende, WEXITED | WNOWAIT) != 0)
            return 1;
        const int ergebnis[2] = {ende.si_code, ende.si_status};
        if (!antworten_mit(ergebnis, sizeof ergebnis) || ::read(STDIN_FILENO, &auftrag, 1) != 1 ||
            ::waitpid(kind, nullptr, 0) != kind)
            return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string_view art = argc >= 3 ? argv[2] : "";
    const std::string_view weise = argc == 4 ? argv[3] : "";
    if (argc > 4 || (argc == 4 && weise != "an_ort")) {
        std::fprintf(stderr, "Aufruf: %s PFAD einmal|auf_abruf [an_ort]\n", argv[0]);
        return 2;
    }
    const StoerungScharf an_ort(weise == "an_ort" ? Stoerung{Aufruf::mkostemp, EACCES, immer}
                                                  : Stoerung{});
    if (art == "einmal")
        return speichern(argv[1], speicherstand_a) ? 0 : 1;
    if (art == "auf_abruf")
        return auf_abruf(argv[1]);
    std::fprintf(stderr, "Aufruf: %s PFAD einmal|auf_abruf [an_ort]\n", argv[0]);
    return 2;
}
