// The information pages: printing their lines and showing them modally.
#include "infoseiten.h"

#include "seitentexte.h"

#include "fensterbasis/twips.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace {

const QColor seitenfarbe(255, 255, 0);

// The page is deleted when exec() returns; a QPointer, because the program's end may
// delete it while it runs.
template <typename Seite> void modal_zeigen(QWidget* hauptfenster) {
    QPointer<Seite> seite = new Seite(hauptfenster);
    seite->exec();
    delete seite.data();
}

// Five blanks, then the line.
qreal zeilenbreite(const QFontMetricsF& masse, const QString& zeile) {
    return masse.horizontalAdvance(QString(5, u' ') + zeile);
}

bool alles_passt(const QFont& schrift, const QStringList& zeilen, int breite) {
    const QFontMetricsF masse(schrift);
    return std::all_of(zeilen.begin(), zeilen.end(),
                       [&](const QString& zeile) { return zeilenbreite(masse, zeile) <= breite; });
}

// The window's font when every line fits the page's width; else, at the same size, the
// condensed face of the sans-serif the system draws with (DejaVu Sans Condensed on Debian,
// from fonts-dejavu-extra); else the window's face a quarter point smaller, and smaller,
// until every line fits. Measured, since which faces a desktop has decides.
QFont seitenschrift(const QStringList& zeilen, int breite) {
    constexpr double punkte = 8.25; // the game's window font
    const QFont fenster = fensterschrift(punkte);
    if (alles_passt(fenster, zeilen, breite))
        return fenster;
    QFont schmal(QFontInfo(fenster).family() + QStringLiteral(" Condensed"));
    schmal.setPointSizeF(punkte);
    if (QFontInfo(schmal).family() != QFontInfo(fenster).family() &&
        alles_passt(schmal, zeilen, breite))
        return schmal;
    QFont kleiner = fenster;
    for (double p = punkte - 0.25; p > 5; p -= 0.25) {
        kleiner.setPointSizeF(p);
        if (alles_passt(kleiner, zeilen, breite))
            break;
    }
    return kleiner;
}

} // namespace

Infoseite::Infoseite(QStringList zeilen, double breite, double hoehe, QWidget* parent)
    : QDialog(parent), zeilen_(std::move(zeilen)) {
    // "Form1": the caption the pages were made with, kept as it stands.
    setWindowTitle(QStringLiteral("Form1"));
    QPalette farben = palette();
    farben.setColor(QPalette::Window, seitenfarbe);
    farben.setColor(QPalette::WindowText, Qt::black);
    setPalette(farben);
    resize(px_groesse(breite, hoehe));
    // Every line readable whole at the page's size; the page stays resizable.
    setFont(seitenschrift(zeilen_, width()));
}

int Infoseite::einzug() const {
    return fontMetrics().horizontalAdvance(QString(5, u' '));
}

void Infoseite::paintEvent(QPaintEvent* /*ereignis*/) {
    QPainter maler(this);
    maler.fillRect(rect(), palette().window());
    maler.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics masse = fontMetrics();
    const int links = einzug();
    int oben = 0;
    for (const QString& zeile : zeilen_) {
        if (oben >= height())
            break;
        if (!zeile.isEmpty())
            maler.drawText(QPoint(links, oben + masse.ascent()), zeile);
        oben += masse.lineSpacing();
    }
}

frm_Regeln::frm_Regeln(QWidget* parent) : Infoseite(regeln_zeilen(), 7110, 6330, parent) {}

frm_GSW::frm_GSW(QWidget* parent) : Infoseite(gsw_zeilen(), 6585, 5640, parent) {}

void regeln_zeigen(QWidget* hauptfenster) {
    modal_zeigen<frm_Regeln>(hauptfenster);
}

void gsw_zeigen(QWidget* hauptfenster) {
    modal_zeigen<frm_GSW>(hauptfenster);
}
