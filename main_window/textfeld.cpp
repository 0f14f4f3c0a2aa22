#include "textfeld.h"

#include <QPainter>

namespace {

constexpr int breite = 2;                // the border's width in logical pixels
const QColor schatten(160, 160, 160);    // the border's top and left sides
const QColor licht = schatten.lighter(); // its bottom and right sides

// The back colour, then the border: each side a trapezoid that meets its neighbours on the
// diagonal of the corner, painted bottom, right, left, top, with smooth edges.
void kasten_zeichnen(QPainter& maler, const QRectF& r, const QColor& hintergrund) {
    maler.fillRect(r, hintergrund);
    maler.setRenderHint(QPainter::Antialiasing);
    maler.setPen(Qt::NoPen);
    const qreal l = r.left(), o = r.top(), re = r.right(), u = r.bottom(), b = breite;
    const auto seite = [&maler](const QColor& farbe, QPointF p1, QPointF p2, QPointF p3,
                                QPointF p4) {
        maler.setBrush(farbe);
        const QPointF ecken[] = {p1, p2, p3, p4};
        maler.drawConvexPolygon(ecken, 4);
    };
    seite(licht, {l + b, u - b}, {l, u}, {re, u}, {re - b, u - b});
    seite(licht, {re - b, o + b}, {re - b, u - b}, {re, u}, {re, o});
    seite(schatten, {l, o}, {l, u}, {l + b, u - b}, {l + b, o + b});
    seite(schatten, {l, o}, {l + b, o + b}, {re - b, o + b}, {re, o});
}

} // namespace

Textfeld::Textfeld(const QColor& hintergrund, QWidget* eltern) : QLineEdit(eltern) {
    QPalette farben = palette();
    farben.setColor(QPalette::Window, hintergrund);
    farben.setColor(QPalette::Text, Qt::black);
    // The back colour and the border are painted here, before the line edit paints its text
    // over them; without a frame the style would only fill the box with Base.
    farben.setColor(QPalette::Base, Qt::transparent);
    setPalette(farben);
    setFrame(false);
    setTextMargins(breite, breite, breite, breite);
}

// The text comes after the box; where it runs under the border's smooth inner edge, it
// covers it.
void Textfeld::paintEvent(QPaintEvent* ereignis) {
    {
        QPainter maler(this);
        kasten_zeichnen(maler, rect(), palette().color(QPalette::Window));
    }
    QLineEdit::paintEvent(ereignis);
}
