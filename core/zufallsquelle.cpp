#include "zufallsquelle.h"

#include <chrono>

void UhrzeitZufallsquelle::neu_saeen() {
    const auto jetzt = std::chrono::system_clock::now().time_since_epoch();
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(jetzt).count();
    std::seed_seq saat{static_cast<unsigned>(ns), static_cast<unsigned>(ns >> 32)};
    generator_.seed(saat);
}

float UhrzeitZufallsquelle::naechster_wert() {
    // The top 24 bits fill a float's mantissa exactly, so the value stays below 1.
    return static_cast<float>(generator_() >> 8) * 0x1p-24f;
}
