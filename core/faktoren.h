// The eleven factors of the menu "Optionen": entry k (1..11) is 0.9 + k / 10, from 1.0 to 2.0.
#pragma once

inline constexpr int anzahl_faktoren = 11;
inline constexpr int faktor_anfang = 10; // "Faktor &10 = 1.9", checked at every start

// The factor of entry k in single precision. One division of two whole numbers rounds once,
// so entry 10 gives exactly the float 1.9f.
constexpr float faktor_von(int k) {
    return static_cast<float>(9 + k) / 10.0f;
}
