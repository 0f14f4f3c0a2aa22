// Start-up of the real program `dorvak` as the player sees it, watched from outside through
// the X server, with nothing loaded into the programs measured: from just before the fork
// to the map of the program's first top-level window (MapNotify on the root window) and to
// the first drawing into it (the first event of a DAMAGE object made for it as it was
// created). At that drawing the CPU time of all its threads is read from
// /proc/PID/task/*/schedstat and its peak resident memory from VmHWM in /proc/PID/status;
// then it is killed. The reference is the smallest Qt Widgets window (bench_start_minimal,
// one label in a window of the game's size), in alternating pairs.
//   bench_start_aussen [--laeufe N] [--dorvak PROGRAMM]
// It needs DISPLAY on an X server without a window manager (one that reparents would hide
// the maps from the root window) and without other clients creating windows. Each figure
// is the median of the per-pair ratios, with its distribution-free 95 % confidence interval.
#include "paare.h"
#include "startaufruf.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

using bench::abbrechen;

// Only a guard against a program that never draws; a start takes a fraction of a second.
constexpr auto frist = std::chrono::seconds(60);

struct Start {
    double bis_abbild_ms = 0; // from before the fork to the window's MapNotify
    double bis_bild_ms = 0;   // from before the fork to its first damage
    double cpu_ms = 0;        // CPU time of all threads at the first damage
    double hwm_mib = 0;       // peak resident memory until then
    std::string faeden;       // the CPU time of each thread, for the log
};

// Each thread's time on a CPU in ns, the first field of /proc/PID/task/TID/schedstat, as
// "name ms, …" in `faeden` for the log. Threads that have already ended are not in it; Qt
// starts none that ends before the first frame.
double cpu_aller_faeden_ns(pid_t pid, std::string& faeden) {
    const fs::path aufgaben = "/proc/" + std::to_string(pid) + "/task";
    std::error_code fehler;
    double summe = 0;
    faeden.clear();
    for (const fs::directory_entry& faden : fs::directory_iterator(aufgaben, fehler)) {
        std::ifstream datei(faden.path() / "schedstat");
        std::ifstream name_datei(faden.path() / "comm");
        double ns = 0;
        std::string name;
        if (!(datei >> ns) || !std::getline(name_datei, name))
            continue;
        summe += ns;
        faeden += (faeden.empty() ? "" : ", ") + name + " " + bench::zahl(ns / 1e6, 1);
    }
    if (fehler || faeden.empty())
        abbrechen("keine schedstat unter " + aufgaben.string());
    return summe;
}

long hwm_kib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string zeile;
    while (std::getline(status, zeile))
        if (zeile.starts_with("VmHWM:"))
            return std::strtol(zeile.c_str() + 6, nullptr, 10);
    abbrechen("kein VmHWM für " + std::to_string(pid));
}

