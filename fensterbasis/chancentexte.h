// The odds in words and numbers of the user's locale, as the board's tooltips and the
// command line's table show them.
#pragma once

#include <QLocale>
#include <QString>

// A count of the 1,296 outcomes in percent, two decimals: "59,95" for 777 in German.
QString prozent_der_ausgaenge(int anzahl, const QLocale& sprache);

// The factor of menu entry k (1..11) with one decimal: "1,9".
QString faktortext(int eintrag, const QLocale& sprache);
