/*
 * Checks the rules a game must keep after each step, one function per rule. Each reads only what
 * it is given and returns the first broken rule as a German sentence, or an empty string when all
 * hold. The helpers in the anonymous namespace render owners, counters and colours as text for
 * those sentences. The checks share no state, so any of them may run alone and in any order.
 */
#include "invarianten.h"

#include <algorithm>
#include <limits>

namespace {

// Gives the dative form that follows "gehört"; the frei case, and any value the switch does not
// name, fall through to "niemandem".
std::string name(Besitzer besitzer) {
    switch (besitzer) {
    case Besitzer::spieler:
        return "dem Spieler";
    case Besitzer::wuerfel:
        return "den Würfeln";
    case Besitzer::frei:
        break;
    }
    return "niemandem";
}

// The four counters in field order, slash-separated, e.g. {7, 5, 2, 14} gives "7/5/2/14".
std::string text(const Spielstatistik& s) {
    return std::to_string(s.gewonnene_partien) + "/" + std::to_string(s.verlorene_partien) + "/" +
           std::to_string(s.remis_partien) + "/" + std::to_string(s.gesamte_partien);
}

std::string text(Farbe f) {
    return "rgb(" + std::to_string(f.rot) + "," + std::to_string(f.gruen) + "," +
           std::to_string(f.blau) + ")";
}

} // namespace

std::string besitz_verletzt(const Spielzustand& zustand) {
    // The two dice numbers may come in either order, so they are sorted first; fields from lo to
    // hi, both included, lie between. With dice 5 and 2, fields 2 to 5 are between, and a player
    // field at 3 is reported.
    const int lo = std::min(zustand.wurf_zahl[0], zustand.wurf_zahl[1]);
    const int hi = std::max(zustand.wurf_zahl[0], zustand.wurf_zahl[1]);
    for (int f = 0; f < anzahl_felder; ++f) {
        const Besitzer besitzer = zustand.spielfeld[static_cast<std::size_t>(f)];
        const bool dazwischen = f >= lo && f <= hi;
        // Free fields pass wherever they lie; only a player field between the dice or a dice field
        // outside them breaks the rule.
        if ((besitzer == Besitzer::spieler && dazwischen) ||
            (besitzer == Besitzer::wuerfel && !dazwischen))
            return "Feld " + std::to_string(f) + " gehört " + name(besitzer) +
                   " bei den Würfelzahlen " + std::to_string(lo) + " und " + std::to_string(hi);
    }
    return {};
}

std::string farben_verletzt(const Spielzustand& zustand,
                            const std::array<Farbe, anzahl_felder>& gezeigt) {
    for (std::size_t f = 0; f < gezeigt.size(); ++f) {
        const Besitzer besitzer = zustand.spielfeld[f];
        // A free field is compared with its own shown colour, so any colour passes for it.
        const Farbe soll = besitzer == Besitzer::spieler   ? zustand.farbe_spieler
                           : besitzer == Besitzer::wuerfel ? zustand.farbe_wuerfel
                                                           : gezeigt[f];
        if (gezeigt[f] != soll)
            return "Feld " + std::to_string(f) + " gehört " + name(besitzer) + ", zeigt aber " +
                   text(gezeigt[f]) + " statt " + text(soll);
    }
    return {};
}

std::string zaehler_verletzt(const Spielstatistik& vorher, const Spielstatistik& nachher,
                             long fertige_wuerfe) {
    constexpr Zaehler max = std::numeric_limits<Zaehler>::max();
    const std::array<std::pair<Zaehler, Zaehler>, 3> paare{
        {{vorher.gewonnene_partien, nachher.gewonnene_partien},
         {vorher.verlorene_partien, nachher.verlorene_partien},
         {vorher.remis_partien, nachher.remis_partien}}};
    // The three differences are added only after none was found negative, and their sum can exceed
    // the counter type, so it is added up in 128 bits.
    __extension__ using Breit = __int128; // holds any difference of two counters
    Breit gewachsen = 0;
    bool am_ende = false;
    for (const auto& [alt, neu] : paare) {
        if (neu < alt)
            return "ein Zähler schrumpfte: " + text(vorher) + " wurde " + text(nachher);
        gewachsen += Breit{neu} - alt;
        // A counter standing at max may not have grown from a finished roll. With vorher {max, 0,
        // 0}, nachher unchanged and one finished roll, the growth of 0 is below 1 but still
        // passes.
        am_ende = am_ende || neu == max;
    }
    const std::string bilanz = text(vorher) + " wurde " + text(nachher) + " nach " +
                               std::to_string(fertige_wuerfe) + " beendeten Würfen";
    // Example: two finished rolls while the counters grew by 3 in all.
    if (gewachsen > fertige_wuerfe)
        return "mehr als ein Zähler je beendetem Wurf wuchs: " + bilanz;
    if (gewachsen < fertige_wuerfe && !am_ende)
        return "ein beendeter Wurf zählte kein Spiel: " + bilanz;
    return {};
}

std::string summe_verletzt(const Spielstatistik& gezeigt) {
    // The total is checked against gesamt_berechnen on the same three counters, not against a
    // plain sum.
    if (gezeigt.gesamte_partien == gesamt_berechnen(gezeigt))
        return {};
    return "die gezeigte Summe ist nicht die der drei Zähler: " + text(gezeigt);
}
