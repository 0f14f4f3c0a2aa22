// The three special dice and the rule that turns two throws into the two dice numbers.
#pragma once

#include "zufallsquelle.h"

#include <array>
#include <cstdint>

class Spielansicht;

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

// Face values of one throw, die 1 to 3 at index 0 to 2; 0 means "no die drawn yet".
using Augen = std::array<std::int16_t, 3>;

// The two dice numbers of a roll, each 0..80 (wurf_zahl(1) at index 0).
using Wurfzahlen = std::array<std::int16_t, 2>;

// The dice number of one throw: die 1's face picks a block of nine, die 2's face a number in
// it. Die 3 never counts.
constexpr std::int16_t wurfzahl(std::int16_t auge1, std::int16_t auge2) {
    return static_cast<std::int16_t>(9 * auge1 - auge2);
}

// Throws all three dice once: one face position per die, in the order die 1, 2, 3.
Augen wuerfel_werfen(Zufallsquelle& quelle);

// Throws twice; `augen` keeps the second throw. Shows both numbers in txt_Wurf_1 and
// txt_Wurf_2.
Wurfzahlen zahlen_wuerfeln(Zufallsquelle& quelle, Spielansicht& ansicht, Augen& augen);
