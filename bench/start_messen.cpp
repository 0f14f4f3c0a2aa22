// Start-up time and peak memory of the game against the smallest Qt Widgets window: starts
// bench_start_dorvak and bench_start_minimal (found beside this program) in turns and
// takes the time from just before the fork to the child's first paint, on the clock both
// share, and the child's peak resident memory (VmHWM) at that moment. The platform is the
// one QT_QPA_PLATFORM names.
//   bench_start [LAEUFE]
#include "messung.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

[[noreturn]] void abbrechen(const std::string& text) {
    std::fprintf(stderr, "bench_start: %s\n", text.c_str());
    std::exit(1);
}

struct Start {
    double ms = 0;      // from before the fork to the end of the first paint
    double cpu_ms = 0;  // the child's CPU time until then
    double hwm_mib = 0; // peak resident memory until then
    int breite = 0;
    int hoehe = 0;
};

// Runs `programm` with `argumente` in `ordner` and reads its report of the first paint.
Start starten(const fs::path& programm, const std::vector<std::string>& argumente,
              const fs::path& ordner) {
    std::vector<std::string> worte{programm.string()};
    worte.insert(worte.end(), argumente.begin(), argumente.end());
    std::vector<char*> argv;
    for (std::string& wort : worte)
        argv.push_back(wort.data());
    argv.push_back(nullptr);

    int rohr[2];
    if (pipe2(rohr, O_CLOEXEC) != 0)
        abbrechen(std::string("pipe: ") + std::strerror(errno));
    const auto beginn = bench::monoton();
    const pid_t kind = fork();
    if (kind < 0)
        abbrechen(std::string("fork: ") + std::strerror(errno));
    if (kind == 0) {
        // Only async-signal-safe calls between fork and exec.
        if (dup2(rohr[1], STDOUT_FILENO) < 0 || chdir(ordner.c_str()) != 0)
            _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(rohr[1]);
    std::string ausgabe;
    char puffer[256];
    for (;;) {
        const ssize_t n = read(rohr[0], puffer, sizeof puffer);
        if (n > 0)
            ausgabe.append(puffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    close(rohr[0]);
    int status = 0;
    while (waitpid(kind, &status, 0) < 0)
        if (errno != EINTR)
            abbrechen(std::string("waitpid: ") + std::strerror(errno));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        abbrechen(programm.filename().string() + " ended with status " + std::to_string(status));

    long long gemalt_ns = 0, cpu_ns = 0;
    long hwm_kib = 0;
    Start start;
    if (std::sscanf(ausgabe.c_str(), "erstes_bild %lld %lld %ld %d %d", &gemalt_ns, &cpu_ns,
                    &hwm_kib, &start.breite, &start.hoehe) != 5 ||
        hwm_kib <= 0)
        abbrechen(programm.filename().string() + " reported no first paint: " + ausgabe);
    start.ms = bench::in_ms(std::chrono::nanoseconds{gemalt_ns} - beginn);
    start.cpu_ms = bench::in_ms(std::chrono::nanoseconds{cpu_ns});
    start.hwm_mib = static_cast<double>(hwm_kib) / 1024.0;
    return start;
}

} // namespace

int main(int argc, char* argv[]) {
    int laeufe = 10;
    if (argc > 2 || (argc == 2 && (std::sscanf(argv[1], "%d", &laeufe) != 1 || laeufe < 1)))
        abbrechen("usage: bench_start [LAEUFE]");
    const char* plattform = std::getenv("QT_QPA_PLATFORM");
    const std::string name = plattform && *plattform ? plattform : "Standard";

    std::error_code fehler;
    const fs::path hier = fs::read_symlink("/proc/self/exe", fehler).parent_path();
    if (fehler)
        abbrechen("/proc/self/exe: " + fehler.message());
    const fs::path dorvak = hier / "bench_start_dorvak";
    const fs::path minimal = hier / "bench_start_minimal";
    // The game keeps its statistics file in its working folder.
    char vorlage[] = "/tmp/dorvak-bench-XXXXXX";
    if (!mkdtemp(vorlage))
        abbrechen(std::string("mkdtemp: ") + std::strerror(errno));
    const fs::path ordner = vorlage;

    // One start of each first, not counted: it fills the file system's and the font
    // cache, and the game's tells the size the minimal window takes.
    const Start erster = starten(dorvak, {}, ordner);
    const std::vector<std::string> groesse{std::to_string(erster.breite),
                                           std::to_string(erster.hoehe)};
    starten(minimal, groesse, ordner);

    std::vector<double> zeit_dorvak, zeit_minimal, zeit_verhaeltnis;
    std::vector<double> cpu_dorvak, cpu_minimal, cpu_verhaeltnis;
    std::vector<double> hwm_dorvak, hwm_minimal, hwm_verhaeltnis;
    for (int lauf = 0; lauf < laeufe; ++lauf) {
        Start d, m;
        if (lauf % 2 == 0) {
            d = starten(dorvak, {}, ordner);
            m = starten(minimal, groesse, ordner);
        } else {
            m = starten(minimal, groesse, ordner);
            d = starten(dorvak, {}, ordner);
        }
        std::fprintf(stderr,
                     "Lauf %d (%s): Dorvak %.1f ms, CPU %.1f ms, %.1f MiB; "
                     "minimal %.1f ms, CPU %.1f ms, %.1f MiB\n",
                     lauf + 1, name.c_str(), d.ms, d.cpu_ms, d.hwm_mib, m.ms, m.cpu_ms, m.hwm_mib);
        zeit_dorvak.push_back(d.ms);
        zeit_minimal.push_back(m.ms);
        zeit_verhaeltnis.push_back(d.ms / m.ms);
        cpu_dorvak.push_back(d.cpu_ms);
        cpu_minimal.push_back(m.cpu_ms);
        cpu_verhaeltnis.push_back(d.cpu_ms / m.cpu_ms);
        hwm_dorvak.push_back(d.hwm_mib);
        hwm_minimal.push_back(m.hwm_mib);
        hwm_verhaeltnis.push_back(d.hwm_mib / m.hwm_mib);
    }
    fs::remove_all(ordner, fehler);

    const std::string fenster =
        "minimales Fenster " + std::to_string(erster.breite) + "×" + std::to_string(erster.hoehe);
    bench::zeile("Start bis erstes Bild (" + name + ")",
                 bench::mit_spanne(bench::auswerten(zeit_dorvak), 1, " ms"),
                 bench::mit_spanne(bench::auswerten(zeit_minimal), 1, " ms") + ", " + fenster,
                 bench::mit_spanne(bench::auswerten(zeit_verhaeltnis), 3), "≤ 1.15", laeufe);
    // CPU time says the same with less of the noise other processes add to the wall time.
    bench::zeile("CPU-Zeit bis erstes Bild (" + name + ")",
                 bench::mit_spanne(bench::auswerten(cpu_dorvak), 1, " ms"),
                 bench::mit_spanne(bench::auswerten(cpu_minimal), 1, " ms"),
                 bench::mit_spanne(bench::auswerten(cpu_verhaeltnis), 3), "–", laeufe);
    bench::zeile("Spitzenspeicher VmHWM (" + name + ")",
                 bench::mit_spanne(bench::auswerten(hwm_dorvak), 1, " MiB"),
                 bench::mit_spanne(bench::auswerten(hwm_minimal), 1, " MiB"),
                 bench::mit_spanne(bench::auswerten(hwm_verhaeltnis), 3), "≤ 1.15", laeufe);
    return 0;
}
