// A game view that records what the player would see: the last colour of each field, every
// colouring with its time, the order in which fields flashed, the texts, the dice shown and
// how often the statistics window was shown.
#pragma once

#include "tests/stuetze/uhren.h"

#include "core/brett.h"
#include "core/spielansicht.h"

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class AufzeichnendeAnsicht final : public Spielansicht {
  public:
    // Waiting moves `uhr` on by the time asked for, so flashes take no real time.
    explicit AufzeichnendeAnsicht(WarteUhr& uhr) : uhr_(uhr) {}

    void feld_faerben(int i, Farbe farbe) override;
    void anzeige_setzen(Anzeige element, std::string_view text) override;
    bool ereignisse_abarbeiten(std::chrono::nanoseconds hoechstens) override;
    void wuerfel_anzeigen(const Augen& alt, const Augen& neu) override;
    void statistik_zeigen() override { ++statistik_gezeigt; }

    // The element's text; empty when it was never set.
    std::string text(Anzeige element) const;

    std::array<Farbe, anzahl_felder> felder{};
    std::map<Anzeige, std::string> texte;
    struct Faerbung {
        std::chrono::nanoseconds zeit;
        int feld;
        Farbe farbe;
    };
    std::vector<Faerbung> faerbungen;
    std::vector<int> blinkfolge; // fields in the order they turned yellow
    std::vector<std::pair<Augen, Augen>> wuerfel;
    int statistik_gezeigt = 0;
    int abarbeitungen = 0;
    std::function<void()> bei_ereignissen; // runs as a window event would, mid-roll
    bool programm_endet = false;           // the next wait tells the roll to stop

  private:
    WarteUhr& uhr_;
};
