// The four ways the game turns numbers into text. The decimal separator (UTF-8) comes from
// the caller, which takes it from the locale; the statistics file never uses these.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// 7, -3, 80
std::string dezimaltext(std::int64_t zahl);

// Like dezimaltext, with one leading blank for a number that is not negative: " 7".
std::string vorzeichentext(std::int64_t zahl);

// Shortest text with at most seven significant digits, no trailing zeros and no separator
// for whole values: 19, 77.9.
std::string einfachtext(float zahl, std::string_view trennzeichen);

// "###.00": two decimals, rounded from the float's exact value with a half away from zero,
// no leading zero: 57.14, 100.00, .00, 3.13 for 3.125.
std::string prozenttext(float zahl, std::string_view trennzeichen);
