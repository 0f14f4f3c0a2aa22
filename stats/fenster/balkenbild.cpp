#include "balkenbild.h"

#include <QPainter>

#include <algorithm>

namespace {

const QColor bildfarbe(128, 255, 255);

// A bar's height as the share of all games, held to the chart's 0 … 1 even when counters
// read from the file are negative.
double anteil(Zaehler anzahl, Zaehler gesamt) {
    return std::clamp(static_cast<double>(anzahl) / static_cast<double>(gesamt), 0.0, 1.0);
}

// The chart's coordinates (x −0.8 … 3.5 left to right, y 1.1 … −0.1 top to bottom) mapped
// onto `flaeche` in logical pixels.
QTransform diagramm_nach_flaeche(const QRectF& flaeche) {
    constexpr double links = -0.8, rechts = 3.5, oben = 1.1, unten = -0.1;
    QTransform t;
    t.translate(flaeche.left(), flaeche.top());
    t.scale(flaeche.width() / (rechts - links), flaeche.height() / (unten - oben));
    t.translate(-links, -oben);
    return t;
}

// Draws the bars and scale marks in chart coordinates; `gesamt` must be positive.
void balken_malen(QPainter& maler, const QTransform& diagramm, const Spielstatistik& s,
                  Zaehler gesamt) {
    QPen linie(Qt::black, 1);
    linie.setCosmetic(true);
    maler.setPen(linie);
    maler.setTransform(diagramm);

    const auto balken = [&](double links, Zaehler anzahl, const QColor& fuellung) {
        maler.setBrush(fuellung);
        maler.drawRect(
            QRectF(QPointF(links, 0), QPointF(links + 1, anteil(anzahl, gesamt))).normalized());
    };
    const auto strecke = [&](double x1, double x2, double y) {
        maler.drawLine(QPointF(x1, y), QPointF(x2, y));
    };
    // Text stays upright: it is placed by its top left corner in the unflipped system.
    const auto beschriften = [&](const QString& text, QPointF oben_links) {
        const QPointF ort = diagramm.map(oben_links);
        maler.save();
        maler.resetTransform();
        maler.drawText(ort + QPointF(0, maler.fontMetrics().ascent()), text);
        maler.restore();
    };

    balken(0, s.gewonnene_partien, QColor(255, 0, 0));
    balken(1, s.verlorene_partien, QColor(0, 0, 255));
    maler.drawLine(QPointF(1, 0), QPointF(1, 1));
    balken(2, s.remis_partien, QColor(0, 0, 0));
    maler.drawLine(QPointF(2, 0), QPointF(2, 1));

    beschriften(QStringLiteral("1/4"), {-0.7, 0.3});
    strecke(0, 2, 0.25);
    beschriften(QStringLiteral("3/4"), {-0.7, 0.8});
    strecke(0, 2, 0.75);
    for (const double y : {1.0, 0.5})
        strecke(0.6, 1.4, y);
    for (const double y : {0.125, 0.375, 0.625, 0.875})
        strecke(0.8, 1.2, y);
    for (int sechzehntel = 1; sechzehntel < 16; sechzehntel += 2)
        strecke(0.9, 1.1, sechzehntel / 16.0);
    for (const double y : {1.0 / 3, 2.0 / 3}) {
        strecke(0, 0.5, y);
        strecke(1.5, 2, y);
    }
}

} // namespace

Balkenbild::Balkenbild(const Spielstatistik& statistik, QWidget* parent)
    : QFrame(parent), statistik_(statistik) {
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    QPalette farben = palette();
    farben.setColor(QPalette::Window, bildfarbe);
    setPalette(farben);
    setAutoFillBackground(true);
}

void Balkenbild::paintEvent(QPaintEvent* ereignis) {
    QFrame::paintEvent(ereignis);
    const Zaehler gesamt = gesamt_berechnen(statistik_);
    if (gesamt <= 0)
        return; // the background alone, as when no game was played
    QPainter maler(this);
    maler.setClipRect(contentsRect());
    balken_malen(maler, diagramm_nach_flaeche(contentsRect()), statistik_, gesamt);
}
