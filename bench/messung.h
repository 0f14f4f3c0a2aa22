// What the benchmark programs share: the clocks, memory figures from /proc, medians with
// their spread, and the Markdown table rows that bench/alle.sh gathers into one table.
#pragma once

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// CLOCK_MONOTONIC by name: one process stamps a child's start and the child its first
// paint, so both must read the same clock.
inline std::chrono::nanoseconds monoton() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::chrono::seconds{t.tv_sec} + std::chrono::nanoseconds{t.tv_nsec};
}

// CPU time of every thread of this process.
inline std::chrono::nanoseconds prozess_cpu() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return std::chrono::seconds{t.tv_sec} + std::chrono::nanoseconds{t.tv_nsec};
}

inline double in_ms(std::chrono::nanoseconds dauer) {
    return std::chrono::duration<double, std::milli>(dauer).count();
}

// A line of /proc/self/status such as "VmRSS:" in KiB, or -1 when it is missing.
inline long status_kib(std::string_view feld) {
    std::ifstream status("/proc/self/status");
    std::string zeile;
    while (std::getline(status, zeile)) {
        if (!zeile.starts_with(feld))
            continue;
        std::istringstream rest(zeile.substr(feld.size()));
        long kib = -1;
        rest >> kib;
        return kib;
    }
    return -1;
}

struct Spanne {
    double median = 0;
    double kleinste = 0;
    double groesste = 0;
};

// Needs at least one value.
inline Spanne auswerten(std::vector<double> werte) {
    std::sort(werte.begin(), werte.end());
    const std::size_t n = werte.size();
    const double median = n % 2 ? werte[n / 2] : (werte[n / 2 - 1] + werte[n / 2]) / 2;
    return {median, werte.front(), werte.back()};
}

// Fixed-point text with a point whatever the locale (QApplication sets the user's).
inline std::string zahl(double wert, int stellen) {
    char puffer[64];
    const auto [ende, fehler] =
        std::to_chars(puffer, puffer + sizeof puffer, wert, std::chars_format::fixed, stellen);
    return fehler == std::errc{} ? std::string(puffer, ende) : std::string("?");
}

// "median (smallest–largest)", or the median alone when all runs agree to the digits shown.
inline std::string mit_spanne(const Spanne& s, int stellen, std::string_view einheit = "") {
    std::string text = zahl(s.median, stellen) + std::string(einheit);
    const std::string von = zahl(s.kleinste, stellen), bis = zahl(s.groesste, stellen);
    if (von != bis)
        text += " (" + von + "–" + bis + ")";
    return text;
}

// One row of the table: Messung | Dorvak | Bezug | Verhältnis | Ziel | Läufe.
inline void zeile(std::string_view messung, std::string_view dorvak, std::string_view bezug,
                  std::string_view verhaeltnis, std::string_view ziel, int laeufe) {
    std::printf("| %.*s | %.*s | %.*s | %.*s | %.*s | %d |\n", static_cast<int>(messung.size()),
                messung.data(), static_cast<int>(dorvak.size()), dorvak.data(),
                static_cast<int>(bezug.size()), bezug.data(), static_cast<int>(verhaeltnis.size()),
                verhaeltnis.data(), static_cast<int>(ziel.size()), ziel.data(), laeufe);
    std::fflush(stdout);
}

} // namespace bench
