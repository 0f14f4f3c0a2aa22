// Window geometry is given in twips; Qt lays widgets out in logical pixels, which it scales
// for high-DPI screens itself. This is the one place where the two meet.
#pragma once

#include <QFont>
#include <QFontDatabase>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QStringList>

inline constexpr double twips_je_pixel = 15.0;

constexpr double px(double twips) {
    return twips / twips_je_pixel;
}

inline QPointF px(double x, double y) {
    return {px(x), px(y)};
}

inline QRectF px_rechteck(double links, double oben, double breite, double hoehe) {
    return {px(links), px(oben), px(breite), px(hoehe)};
}

// Widget geometry: fractions are kept until here, then rounded once.
inline QRect px_geometrie(double links, double oben, double breite, double hoehe) {
    return px_rechteck(links, oben, breite, hoehe).toRect();
}

inline QSize px_groesse(double breite, double hoehe) {
    return px_rechteck(0, 0, breite, hoehe).toRect().size();
}

// "MS Sans Serif" where it is installed, else the system's face. Whether it is installed is
// asked once: the list of all families is long. Only the answer is kept, no font, so nothing
// of Qt outlives the application. No style hint: with one the system's face would differ
// from the application's font and Qt would ask fontconfig for a second list of fallback faces
// before the first paint.
inline QFont fensterschrift(double punkte, bool fett = false) {
    static const bool ms_sans_serif_da =
        QFontDatabase::families().contains(QFont(QStringLiteral("MS Sans Serif")).family());
    QFont schrift = ms_sans_serif_da ? QFont(QStringLiteral("MS Sans Serif"))
                                     : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    schrift.setPointSizeF(punkte);
    schrift.setBold(fett);
    return schrift;
}
