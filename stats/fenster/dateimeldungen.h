// What the windows tell the player when the statistics file fails them, in German, naming
// the file and the folder it lies in.
#pragma once

#include "stats/datei/statistikdatei.h"

#include <QString>

#include <filesystem>
#include <system_error>

// The warning after the start, when ladebericht.etwas_zu_sagen().
QString ladefehler_text(const std::filesystem::path& datei, const Ladebericht& bericht);
// Why a save failed; `schritt` tells a file that could not be read from one that could not
// be written.
QString speicherfehler_text(const std::filesystem::path& datei, const std::error_code& fehler,
                            Schritt schritt = Schritt::schreiben);
