// The statistics file: four counters as four lines of plain decimal text, each ended by
// CR LF. Reading is lenient and bounded; writing replaces the file atomically where the
// folder allows a new file, and rewrites it in place where only the file is writable.
// The callers hold the file's lock (dateisperre.h) around every read and write.
#pragma once

#include "core/spielstatistik.h"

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

// The most bytes the game reads of the file.
inline constexpr std::size_t hoechstens_lesen = 64 * 1024;

// The file's bytes for these counters.
std::string statistik_text(const Spielstatistik& statistik);

// Counters from file content. A fraction counts as the nearest whole number (halves away
// from zero), a number beyond the counter type as its limit; a missing line, or one that
// is not a number, gives 0.
Spielstatistik statistik_lesen(std::string_view inhalt);

// True when `inhalt` is byte for byte what the game writes for the counters it holds.
bool wie_geschrieben(std::string_view inhalt);

// Reads the counters from `pfad`; creates the file with four zeros when it is missing.
// Only a regular file is opened: its type is checked through a link first, so a FIFO or a
// device is never opened. On failure the counters are all 0 and the result names the reason.
Ladeergebnis statistik_laden(const std::filesystem::path& pfad);

// Replaces the file at `pfad` with the counters. The new content goes to a temporary file
// beside it that takes the old file's permission bits, never without the owner's read and
// write (and the old owner and group where allowed),
// is flushed and renamed over it: either the whole new content lands or the old file stays.
// Where the folder refuses a new file but the file itself is writable, it is rewritten in
// place instead (never through a link), which a power cut can leave half written. A failed
// sync of the folder after the rename is no failure: the new content is in the file.
Dateiergebnis statistik_schreiben(const std::filesystem::path& pfad,
                                  const Spielstatistik& statistik);

// Removes the temporary files an interrupted `statistik_schreiben` can leave beside
// `pfad`: regular files with its temporary name, owned by this user and no larger than
// four lines can be. Anything else stays. Call it only under the file's lock, so that no
// other copy's save in progress is taken for a leftover.
void verwaiste_dateien_entfernen(const std::filesystem::path& pfad);
