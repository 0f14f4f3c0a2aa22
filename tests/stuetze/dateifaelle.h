// The statistics files the game may meet, hostile ones above all, in one table: the store
// test loads every case, the process test starts the real program on those where a real
// start shows more, and the fuzz corpus is made from the cases that are plain bytes.
#pragma once

#include "tests/stuetze/dateieintrag.h"

#include "core/spielstatistik.h"
#include "stats/datei/dateivorgang.h"
#include "stats/datei/statistikformat.h"

#include <string>
#include <system_error>
#include <vector>

struct Dateifall {
    std::string name;       // the row's name
    Eintrag eintrag;        // what stands in the file's place
    Spielstatistik zaehler; // the counters a load gives: all 0 when it fails
    std::errc fehler{};     // the load's error; none when it reads the file
    // A start keeps the original as Dorvak_.dat.alt before it writes a clean file: a file
    // whose reading loses something (a word, a fraction, a number beyond the counter type,
    // a missing or extra line, bytes that are not text), or one that cannot be read, unless
    // it is a directory. Any other file stays as it is, and nothing is said.
    bool aufbewahrt = false;
    // The process test starts the program on it too, because a real start shows more than
    // the store: the warning after the window is visible, bounded time and memory, counting
    // and saving at the ends of the counter type, or a failed save.
    bool im_prozess = false;
};

// Every case, in a fixed order.
const std::vector<Dateifall>& dateifaelle();

// A case that is nothing but bytes in a regular file, as a fuzz input is.
inline bool nur_bytes(const Dateifall& fall) {
    return fall.eintrag.art == Eintrag::Art::datei;
}
