// The statistics file's format: four counters as four lines of plain decimal text, each
// ended by CR LF, and the lenient reading of what a player's editor may make of them. Pure
// functions on bytes; what the bytes lie in is the file transaction's business.
#pragma once

#include "core/spielstatistik.h"

#include <array>
#include <string>
#include <string_view>

// Four lines of a sign, 19 digits and CR LF: no counters' text is longer.
inline constexpr std::size_t groesster_text = 4 * (1 + 19 + 2);

// The file's bytes for these counters.
std::string statistik_text(const Spielstatistik& statistik);

// What file content holds, read once.
struct Dateiinhalt {
    // A fraction counts as the nearest whole number (halves away from zero), a number beyond
    // the counter type as its limit; a missing line, or one that is not a number, gives 0.
    Spielstatistik zaehler;
    // Each counter's line held exactly one whole number of the counter type.
    std::array<bool, 4> genau{};
    // Every number the content holds was found exactly, and nothing else: four lines in the
    // game's own form or as a player's editor saves them (lines ending in LF, the last one
    // maybe without, a byte-order mark, blanks around a number, leading zeros, an empty or
    // blank last line). Empty content holds nothing to lose.
    bool verlustfrei = true;
};

Dateiinhalt statistik_lesen(std::string_view inhalt);
