// The game's colours as Qt colours.
#pragma once

#include "core/farbe.h"

#include <QColor>

inline QColor qfarbe(Farbe farbe) {
    return {farbe.rot, farbe.gruen, farbe.blau};
}
