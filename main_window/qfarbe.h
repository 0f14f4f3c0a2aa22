// The game's colours as Qt colours, and the back colour of the main window.
#pragma once

#include "core/farbe.h"

#include <QColor>

inline QColor qfarbe(Farbe farbe) {
    return {farbe.rot, farbe.gruen, farbe.blau};
}

inline constexpr Farbe fensterfarbe = rgb(0, 192, 0);
