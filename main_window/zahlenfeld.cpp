#include "zahlenfeld.h"

#include "fensterbasis/twips.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>

namespace {

const QColor rahmenfarbe(64, 64, 64);

// A one-pixel frame just inside `r`, as a pen of width 1 draws it along the outline of
// r.adjusted(0, 0, -1, -1). Unscaled (device pixel ratio 1) that is the outermost ring of
// pixels, and four fills draw it at a fraction of the pen's cost; scaled, the pen's outline
// falls differently on the device pixels, so the pen draws it there.
void rahmen(QPainter& maler, const QRect& r) {
    if (maler.deviceTransform().type() > QTransform::TxTranslate) {
        maler.setPen(rahmenfarbe);
        maler.drawRect(r.adjusted(0, 0, -1, -1));
        return;
    }
    maler.fillRect(QRect(r.left(), r.top(), r.width(), 1), rahmenfarbe);
    maler.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), rahmenfarbe);
    maler.fillRect(QRect(r.left(), r.top(), 1, r.height()), rahmenfarbe);
    maler.fillRect(QRect(r.right(), r.top(), 1, r.height()), rahmenfarbe);
}

// `text` centred in `r` in the painter's font and pen, as drawText(r, Qt::AlignCenter, text)
// puts it, but from the font's glyphs and advances directly: the fields' numbers need no
// shaping, and the board's first paint draws 81 of them. Glyphs the face lacks go through
// drawText, which takes them from another face.
void zentriert_zeichnen(QPainter& maler, const QRect& r, const QString& text) {
    const QRawFont gesicht = QRawFont::fromFont(maler.font());
    const QList<quint32> glyphen = gesicht.glyphIndexesForString(text);
    if (glyphen.contains(0)) {
        maler.drawText(r, Qt::AlignCenter, text);
        return;
    }
    const QList<QPointF> vorschuebe = gesicht.advancesForGlyphIndexes(glyphen);
    QList<QPointF> orte;
    orte.reserve(vorschuebe.size());
    qreal breite = 0;
    for (const QPointF& vorschub : vorschuebe) {
        orte.append(QPointF(breite, 0));
        breite += vorschub.x();
    }
    const QFontMetricsF masse(maler.font());
    QGlyphRun zeile;
    zeile.setRawFont(gesicht);
    zeile.setGlyphIndexes(glyphen);
    zeile.setPositions(orte);
    maler.drawGlyphRun(
        QPointF(r.x() + (r.width() - breite) / 2,
                r.y() + (r.height() - masse.ascent() - masse.descent()) / 2 + masse.ascent()),
        zeile);
}

} // namespace

Zahlenfeld::Zahlenfeld(int nummer, QWidget* eltern) : QAbstractButton(eltern), nummer_(nummer) {
    setText(QString::number(nummer));
    setAccessibleName(text());
    setFocusPolicy(Qt::StrongFocus);
}

void Zahlenfeld::farbe_setzen(const QColor& farbe, const QString& bedeutung) {
    bedeutung_ = bedeutung;
    beschreiben();
    if (farbe == farbe_)
        return;
    farbe_ = farbe;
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
    rahmen(maler, feld);
    if (isDown())
        rahmen(maler, feld.adjusted(1, 1, -1, -1));

    maler.setPen(textfarbe_);
    zentriert_zeichnen(maler, feld, text());

    if (hasFocus()) {
        maler.setPen(QPen(textfarbe_, 1, Qt::DotLine));
        maler.drawRect(feld.adjusted(3, 3, -4, -4));
    }
}
