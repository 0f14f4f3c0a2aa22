// The statistics file: four counters as four lines of plain decimal text, each ended by
// CR LF. Reading is lenient and bounded; writing replaces the file atomically.
#pragma once

#include "spielstatistik.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

// The outcome of a file operation: empty `fehler` on success, else the reason.
struct Dateiergebnis {
    std::error_code fehler;
    explicit operator bool() const { return !fehler; }
};

struct Ladeergebnis {
    Spielstatistik statistik;
    Dateiergebnis ergebnis;
};

// The file's bytes for these counters.
std::string statistik_text(const Spielstatistik& statistik);

// Counters from file content. A missing line, or one that is not a whole number the
// counter type holds, gives 0.
Spielstatistik statistik_lesen(std::string_view inhalt);

// Reads the counters from `pfad`; creates the file with four zeros when it is missing.
// On failure the counters are all 0 and the result names the reason.
Ladeergebnis statistik_laden(const std::filesystem::path& pfad);

// Replaces the file at `pfad` with the counters: either the whole new content lands, or
// the old file stays as it was.
Dateiergebnis statistik_schreiben(const std::filesystem::path& pfad,
                                  const Spielstatistik& statistik);

// Removes the temporary files an interrupted `statistik_schreiben` can leave beside
// `pfad`: regular files named like it plus ".tmp-" and six letters or digits. Links and
// other entries stay.
void verwaiste_dateien_entfernen(const std::filesystem::path& pfad);
