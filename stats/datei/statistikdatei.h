// The one owner of the statistics file: its path, loading, saving, the clean-up of what an
// interrupted save left and the last error. The game and the windows go through it.
#pragma once

#include "dateizugriff.h"
#include "statistikbuch.h"

#include <filesystem>

class Statistikdatei final : public Statistikbuch {
  public:
    explicit Statistikdatei(std::filesystem::path pfad);

    // Removes the leftovers of an interrupted save, then reads the counters; the file is
    // created with four zeros when it is missing.
    std::error_code laden() override;

    void partie_zaehlen(Ergebnis ergebnis) override;
    const Spielstatistik& zaehler() const override { return zaehler_; }

    // gesamte_partien becomes the sum of the other three, as the statistics window shows it.
    void gesamt_angleichen();

    // "Löschen": every counter 0, and the file holds four zeros at once.
    std::error_code loeschen();

    // Writes the counters as they are now.
    std::error_code speichern();

    const std::filesystem::path& pfad() const { return pfad_; }
    // The error of the last load or save, empty after one that worked.
    const std::error_code& letzter_fehler() const { return letzter_fehler_; }

  private:
    std::error_code merken(std::error_code fehler);

    std::filesystem::path pfad_;
    Spielstatistik zaehler_;
    std::error_code letzter_fehler_;
};
