// Scripted dice: the values the game draws, queued by the test, and the values that throw
// given face positions or dice numbers.
#pragma once

#include "core/wuerfel.h"
#include "core/zufallsquelle.h"

#include <deque>
#include <utility>

class SkriptZufallsquelle final : public Zufallsquelle {
  public:
    void neu_saeen() override { ++saaten; }
    // The next queued value; 0 once the queue is empty.
    float naechster_wert() override {
        if (werte.empty())
            return 0.0f;
        const float r = werte.front();
        werte.pop_front();
        return r;
    }

    // The three values that throw face positions k1, k2, k3 (each 1..6).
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

    // The face positions of dice 1 and 2 that throw `zahl`; {0, 0} when no throw does.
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
