#include "entscheidung.h"

#include <algorithm>

namespace {

Ergebnis vergleichen(auto spieler, auto wuerfel) {
    return spieler > wuerfel   ? Ergebnis::gewonnen
           : spieler < wuerfel ? Ergebnis::verloren
                               : Ergebnis::remis;
}

std::string_view text_von(Ergebnis ergebnis) {
    switch (ergebnis) {
    case Ergebnis::gewonnen:
        return "Gewonnen!";
    case Ergebnis::verloren:
        return "Verloren!";
    case Ergebnis::remis:
        break;
    }
    return "Remis!";
}

// The player's region runs from the chosen field towards the nearer dice number, which it
// does not include; the dice region holds both dice numbers. The counts compare fields, not
// distances, so the dice win a tie of distances.
void regionen_entscheiden(Entscheidung& e, int p, int lo, int hi) {
    e.spielerbereich = p < lo ? Bereich{p, 1, lo - p} : Bereich{p, -1, p - hi};
    e.wuerfelbereich = Bereich{lo, 1, hi - lo + 1};
    for (const auto& [bereich, besitzer] : {std::pair{e.spielerbereich, Besitzer::spieler},
                                            std::pair{e.wuerfelbereich, Besitzer::wuerfel}})
        for (int n = 0; n < bereich.anzahl; ++n)
            e.spielfeld[static_cast<std::size_t>(bereich.feld(n))] = besitzer;
    e.felder_spieler = e.spielerbereich.anzahl;
    e.felder_wuerfel = e.wuerfelbereich.anzahl;
    e.ergebnis = vergleichen(e.felder_spieler, e.felder_wuerfel);
}

} // namespace

Entscheidung wurf_entscheiden(int ged_Zahl, int q1, int q2, float faktor) {
    Entscheidung e;
    const int lo = std::min(q1, q2);
    const int hi = std::max(q1, q2);
    if (ged_Zahl == q1 || ged_Zahl == q2) {
        e.fall = Fall::getroffen;
        e.ergebnis = Ergebnis::verloren;
        e.ergebnistext = "Verloren"; // no exclamation mark: lost before any region was drawn
        return e;
    }
    if (ged_Zahl < lo || ged_Zahl > hi) {
        e.fall = Fall::aussen;
        regionen_entscheiden(e, ged_Zahl, lo, hi);
    } else {
        // Single precision on purpose: 1.9 * 10 rounds to exactly 19, a draw against 6 + 13.
        e.fall = Fall::zwischen;
        e.produkt = faktor * static_cast<float>(ged_Zahl);
        e.summe = q1 + q2;
        e.ergebnis = vergleichen(e.produkt, static_cast<float>(e.summe));
    }
    e.ergebnistext = text_von(e.ergebnis);
    return e;
}
