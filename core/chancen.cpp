/*
 * Counts every field's outcomes by running the roll's own decision over all 36 × 36 pairs of
 * throws, then picks the best field by those counts.
 */
#include "chancen.h"

#include "brett.h"
#include "entscheidung.h"
#include "wuerfel.h"

#include <array>

namespace {

// The dice number of each of the 36 face pairs of one throw.
std::array<int, 36> wurfzahlen() {
    std::array<int, 36> zahlen{};
    std::size_t i = 0;
    for (int k1 = 1; k1 <= 6; ++k1)
        for (int k2 = 1; k2 <= 6; ++k2)
            zahlen[i++] = wurfzahl(augenzahl(1, k1), augenzahl(2, k2));
    return zahlen;
}

} // namespace

Chancen chancen(int feld, float faktor) {
    // Built once, on the first call, and shared by every later call.
    static const std::array<int, 36> zahlen = wurfzahlen();
    Chancen c;
    for (const int q1 : zahlen)
        for (const int q2 : zahlen) {
            switch (wurf_entscheiden(feld, q1, q2, faktor).ergebnis) {
            case Ergebnis::gewonnen:
                ++c.gewonnen;
                break;
            case Ergebnis::remis:
                ++c.remis;
                break;
            case Ergebnis::verloren:
                ++c.verloren;
                break;
            }
        }
    return c;
}

int bestes_feld(float faktor) {
    int bestes = 0;
    // Starting below any possible value, so field 0 is taken even if it never wins or draws.
    int bester_wert = -1;
    for (int feld = 0; feld < anzahl_felder; ++feld) {
        const Chancen c = chancen(feld, faktor);
        const int wert = 2 * c.gewonnen + c.remis; // twice the chance, a draw counting half
        // Strictly greater, so of fields with equal value the lowest number stays.
        if (wert > bester_wert) {
            bestes = feld;
            bester_wert = wert;
        }
    }
    return bestes;
}
