// What the start-up benchmarks share: runs taken in pairs, program and reference, and each
// figure as the median of the per-pair ratios with a distribution-free confidence interval.
#pragma once

#include "messung.h"

#include <cmath>
#include <string>
#include <vector>

namespace bench {

// The median of `werte` and the order statistics around it that hold the true median with
// at least 95 % probability, whatever the distribution (binomial with p = 1/2). With fewer
// than 6 values no such interval exists; smallest and largest stand in.
inline Spanne median_mit_intervall(std::vector<double> werte) {
    Spanne s = auswerten(werte);
    std::sort(werte.begin(), werte.end());
    const int n = static_cast<int>(werte.size());
    // The largest k with P(X < k) <= 2.5 % for X ~ B(n, 1/2); the interval is the k-th
    // smallest to the k-th largest value.
    double wahrscheinlichkeit = std::pow(0.5, n), summe = 0;
    int k = 0;
    for (int i = 0; i < n; ++i) {
        if (summe + wahrscheinlichkeit > 0.025)
            break;
        summe += wahrscheinlichkeit;
        k = i + 1;
        wahrscheinlichkeit = wahrscheinlichkeit * (n - i) / (i + 1);
    }
    if (k >= 1) {
        s.kleinste = werte[static_cast<std::size_t>(k - 1)];
        s.groesste = werte[static_cast<std::size_t>(n - k)];
    }
    return s;
}

// One figure over all pairs: the program's, the reference's and their ratio per pair.
struct Reihe {
    std::vector<double> dorvak, minimal, verhaeltnis;
    void dazu(double d, double m) {
        dorvak.push_back(d);
        minimal.push_back(m);
        verhaeltnis.push_back(d / m);
    }
};

// The table row of a figure: each column's median with its interval.
inline void paarzeile(const std::string& messung, const Reihe& reihe, int stellen,
                      const char* einheit, const std::string& bezug_zusatz, const char* ziel) {
    const auto text = [&](const std::vector<double>& werte, int s, const char* e) {
        return mit_spanne(median_mit_intervall(werte), s, e);
    };
    zeile(messung, text(reihe.dorvak, stellen, einheit),
          text(reihe.minimal, stellen, einheit) + bezug_zusatz, text(reihe.verhaeltnis, 3, ""),
          ziel, static_cast<int>(reihe.dorvak.size()));
}

} // namespace bench
