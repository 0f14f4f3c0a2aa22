#include "dateischreiber.h"

#include "stats/datei/dateivorgang.h"
#include "stats/datei/statistikformat.h"

Dateiergebnis statistik_schreiben(const std::filesystem::path& pfad,
                                  const Spielstatistik& statistik,
                                  std::chrono::milliseconds frist) {
    Dateivorgang datei(pfad, {frist, true, false, {}});
    if (datei.gesperrt()) {
        datei.lesen(); // the bytes to write back should a rewrite in place fail half way
        datei.festschreiben(statistik_text(statistik));
    }
    return {datei.ergebnis().fehler};
}
