// Start-up of the real program `dorvak`, from exec to the first paint of its window, against
// the smallest Qt Widgets window (bench_start_minimal, one label in a window of the game's
// size) measured in the same run: both are started in turns with the first-paint report
// (libbench_erstes_bild.so) preloaded, which ends each at its first paint. Taken per start:
// the wall time from just before the fork, the CPU time and the peak resident memory
// (ru_maxrss). With --callgrind N, N further pairs run under callgrind, counting every
// instruction from exec to that exit. The platform is the one QT_QPA_PLATFORM names.
//   bench_start [--laeufe N] [--callgrind N] [--dorvak PROGRAMM]
// Each figure is the median of the per-pair ratios, with its distribution-free 95 %
// confidence interval. The preloaded report costs both programs the same time (about 30 ms
// on xcb), which pulls the ratios towards 1: on an X server bench_start_aussen measures
// from outside; here stay offscreen and the instruction counts.
#include "paare.h"
#include "startaufruf.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

extern char** environ;

namespace fs = std::filesystem;

namespace {

using bench::abbrechen;

struct Start {
    double ms = 0;      // from before the fork to the end of the first paint
    double cpu_ms = 0;  // the child's CPU time until then
    double hwm_mib = 0; // peak resident memory until then
    double befehle = 0; // instructions under callgrind, else 0
    int breite = 0;
    int hoehe = 0;
};

struct Aufruf {
    std::vector<std::string> worte;    // program and arguments
    std::vector<std::string> umgebung; // the environment, with LD_PRELOAD
};

// Reads everything from `fd` until its end.
std::string alles_lesen(int fd) {
    std::string text;
    char puffer[4096];
    for (;;) {
        const ssize_t n = read(fd, puffer, sizeof puffer);
        if (n > 0)
            text.append(puffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            return text;
    }
}

// Runs the call in `ordner` and reads its report of the first paint; under callgrind also
// the instructions callgrind counted, from its summary on stderr.
Start starten(const Aufruf& aufruf, const fs::path& ordner, bool callgrind) {
    std::vector<std::string> worte;
    if (callgrind)
        worte = {"valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"};
    worte.insert(worte.end(), aufruf.worte.begin(), aufruf.worte.end());
    std::vector<char*> argv, envp;
    for (std::string& wort : worte)
        argv.push_back(wort.data());
    argv.push_back(nullptr);
    std::vector<std::string> umgebung = aufruf.umgebung;
    for (std::string& eintrag : umgebung)
        envp.push_back(eintrag.data());
    envp.push_back(nullptr);

    int rohr[2], fehlerrohr[2] = {-1, -1};
    if (pipe2(rohr, O_CLOEXEC) != 0 || (callgrind && pipe2(fehlerrohr, O_CLOEXEC) != 0))
        abbrechen(std::string("pipe: ") + std::strerror(errno));
    const auto beginn = bench::monoton();
    const pid_t kind = fork();
    if (kind < 0)
        abbrechen(std::string("fork: ") + std::strerror(errno));
    if (kind == 0) {
        // Only async-signal-safe calls between fork and exec.
        if (dup2(rohr[1], STDOUT_FILENO) < 0 || chdir(ordner.c_str()) != 0)
            _exit(126);
        if (callgrind && dup2(fehlerrohr[1], STDERR_FILENO) < 0)
            _exit(126);
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(rohr[1]);
    std::string fehlertext;
    if (callgrind) {
        close(fehlerrohr[1]);
        // callgrind writes its summary only as the program ends; stdout is short.
        fehlertext = alles_lesen(fehlerrohr[0]);
        close(fehlerrohr[0]);
    }
    const std::string ausgabe = alles_lesen(rohr[0]);
    close(rohr[0]);
    int status = 0;
    while (waitpid(kind, &status, 0) < 0)
        if (errno != EINTR)
            abbrechen(std::string("waitpid: ") + std::strerror(errno));
    const std::string name = fs::path(aufruf.worte.front()).filename().string();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        abbrechen(name + " ended with status " + std::to_string(status) + " " + fehlertext);

    long long gemalt_ns = 0, cpu_ns = 0;
    long hwm_kib = 0;
    Start start;
    if (std::sscanf(ausgabe.c_str(), "erstes_bild %lld %lld %ld %d %d", &gemalt_ns, &cpu_ns,
                    &hwm_kib, &start.breite, &start.hoehe) != 5 ||
        hwm_kib <= 0)
        abbrechen(name + " reported no first paint: " + ausgabe);
    start.ms = bench::in_ms(std::chrono::nanoseconds{gemalt_ns} - beginn);
    start.cpu_ms = bench::in_ms(std::chrono::nanoseconds{cpu_ns});
    start.hwm_mib = static_cast<double>(hwm_kib) / 1024.0;
    if (callgrind) {
        // "==123== Collected : 82612345" from the process started here: on xcb without a
        // session bus, D-Bus forks a child to launch one, which callgrind reports too.
        const std::string marke = "==" + std::to_string(kind) + "== Collected :";
        const std::size_t stelle = fehlertext.find(marke);
        if (stelle == std::string::npos ||
            std::sscanf(fehlertext.c_str() + stelle + marke.size(), "%lf", &start.befehle) != 1)
            abbrechen(name + ": no instruction count from callgrind: " + fehlertext);
    }
    return start;
}

} // namespace

int main(int argc, char* argv[]) {
    const bench::Startaufruf aufruf = bench::startaufruf_lesen(argc, argv, "bench_start", true, 0);
    const int laeufe = aufruf.laeufe, laeufe_callgrind = aufruf.laeufe_callgrind;
    const fs::path& hier = aufruf.hier;
    const fs::path& dorvak = aufruf.dorvak;
    const char* plattform = std::getenv("QT_QPA_PLATFORM");
    const std::string name = plattform && *plattform ? plattform : "Standard";

    std::vector<std::string> umgebung;
    for (char** eintrag = environ; *eintrag; ++eintrag)
        if (!std::string_view(*eintrag).starts_with("LD_PRELOAD="))
            umgebung.emplace_back(*eintrag);
    umgebung.push_back("LD_PRELOAD=" + (hier / "libbench_erstes_bild.so").string());

    const fs::path ordner = bench::arbeitsordner_anlegen();

    // One start of each first, not counted: it fills the file system's and the font
    // cache, and the game's tells the size the minimal window takes.
    const Aufruf spiel{{dorvak.string()}, umgebung};
    const Start erster = starten(spiel, ordner, false);
    const Aufruf minimal{{(hier / "bench_start_minimal").string(), std::to_string(erster.breite),
                          std::to_string(erster.hoehe)},
                         umgebung};
    starten(minimal, ordner, false);

    // In turns, the order swapped every pair, so that a change of load hits both sides.
    const auto paar = [&](int lauf, bool callgrind) {
        if (lauf % 2 == 0) {
            const Start d = starten(spiel, ordner, callgrind);
            return std::pair{d, starten(minimal, ordner, callgrind)};
        }
        const Start m = starten(minimal, ordner, callgrind);
        return std::pair{starten(spiel, ordner, callgrind), m};
    };
    bench::Reihe zeit, cpu, speicher, befehle;
    for (int lauf = 0; lauf < laeufe; ++lauf) {
        const auto [d, m] = paar(lauf, false);
        std::fprintf(stderr,
                     "Lauf %d (%s): Dorvak %.1f ms, CPU %.1f ms, %.1f MiB; "
                     "minimal %.1f ms, CPU %.1f ms, %.1f MiB\n",
                     lauf + 1, name.c_str(), d.ms, d.cpu_ms, d.hwm_mib, m.ms, m.cpu_ms, m.hwm_mib);
        zeit.dazu(d.ms, m.ms);
        cpu.dazu(d.cpu_ms, m.cpu_ms);
        speicher.dazu(d.hwm_mib, m.hwm_mib);
    }
    for (int lauf = 0; lauf < laeufe_callgrind; ++lauf) {
        const auto [d, m] = paar(lauf, true);
        std::fprintf(stderr, "callgrind %d (%s): Dorvak %.0f, minimal %.0f Befehle\n", lauf + 1,
                     name.c_str(), d.befehle, m.befehle);
        befehle.dazu(d.befehle / 1e6, m.befehle / 1e6);
    }
    bench::arbeitsordner_entfernen(ordner);

    const std::string fenster =
        ", minimales Fenster " + std::to_string(erster.breite) + "×" + std::to_string(erster.hoehe);
    if (laeufe > 0) {
        bench::paarzeile("Start bis erstes Bild, Wandzeit, Bericht vorgeladen (" + name + ")", zeit,
                         1, " ms", fenster, "≤ 1.15");
        // CPU time says the same with less of the noise other processes add to the wall time.
        bench::paarzeile("CPU-Zeit bis erstes Bild, Bericht vorgeladen (" + name + ")", cpu, 1,
                         " ms", "", "≤ 1.15");
        bench::paarzeile("Spitzenspeicher ru_maxrss, Bericht vorgeladen (" + name + ")", speicher,
                         1, " MiB", "", "≤ 1.15");
    }
    if (laeufe_callgrind > 0)
        bench::paarzeile("Befehle ab exec bis erstes Bild, callgrind (" + name + ")", befehle, 2,
                         " M", "", "≤ 1.15");
    return 0;
}
