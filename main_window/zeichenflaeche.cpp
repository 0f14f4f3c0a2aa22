#include "zeichenflaeche.h"

#include "bildbeschreibung.h"

#include "fensterbasis/qfarbe.h"
#include "fensterbasis/twips.h"
#include "zeichnungen.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

// Boxes that hold the emblem and the three dice, with room to spare for the lines: the
// paints a flashing field causes miss both and draw only the back colour. A backing image
// of the whole area would cost a megabyte, and blending it in at full size starts Qt's
// painting threads.
const QRect emblemkasten = px_rechteck(150, 860, 900, 900).toAlignedRect();
const QRect wuerfelkasten = px_rechteck(1200, 6860, 1400, 440).toAlignedRect();

} // namespace

Zeichenflaeche::Zeichenflaeche(QWidget* eltern) : QWidget(eltern) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto* emblem = new Bildbeschreibung(emblemkasten, QStringLiteral("Emblem"),
                                        QStringLiteral("Verzierung"), this);
    emblem->setObjectName(QStringLiteral("Emblem"));
    wuerfelbild_ = new Bildbeschreibung(wuerfelkasten,
                                        QStringLiteral("Würfel: noch nicht geworfen"), {}, this);
    wuerfelbild_->setObjectName(QStringLiteral("Wuerfelbild"));
}

void Zeichenflaeche::wuerfel_anzeigen(const Augen& neu) {
    augen_ = neu;
    update(wuerfelkasten);
    wuerfelbild_->setAccessibleName(
        QStringLiteral("Würfel: %1, %2, %3").arg(neu[0]).arg(neu[1]).arg(neu[2]));
}

void Zeichenflaeche::paintEvent(QPaintEvent* ereignis) {
    QPainter maler(this);
    maler.fillRect(ereignis->rect(), qfarbe(hauptfensterfarbe));
    twips_einstellen(maler);
    if (ereignis->region().intersects(emblemkasten))
        emblem_zeichnen(maler, 600, 1300, 200, emblemfarbe);
    if (ereignis->region().intersects(wuerfelkasten))
        wuerfel_alle_zeichnen(maler, augen_);
}