class Beobachter {
  public:
    Beobachter() {
        verbindung_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(verbindung_))
            abbrechen("keine Verbindung zum X-Server (DISPLAY)");
        wurzel_ = xcb_setup_roots_iterator(xcb_get_setup(verbindung_)).data->root;
        const xcb_query_extension_reply_t* damage =
            xcb_get_extension_data(verbindung_, &xcb_damage_id);
        if (!damage || !damage->present)
            abbrechen("der X-Server kennt DAMAGE nicht");
        damage_ereignis_ = damage->first_event + XCB_DAMAGE_NOTIFY;
        // The version must be asked before the first DAMAGE request.
        std::unique_ptr<xcb_damage_query_version_reply_t, decltype(&std::free)> version(
            xcb_damage_query_version_reply(verbindung_, xcb_damage_query_version(verbindung_, 1, 1),
                                           nullptr),
            &std::free);
        if (!version)
            abbrechen("DAMAGE antwortet nicht");
        const uint32_t maske = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        if (std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> fehler{
                xcb_request_check(verbindung_,
                                  xcb_change_window_attributes_checked(verbindung_, wurzel_,
                                                                       XCB_CW_EVENT_MASK, &maske)),
                &std::free})
            abbrechen("die Ereignisse des Wurzelfensters sind nicht zu haben");
        const char name[] = "_NET_WM_PID";
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
            xcb_intern_atom_reply(verbindung_,
                                  xcb_intern_atom(verbindung_, 0, sizeof name - 1, name), nullptr),
            &std::free);
        if (!atom)
            abbrechen("kein Atom _NET_WM_PID");
        net_wm_pid_ = atom->atom;
    }
    ~Beobachter() { xcb_disconnect(verbindung_); }
    Beobachter(const Beobachter&) = delete;
    Beobachter& operator=(const Beobachter&) = delete;

    // Runs the call in `ordner` and watches it until its first window draws.
    Start starten(const std::vector<std::string>& aufruf, const fs::path& ordner) {
        std::vector<std::string> worte = aufruf;
        std::vector<char*> argv;
        for (std::string& wort : worte)
            argv.push_back(wort.data());
        argv.push_back(nullptr);
        const std::string name = fs::path(aufruf.front()).filename().string();

        xcb_flush(verbindung_);
        const auto beginn = bench::monoton();
        const pid_t kind = fork();
        if (kind < 0)
            abbrechen(std::string("fork: ") + std::strerror(errno));
        if (kind == 0) {
            // Only async-signal-safe calls between fork and exec; this connection's socket
            // is closed on exec.
            const int nichts = open("/dev/null", O_WRONLY);
            if (nichts < 0 || dup2(nichts, STDOUT_FILENO) < 0 || chdir(ordner.c_str()) != 0)
                _exit(126);
            execvp(argv[0], argv.data());
            _exit(127);
        }

        std::map<xcb_window_t, xcb_damage_damage_t> schaeden; // the windows made meanwhile
        std::optional<xcb_window_t> fenster;                  // the child's mapped window
        Start start;
        while (start.bis_bild_ms == 0) {
            xcb_generic_event_t* roh = naechstes_ereignis(kind, beginn, name);
            const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> ereignis(roh,
                                                                                      &std::free);
            const auto jetzt = bench::monoton();
            const int art = ereignis->response_type & 0x7f;
            if (art == XCB_CREATE_NOTIFY) {
                // Made as the window is created, before it can be mapped and drawn into.
                const auto* neu = reinterpret_cast<xcb_create_notify_event_t*>(roh);
                if (neu->parent != wurzel_ || neu->override_redirect)
                    continue;
                const xcb_damage_damage_t schaden = xcb_generate_id(verbindung_);
                xcb_damage_create(verbindung_, schaden, neu->window,
                                  XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                xcb_flush(verbindung_);
                schaeden[neu->window] = schaden;
            } else if (art == XCB_MAP_NOTIFY && !fenster) {
                const auto* abbild = reinterpret_cast<xcb_map_notify_event_t*>(roh);
                if (abbild->event != wurzel_ || abbild->override_redirect ||
                    !schaeden.contains(abbild->window) || fenster_pid(abbild->window) != kind)
                    continue;
                fenster = abbild->window;
                start.bis_abbild_ms = bench::in_ms(jetzt - beginn);
            } else if (art == damage_ereignis_ && fenster) {
                const auto* schaden = reinterpret_cast<xcb_damage_notify_event_t*>(roh);
                if (schaden->drawable != *fenster)
                    continue;
                start.bis_bild_ms = bench::in_ms(jetzt - beginn);
                start.cpu_ms = cpu_aller_faeden_ns(kind, start.faeden) / 1e6;
                start.hwm_mib = static_cast<double>(hwm_kib(kind)) / 1024.0;
                groesse_merken(*fenster);
            }
            // Errors (type 0) come from DAMAGE objects of windows already destroyed again.
        }
        // Before the kill, while the windows still exist.
        for (const auto& [f, schaden] : schaeden)
            xcb_damage_destroy(verbindung_, schaden);
        xcb_flush(verbindung_);
        if (kill(kind, SIGKILL) != 0)
            abbrechen(std::string("kill: ") + std::strerror(errno));
        int status = 0;
        while (waitpid(kind, &status, 0) < 0)
            if (errno != EINTR)
                abbrechen(std::string("waitpid: ") + std::strerror(errno));
        return start;
    }

    // The size of the window the last start drew into.
    std::pair<int, int> letzte_groesse() const { return groesse_; }

  private:
    void groesse_merken(xcb_window_t fenster) {
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometrie(
            xcb_get_geometry_reply(verbindung_, xcb_get_geometry(verbindung_, fenster), nullptr),
            &std::free);
        if (!geometrie)
            abbrechen("das Fenster hat keine Größe");
        groesse_ = {geometrie->width, geometrie->height};
    }

    // The next event, waiting for it; aborts when the child ends or the guard runs out.
    xcb_generic_event_t* naechstes_ereignis(pid_t kind, std::chrono::nanoseconds beginn,
                                            const std::string& name) {
        for (;;) {
            if (xcb_generic_event_t* ereignis = xcb_poll_for_event(verbindung_))
                return ereignis;
            if (xcb_connection_has_error(verbindung_))
                abbrechen("die Verbindung zum X-Server ist abgerissen");
            int status = 0;
            if (waitpid(kind, &status, WNOHANG) == kind)
                abbrechen(name + " endete vor seinem ersten Bild, Status " +
                          std::to_string(status));
            if (bench::monoton() - beginn > frist)
                abbrechen(name + " zeichnet nach einer Minute noch nichts");
            // Woken by the X server; the short timeout only notices a child that ended.
            pollfd warten{xcb_get_file_descriptor(verbindung_), POLLIN, 0};
            if (poll(&warten, 1, 100) < 0 && errno != EINTR)
                abbrechen(std::string("poll: ") + std::strerror(errno));
        }
    }

    // The process that owns `fenster` by its _NET_WM_PID, or 0. Every Qt window carries it
    // from its creation on.
    pid_t fenster_pid(xcb_window_t fenster) {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> antwort(
            xcb_get_property_reply(
                verbindung_,
                xcb_get_property(verbindung_, 0, fenster, net_wm_pid_, XCB_ATOM_CARDINAL, 0, 1),
                nullptr),
            &std::free);
        if (!antwort || antwort->format != 32 || xcb_get_property_value_length(antwort.get()) != 4)
            return 0;
        return static_cast<pid_t>(
            *static_cast<const uint32_t*>(xcb_get_property_value(antwort.get())));
    }

    xcb_connection_t* verbindung_ = nullptr;
    xcb_window_t wurzel_ = 0;
    xcb_atom_t net_wm_pid_ = 0;
    int damage_ereignis_ = 0;
    std::pair<int, int> groesse_;
};

} // namespace

