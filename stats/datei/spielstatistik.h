// The four game counters, kept by the game state and stored in the statistics file.
#pragma once

#include <cstdint>
#include <limits>

using Zaehler = std::int64_t;

struct Spielstatistik {
    Zaehler gewonnene_partien = 0;
    Zaehler verlorene_partien = 0;
    Zaehler remis_partien = 0;
    Zaehler gesamte_partien = 0; // the sum of the other three once the statistics window paints

    friend constexpr bool operator==(const Spielstatistik&, const Spielstatistik&) = default;
};

// The counters come from a file the player may have edited, so they can hold any
// value of the type: counting saturates instead of overflowing.
constexpr void zaehler_erhoehen(Zaehler& z) {
    if (z < std::numeric_limits<Zaehler>::max())
        ++z;
}

constexpr Zaehler zaehler_summe(Zaehler a, Zaehler b, Zaehler c) {
    __extension__ using Breit = __int128; // holds any sum of three counters exactly
    const Breit s = Breit{a} + b + c;
    constexpr Zaehler min = std::numeric_limits<Zaehler>::min();
    constexpr Zaehler max = std::numeric_limits<Zaehler>::max();
    return s > max ? max : s < min ? min : static_cast<Zaehler>(s);
}

// gesamte_partien as the statistics window shows it.
constexpr Zaehler gesamt_berechnen(const Spielstatistik& s) {
    return zaehler_summe(s.gewonnene_partien, s.verlorene_partien, s.remis_partien);
}
