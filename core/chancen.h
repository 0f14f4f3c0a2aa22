// The exact odds of every field: a roll is decided by the chosen number, the factor and two
// dice numbers, each made from die 1 and die 2 of one throw. The 36 pairs of faces of one
// throw are equally likely, so the 1,296 outcomes of two throws are too, and each field's
// chances are counts out of 1,296, found with the roll's own decision.
#pragma once

inline constexpr int ausgaenge = 36 * 36;

struct Chancen {
    int gewonnen = 0;
    int remis = 0;
    int verloren = 0;

    friend constexpr bool operator==(const Chancen&, const Chancen&) = default;
};

// Of the 1,296 outcomes, how many win, draw and lose with the player's number `feld` (0..80).
Chancen chancen(int feld, float faktor);

// The field with the highest chance to win, a draw counting half as in the success rate;
// of equal ones the lowest number.
int bestes_feld(float faktor);
