// The board: 81 fields, numbered 0 to 80 from the top left, and who owns a field in a roll.
#pragma once

#include <cstdint>

inline constexpr int anzahl_felder = 81;

enum class Besitzer : std::uint8_t { frei = 0, spieler = 1, wuerfel = 2 };
