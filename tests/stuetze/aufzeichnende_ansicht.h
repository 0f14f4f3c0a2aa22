// Test doubles for the game core: a game view that records what the player would see,
// scripted dice and a clock that only moves when the view waits.
#pragma once

#include "core/spielansicht.h"
#include "core/uhr.h"
#include "core/wuerfel.h"
#include "core/zufallsquelle.h"
#include "stats/datei/statistikbuch.h"

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

class FalscheUhr final : public Uhr {
public:
    std::chrono::nanoseconds jetzt() override { return zeit; }
    std::chrono::nanoseconds zeit{std::chrono::hours{23}}; // any start will do
};

class SkriptZufallsquelle final : public Zufallsquelle {
public:
    void neu_saeen() override { ++saaten; }
    float naechster_wert() override {
        if (werte.empty())
            return 0.0f;
        const float r = werte.front();
        werte.pop_front();
        return r;
    }

    // The three values that throw face positions k1, k2, k3.
    void wurf(int k1, int k2, int k3 = 1) {
        for (int k : {k1, k2, k3})
            werte.push_back((static_cast<float>(k) - 0.5f) / 6.0f);
    }

    // The six values that make a roll with these two dice numbers.
    void zahlen(int q1, int q2) {
        for (int q : {q1, q2}) {
            const auto [k1, k2] = positionen_fuer(q);
            wurf(k1, k2);
        }
    }

    static std::pair<int, int> positionen_fuer(int zahl) {
        for (int k1 = 1; k1 <= 6; ++k1)
            for (int k2 = 1; k2 <= 6; ++k2)
                if (9 * augenzahl(1, k1) - augenzahl(2, k2) == zahl)
                    return {k1, k2};
        return {0, 0};
    }

    std::deque<float> werte;
    int saaten = 0;
};

class AufzeichnendeAnsicht final : public Spielansicht {
public:
    explicit AufzeichnendeAnsicht(FalscheUhr& uhr) : uhr_(uhr) {}

    void feld_faerben(int i, Farbe farbe) override {
        if (farbe == farbe_gelb && felder.at(static_cast<std::size_t>(i)) != farbe_gelb)
            blinkfolge.push_back(i);
        felder.at(static_cast<std::size_t>(i)) = farbe;
        faerbungen.push_back({uhr_.zeit, i, farbe});
    }
    void anzeige_setzen(Anzeige element, std::string_view text) override {
        texte[element] = std::string(text);
    }
    bool ereignisse_abarbeiten(std::chrono::nanoseconds hoechstens) override {
        ++abarbeitungen;
        if (hoechstens.count() > 0)
            uhr_.zeit += hoechstens;
        if (bei_ereignissen)
            bei_ereignissen();
        return !programm_endet;
    }
    void wuerfel_anzeigen(const Augen& alt, const Augen& neu) override {
        wuerfel.push_back({alt, neu});
    }
    void statistik_zeigen() override { ++statistik_gezeigt; }

    std::string text(Anzeige element) const {
        const auto it = texte.find(element);
        return it == texte.end() ? std::string{} : it->second;
    }

    std::array<Farbe, 81> felder{};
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
    FalscheUhr& uhr_;
};

// Counts in memory what the game tells the statistics file.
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
    const Spielstatistik& zaehler() const override { return zaehler_; }

    Spielstatistik beim_laden;  // what laden() finds
    std::error_code ladefehler; // and what it reports
    int geladen = 0;
    std::vector<Ergebnis> partien; // every game counted, in order

  private:
    Spielstatistik zaehler_;
};
