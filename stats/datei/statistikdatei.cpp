#include "statistikdatei.h"

#include <utility>

Statistikdatei::Statistikdatei(std::filesystem::path pfad) : pfad_(std::move(pfad)) {}

std::error_code Statistikdatei::laden() {
    verwaiste_dateien_entfernen(pfad_);
    auto [statistik, ergebnis] = statistik_laden(pfad_);
    zaehler_ = statistik;
    return merken(ergebnis.fehler);
}

void Statistikdatei::partie_zaehlen(Ergebnis ergebnis) {
    zaehler_erhoehen(zaehler_fuer(zaehler_, ergebnis));
}

void Statistikdatei::gesamt_angleichen() {
    zaehler_.gesamte_partien = gesamt_berechnen(zaehler_);
}

std::error_code Statistikdatei::loeschen() {
    zaehler_ = Spielstatistik{};
    return speichern();
}

std::error_code Statistikdatei::speichern() {
    return merken(statistik_schreiben(pfad_, zaehler_).fehler);
}

std::error_code Statistikdatei::merken(std::error_code fehler) {
    letzter_fehler_ = fehler;
    return fehler;
}
