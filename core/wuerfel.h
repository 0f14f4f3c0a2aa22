// The three special dice and the rule that turns two throws into the two dice numbers.
#pragma once

#include "spielansicht.h"
#include "zufallsquelle.h"

#include <array>
#include <cstdint>

// Faces of die 1..3 at face positions 1..6 (stored from index 0).
inline constexpr std::array<std::array<std::uint8_t, 6>, 3> Wuerfelsatz{{
    {1, 2, 5, 6, 7, 9},
    {1, 3, 4, 5, 8, 9},
    {2, 3, 4, 6, 7, 8},
}};

// Face value of die d (1..3) at face position k (1..6).
constexpr std::int16_t augenzahl(int d, int k) {
    return Wuerfelsatz[static_cast<std::size_t>(d - 1)][static_cast<std::size_t>(k - 1)];
}

// The two dice numbers of a roll, each 0..80 (wurf_zahl(1) at index 0).
using Wurfzahlen = std::array<std::int16_t, 2>;

// Throws all three dice once: one face position per die, in the order die 1, 2, 3.
Augen wuerfel_werfen(Zufallsquelle& quelle);

// Throws twice; each throw gives 9 * face of die 1 - face of die 2. `augen` keeps the second
// throw. Shows both numbers in txt_Wurf_1 and txt_Wurf_2.
Wurfzahlen zahlen_wuerfeln(Zufallsquelle& quelle, Spielansicht& ansicht, Augen& augen);
