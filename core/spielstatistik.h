// The four game counters, the result of one game, and what the windows compute from them.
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

enum class Ergebnis { gewonnen, verloren, remis };

// The counters come from a file the player may have edited, so they can hold any
// value of the type: counting saturates instead of overflowing.
constexpr void zaehler_erhoehen(Zaehler& z) {
    if (z < std::numeric_limits<Zaehler>::max())
        ++z;
}

// The counter that grows for a game with this result.
constexpr Zaehler& zaehler_fuer(Spielstatistik& s, Ergebnis ergebnis) {
    switch (ergebnis) {
    case Ergebnis::gewonnen:
        return s.gewonnene_partien;
    case Ergebnis::verloren:
        return s.verlorene_partien;
    case Ergebnis::remis:
        break;
    }
    return s.remis_partien;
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

// The success rate in percent, a draw counting half, in single precision throughout as it
// has always been computed; 0 when the total is not positive (only edited files have that).
constexpr float erfolgsquote(const Spielstatistik& s) {
    const Zaehler gesamt = gesamt_berechnen(s);
    if (gesamt <= 0)
        return 0.0f;
    const float x =
        static_cast<float>(s.gewonnene_partien) + static_cast<float>(s.remis_partien) / 2.0f;
    return 100.0f * x / static_cast<float>(gesamt);
}