int main(int argc, char* argv[]) {
    const bench::Startaufruf aufruf =
        bench::startaufruf_lesen(argc, argv, "bench_start_aussen", false, 1);
    const int laeufe = aufruf.laeufe;
    const fs::path& hier = aufruf.hier;
    const fs::path& dorvak = aufruf.dorvak;
    const char* plattform = std::getenv("QT_QPA_PLATFORM");
    if (plattform && *plattform && std::string_view(plattform) != "xcb")
        abbrechen("misst nur auf xcb, nicht auf " + std::string(plattform));
    const fs::path ordner = bench::arbeitsordner_anlegen();

    Beobachter beobachter;
    // The reference takes the size of the game's window, as the map told it.
    const std::vector<std::string> spiel{dorvak.string()};
    beobachter.starten(spiel, ordner); // fills the file system's and the font cache
    const auto [breite, hoehe] = beobachter.letzte_groesse();
    const std::vector<std::string> minimal{(hier / "bench_start_minimal").string(),
                                           std::to_string(breite), std::to_string(hoehe)};
    beobachter.starten(minimal, ordner);

    // In turns, the order swapped every pair, so that a change of load hits both sides.
    bench::Reihe abbild, bild, cpu, speicher;
    for (int lauf = 0; lauf < laeufe; ++lauf) {
        Start d, m;
        if (lauf % 2 == 0) {
            d = beobachter.starten(spiel, ordner);
            m = beobachter.starten(minimal, ordner);
        } else {
            m = beobachter.starten(minimal, ordner);
            d = beobachter.starten(spiel, ordner);
        }
        std::fprintf(
            stderr,
            "Lauf %d (xcb, von außen): Dorvak %.1f / %.1f ms, CPU %.1f ms, %.1f MiB; "
            "minimal %.1f / %.1f ms, CPU %.1f ms, %.1f MiB; Fäden Dorvak: %s; minimal: %s\n",
            lauf + 1, d.bis_abbild_ms, d.bis_bild_ms, d.cpu_ms, d.hwm_mib, m.bis_abbild_ms,
            m.bis_bild_ms, m.cpu_ms, m.hwm_mib, d.faeden.c_str(), m.faeden.c_str());
        abbild.dazu(d.bis_abbild_ms, m.bis_abbild_ms);
        bild.dazu(d.bis_bild_ms, m.bis_bild_ms);
        cpu.dazu(d.cpu_ms, m.cpu_ms);
        speicher.dazu(d.hwm_mib, m.hwm_mib);
    }
    bench::arbeitsordner_entfernen(ordner);

    const std::string fenster =
        ", minimales Fenster " + std::to_string(breite) + "×" + std::to_string(hoehe);
    bench::paarzeile("Start bis Fenster abgebildet, Wandzeit (xcb, von außen)", abbild, 1, " ms",
                     fenster, "–");
    bench::paarzeile("Start bis erstes Bild, Wandzeit (xcb, von außen)", bild, 1, " ms", "",
                     "≤ 1.15");
    bench::paarzeile("CPU-Zeit aller Fäden bis erstes Bild (xcb, von außen)", cpu, 1, " ms", "",
                     "≤ 1.15");
    bench::paarzeile("Spitzenspeicher VmHWM bis erstes Bild (xcb, von außen)", speicher, 1, " MiB",
                     "", "≤ 1.15");
    return 0;
}
