// A statistics book that counts in memory what the game tells it and keeps every game.
#pragma once

#include "core/statistikbuch.h"

#include <system_error>
#include <vector>

class AufzeichnendesBuch final : public Statistikbuch {
  public:
    std::error_code laden() override {
        ++geladen;
        zaehler_ = beim_laden;
        return ladefehler;
    }
    void partie_zaehlen(Ergebnis ergebnis) override {
        zaehler_erhoehen(zaehler_fuer(zaehler_, ergebnis));
        partien.push_back(ergebnis);
    }
    Spielstatistik zaehler() const override { return zaehler_; }

    Spielstatistik beim_laden;  // what laden() finds
    std::error_code ladefehler; // and what it reports
    int geladen = 0;
    std::vector<Ergebnis> partien; // every game counted, in order

  private:
    Spielstatistik zaehler_;
};
