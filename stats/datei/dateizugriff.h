// The statistics file's format, four counters as four lines of plain decimal text each ended
// by CR LF, read leniently and bounded; and what lies beside the file while a save runs.
#pragma once

#include "core/spielstatistik.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

// The most bytes the game reads of the file.
inline constexpr std::size_t hoechstens_lesen = 64 * 1024;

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

// The mkostemp() pattern of a save's new file beside `datei`: hidden, and with a marker no
// player's own copy of the file carries by accident.
std::string temporaeres_muster(const std::filesystem::path& datei);

// Removes the new files an interrupted save can leave beside `datei` (the file itself, not a
// link to it): regular files with such a name, owned by this user and no larger than four
// lines can be. Anything else stays. Call it only under the file's lock, so that no other
// copy's save in progress is taken for a leftover.
void verwaiste_dateien_entfernen(const std::filesystem::path& datei);
