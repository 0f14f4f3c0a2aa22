#include "zeichenflaeche.h"

#include "qfarbe.h"
#include "zeichnungen.h"

#include <QPainter>

namespace {

void emblem_auftragen(QImage& bild) {
    QPainter maler(&bild);
    twips_einstellen(maler);
    emblem_zeichnen(maler, 600, 1300, 200, emblemfarbe);
}

} // namespace

Zeichenflaeche::Zeichenflaeche(QWidget* eltern) : QWidget(eltern) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Zeichenflaeche::wuerfel_anzeigen(const Augen& alt, const Augen& neu) {
    // Before the first paint there is no image yet; it will be built with `neu`.
    if (!bild_.isNull()) {
        QPainter maler(&bild_);
        twips_einstellen(maler);
        wuerfel_umzeichnen(maler, alt, neu);
    }
    augen_ = neu;
    update();
}

void Zeichenflaeche::paintEvent(QPaintEvent*) {
    // Qt reports no change of the pixel ratio, so it is checked whenever the area paints.
    const qreal verhaeltnis = devicePixelRatioF();
    if (bild_.isNull() || bild_.devicePixelRatio() != verhaeltnis ||
        bild_.size() != size() * verhaeltnis)
        bild_neu_anlegen(verhaeltnis);
    if (!emblem_gezeichnet_) {
        emblem_gezeichnet_ = true;
        emblem_auftragen(bild_);
    }
    QPainter maler(this);
    maler.drawImage(QPoint(0, 0), bild_);
}

void Zeichenflaeche::bild_neu_anlegen(qreal verhaeltnis) {
    bild_ = QImage(size() * verhaeltnis, QImage::Format_RGB32);
    bild_.setDevicePixelRatio(verhaeltnis);
    bild_.fill(qfarbe(fensterfarbe));
    if (emblem_gezeichnet_)
        emblem_auftragen(bild_);
    QPainter maler(&bild_);
    twips_einstellen(maler);
    wuerfel_umzeichnen(maler, Augen{}, augen_);
}
