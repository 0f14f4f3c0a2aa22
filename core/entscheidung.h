// What a roll decides, apart from its animation: from the chosen number, the two dice
// numbers and the factor alone, without view, clock or file. The roll animates it; the odds
// of a field are counted from it.
#pragma once

#include "brett.h"
#include "spielstatistik.h"

#include <array>
#include <string_view>

enum class Fall {
    getroffen, // the chosen number equals a dice number: lost at once
    aussen,    // below or above both: the regions decide
    zwischen,  // between the two: the product with the factor against the sum
};

// Fields claimed one after another: `anzahl` fields from `von` in steps of `schritt` (±1).
struct Bereich {
    int von = 0;
    int schritt = 1;
    int anzahl = 0;

    constexpr int feld(int n) const { return von + n * schritt; }
};

struct Entscheidung {
    Fall fall = Fall::getroffen;
    Ergebnis ergebnis = Ergebnis::verloren;
    std::string_view ergebnistext; // lbl_gew once the roll is over

    // Only in `aussen`: the player's region from the chosen number towards the nearer dice
    // number (without it), then the dice region from one dice number to the other; the
    // owners once both are claimed, and their counts S and W.
    Bereich spielerbereich;
    Bereich wuerfelbereich;
    std::array<Besitzer, anzahl_felder> spielfeld{};
    int felder_spieler = 0;
    int felder_wuerfel = 0;

    // Only in `zwischen`: the factor times the chosen number in single precision, and the sum
    // of the dice numbers.
    float produkt = 0;
    int summe = 0;
};

// ged_Zahl and the dice numbers q1, q2 in 0..80.
Entscheidung wurf_entscheiden(int ged_Zahl, int q1, int q2, float faktor);
