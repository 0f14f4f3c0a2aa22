#include "chancentexte.h"

#include "core/chancen.h"
#include "core/faktoren.h"

// No count of 1,296 lies exactly halfway between two hundredths of a percent, so any
// rounding gives the same two decimals.
QString prozent_der_ausgaenge(int anzahl, const QLocale& sprache) {
    return sprache.toString(100.0 * anzahl / ausgaenge, 'f', 2);
}

QString faktortext(int eintrag, const QLocale& sprache) {
    return sprache.toString(static_cast<double>(faktor_von(eintrag)), 'f', 1);
}
