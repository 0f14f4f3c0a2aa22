// What must hold after every step of a game, whatever was played; the core's tests and the
// soak on the real windows check the same rules. Each check returns the first broken rule
// in words, or an empty string when all hold.
#pragma once

#include "core/brett.h"
#include "core/farbe.h"
#include "core/spielstatistik.h"
#include "core/spielzustand.h"

#include <array>
#include <string>

// A field is never both sides': the player's fields lie outside the range between the two
// dice numbers and the dice' fields inside it, so the two regions cannot meet.
std::string besitz_verletzt(const Spielzustand& zustand);

// Every field a side holds shows that side's colour, so the board shows no field as the
// other side's. `gezeigt` is the colour each field shows.
std::string farben_verletzt(const Spielzustand& zustand,
                            const std::array<Farbe, anzahl_felder>& gezeigt);

// The three counters from one look to the next, with `fertige_wuerfe` rolls finished in
// between: none shrinks, each finished roll grows at most one of them, by one, and a roll
// that did not finish grows none. A finished roll grows one unless a counter stands at the
// end of its type; which counter the roll meant, the counters alone cannot tell.
std::string zaehler_verletzt(const Spielstatistik& vorher, const Spielstatistik& nachher,
                             long fertige_wuerfe);

// The total shown beside the three counts is their sum, held to the counter type's range.
std::string summe_verletzt(const Spielstatistik& gezeigt);
