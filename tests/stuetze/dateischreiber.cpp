#include "dateischreiber.h"

#include "stats/datei/dateisperre.h"
#include "stats/datei/dateizugriff.h"

Dateiergebnis statistik_schreiben(const std::filesystem::path& pfad,
                                  const Spielstatistik& statistik,
                                  std::chrono::milliseconds frist) {
    const Dateisperre sperre(pfad, frist);
    if (sperre.fehler())
        return {sperre.fehler()};
    const Gelesen bisher = sperre.lesen();
    const bool bekannt = !bisher.fehler && bisher.vollstaendig;
    return {
        sperre.schreiben(statistik_text(statistik),
                         bekannt ? std::optional<std::string_view>(bisher.inhalt) : std::nullopt)};
}
