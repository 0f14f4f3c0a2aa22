/*
 * Turns values from the dice source into faces, and faces into the two dice numbers: each throw
 * takes one value per die, and only dice 1 and 2 of each throw make its number.
 */
#include "wuerfel.h"

#include "spielansicht.h"
#include "zahltexte.h"

#include <cmath>

Augen wuerfel_werfen(Zufallsquelle& quelle) {
    Augen augen{};
    for (int d = 1; d <= 3; ++d) {
        // In single precision, 6 * r + 1 stays below 7 for every r below 1.
        const float r = quelle.naechster_wert();
        // For example r = 0.5 gives 6 * 0.5 + 1 = 4, so face position 4.
        const int k = static_cast<int>(std::floor(6.0f * r + 1.0f));
        augen[static_cast<std::size_t>(d - 1)] = augenzahl(d, k);
    }
    return augen;
}

Wurfzahlen zahlen_wuerfeln(Zufallsquelle& quelle, Spielansicht& ansicht, Augen& augen) {
    Wurfzahlen zahlen{};
    for (auto& zahl : zahlen) {
        augen = wuerfel_werfen(quelle);
        zahl = wurfzahl(augen[0], augen[1]);
    }
    ansicht.anzeige_setzen(Anzeige::txt_Wurf_1, dezimaltext(zahlen[0]));
    ansicht.anzeige_setzen(Anzeige::txt_Wurf_2, dezimaltext(zahlen[1]));
    return zahlen;
}
