/*
 * Paints a board field as a plain button: a fill in the colour from farbe_setzen, a dark frame
 * that doubles while pressed, the number centred in black or white, and a dotted inner frame while
 * focused. farbe_setzen and zusatz_setzen both rebuild the accessible description through
 * beschreiben, but only a colour change repaints.
 */
#include "zahlenfeld.h"

#include "fensterbasis/twips.h"

#include <QPainter>

namespace {

const QColor rahmenfarbe(64, 64, 64);

} // namespace

Zahlenfeld::Zahlenfeld(int nummer, QWidget* eltern) : QAbstractButton(eltern), nummer_(nummer) {
    setText(QString::number(nummer));
    setAccessibleName(text());
    setFocusPolicy(Qt::StrongFocus);
}

void Zahlenfeld::farbe_setzen(const QColor& farbe, const QString& bedeutung) {
    bedeutung_ = bedeutung;
    beschreiben();
    // The description is already brought up to date above, so a repeated colour still changes the
    // meaning read out.
    if (farbe == farbe_)
        return;
    farbe_ = farbe;
    // Weighted brightness: blue (0, 0, 255) gives 29, below 128, so white text; yellow (255, 255,
    // 0) gives 225, so black.
    const int helligkeit = (299 * farbe.red() + 587 * farbe.green() + 114 * farbe.blue()) / 1000;
    textfarbe_ = helligkeit < 128 ? QColor(Qt::white) : QColor(Qt::black);
    update();
}

void Zahlenfeld::zusatz_setzen(const QString& zusatz) {
    zusatz_ = zusatz;
    beschreiben();
}

void Zahlenfeld::beschreiben() {
    const QString beschreibung =
        zusatz_.isEmpty() ? bedeutung_ : bedeutung_ + QStringLiteral(". ") + zusatz_;
    // A flash sets the same colour many times; only a change is worth an announcement.
    if (beschreibung != accessibleDescription())
        setAccessibleDescription(beschreibung);
}

QSize Zahlenfeld::sizeHint() const {
    return px_groesse(495, 495);
}

void Zahlenfeld::paintEvent(QPaintEvent*) {
    QPainter maler(this);
    const QRect feld = rect();
    maler.fillRect(feld, farbe_);

    // A pressed field shows a double frame; the fill stays the field's colour.
    maler.setPen(rahmenfarbe);
    // A one-pixel pen drawing a rect covers one pixel more than its size, so shrinking by one
    // keeps the outline on the widget's last row and column.
    maler.drawRect(feld.adjusted(0, 0, -1, -1));
    if (isDown())
        maler.drawRect(feld.adjusted(1, 1, -2, -2));

    maler.setPen(textfarbe_);
    maler.drawText(feld, Qt::AlignCenter, text());

    if (hasFocus()) {
        maler.setPen(QPen(textfarbe_, 1, Qt::DotLine));
        maler.drawRect(feld.adjusted(3, 3, -4, -4));
    }
}
