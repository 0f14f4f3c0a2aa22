// The two counter sets the saver program alternates between; their texts differ in
// length, so a file cut off or mixed from both matches neither.
#pragma once

#include "core/spielstatistik.h"

#include <limits>

inline constexpr Spielstatistik speicherstand_a{3, 1, 0, 4};
inline constexpr Spielstatistik speicherstand_b{std::numeric_limits<Zaehler>::max(), 1234567, 89,
                                                std::numeric_limits<Zaehler>::max()};
