// A 24-bit colour as the game names it, and the colours the game core uses.
#pragma once

#include <cstdint>

struct Farbe {
    std::uint8_t rot = 0;
    std::uint8_t gruen = 0;
    std::uint8_t blau = 0;

    friend constexpr bool operator==(Farbe, Farbe) = default;
};

constexpr Farbe rgb(std::uint8_t rot, std::uint8_t gruen, std::uint8_t blau) {
    return {rot, gruen, blau};
}

inline constexpr Farbe farbe_neutral = rgb(100, 255, 255);
inline constexpr Farbe farbe_rot = rgb(255, 0, 0);
inline constexpr Farbe farbe_gruen = rgb(5, 150, 5);
inline constexpr Farbe farbe_gelb = rgb(255, 255, 0);
