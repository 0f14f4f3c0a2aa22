/*
 * Draws the emblem and the dice faces in twips on a painter that twips_einstellen has scaled.
 * Cosmetic pens keep every line one device pixel wide. Each face's pips come from a table of grid
 * points looked up by the face value, and wuerfel_alle_zeichnen draws the three dice from
 * wuerfelplaetze. save and restore keep the pen and brush changes inside each drawing.
 */
#include "zeichnungen.h"

#include "fensterbasis/qfarbe.h"
#include "fensterbasis/twips.h"

#include <QLineF>
#include <QPainter>
#include <QRectF>

#include <cmath>
#include <numbers>
#include <span>

namespace {

// Lines one device pixel wide, at every device pixel ratio and whatever the twips scale,
// like the lines of the statistics chart.
QPen stift(Farbe farbe) {
    QPen stift(qfarbe(farbe), 1);
    stift.setCosmetic(true);
    return stift;
}

// drawArc counts in sixteenths of a degree, counter-clockwise on the screen.
int sechzehntel_grad(float bogenmass) {
    // Radians to degrees, times 16, rounded: pi/2 gives 1440.
    return static_cast<int>(std::lround(bogenmass * 180.0f / std::numbers::pi_v<float> * 16.0f));
}

struct Auge {
    int a;
    int b;
};

// Pip centres of faces 1 to 9, in grid units of 15 twips from the drawing origin.
constexpr Auge augen_1[] = {{25, 25}};
constexpr Auge augen_2[] = {{20, 20}, {30, 30}};
constexpr Auge augen_3[] = {{20, 28}, {25, 20}, {30, 28}};
constexpr Auge augen_4[] = {{25, 17}, {17, 25}, {25, 33}, {33, 25}};
constexpr Auge augen_5[] = {{25, 17}, {17, 25}, {25, 25}, {33, 25}, {25, 33}};
constexpr Auge augen_6[] = {{17, 21}, {25, 17}, {33, 21}, {17, 29}, {25, 33}, {33, 29}};
constexpr Auge augen_7[] = {{17, 21}, {25, 17}, {33, 21}, {17, 29}, {25, 25}, {33, 29}, {25, 33}};
constexpr Auge augen_8[] = {{17, 17}, {25, 17}, {33, 17}, {17, 25},
                            {33, 25}, {17, 33}, {25, 33}, {33, 33}};
constexpr Auge augen_9[] = {{17, 17}, {25, 17}, {33, 17}, {17, 25}, {25, 25},
                            {33, 25}, {17, 33}, {25, 33}, {33, 33}};

// Index is face value minus one; each span's length is that face's pip count.
constexpr std::array<std::span<const Auge>, 9> augenbilder{
    augen_1, augen_2, augen_3, augen_4, augen_5, augen_6, augen_7, augen_8, augen_9};

// Pips lie at grid 17 to 33, so at 255 to 495 twips. With radius 30 they span 225 to 525, and the
// frame from 195 to 555 leaves 30 twips around them.
constexpr float augenradius = 30;
constexpr float rahmen_abstand = 195;
constexpr float rahmen_seite = 360;

} // namespace

void twips_einstellen(QPainter& maler) {
    maler.scale(1.0 / twips_je_pixel, 1.0 / twips_je_pixel);
    maler.setRenderHint(QPainter::Antialiasing, false);
}

void emblem_zeichnen(QPainter& maler, float x, float y, float r, Farbe farbe) {
    // Single precision throughout, so the points land where the design puts them.
    const float cx = std::floor(x);
    const float cy = std::floor(y);
    // The triangle's corners lie at (cx ± m, cy + r) and (cx, cy − 2r), an equilateral triangle
    // whose inner circle is the drawn one. For the main window's call (600, 1300, 200), m ≈ 346.4
    // and the apex is (600, 900).
    const float m = r * std::sqrt(3.0f);

    maler.save();
    maler.setPen(stift(farbe));
    maler.setBrush(Qt::NoBrush);
    maler.drawEllipse(QPointF(cx, cy), r, r);

    const QPointF links_unten(cx - m, cy + r);
    maler.drawLine(QLineF(links_unten, QPointF(cx + m, cy + r)));
    maler.drawLine(QLineF(links_unten, QPointF(cx, cy - 2 * r)));

    // The arrow's shaft runs up and right from a point inside the circle's upper right, and its
    // two head strokes start at the shaft's tip.
    const float w = cx + r / 2;
    const float a = cy - m / 2;
    const float b = w + r / 4;
    const float c = a - m / 4;
    maler.drawLine(QLineF(w, a, b, c));
    maler.drawLine(QLineF(b, c, b - m / 4, c + r / 8));
    maler.drawLine(QLineF(b, c, b + m / 50, c + r / 2.5f));

    // From 5.6 rad counter-clockwise through 0 to 1.58 rad.
    const float anfang = 5.6f;
    const float ende = 1.58f + 2 * std::numbers::pi_v<float>;
    // Circle of radius m centred on the triangle's bottom-left corner.
    const QRectF bogenkreis(links_unten.x() - m, links_unten.y() - m, 2 * m, 2 * m);
    // Start 5.6 rad gives 5134 sixteenths. The span is 1.58 + 2π − 5.6 ≈ 2.263 rad, about 129.7°,
    // which gives 2075.
    maler.drawArc(bogenkreis, sechzehntel_grad(anfang), sechzehntel_grad(ende - anfang));
    maler.restore();
}

void wuerfel_zeichnen(QPainter& maler, int augenzahl, float x, float y, Farbe farbe) {
    // Returns before save, so the painter is left as it was.
    if (augenzahl < 1 || augenzahl > 9)
        return;
    // Die 1's anchor (40, 6500) puts the grid origin at (1040, 6700), so its frame spans 1235 to
    // 1595 across and 6895 to 7255 down.
    const float ux = x + 1000;
    const float uy = y + 200;

    maler.save();
    maler.setPen(stift(farbe));
    maler.setBrush(qfarbe(farbe));
    for (const Auge& auge : augenbilder[static_cast<std::size_t>(augenzahl - 1)])
        maler.drawEllipse(QPointF(ux + 15.0f * auge.a, uy + 15.0f * auge.b), augenradius,
                          augenradius);

    maler.setBrush(Qt::NoBrush);
    maler.drawRect(QRectF(ux + rahmen_abstand, uy + rahmen_abstand, rahmen_seite, rahmen_seite));
    maler.restore();
}

void wuerfel_alle_zeichnen(QPainter& maler, const Augen& augen) {
    for (std::size_t d = 0; d < wuerfelplaetze.size(); ++d) {
        const auto& [anker, farbe] = wuerfelplaetze[d];
        wuerfel_zeichnen(maler, augen[d], anker.x(), anker.y(), farbe);
    }
}
