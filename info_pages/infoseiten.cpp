// The information pages: printing their lines and showing them modally.
#include "infoseiten.h"

#include "seitentexte.h"

#include "fensterbasis/twips.h"

#include <QPainter>
#include <QPointer>

namespace {

const QColor seitenfarbe(255, 255, 0);

// The page is deleted when exec() returns; a QPointer, because the program's end may
// delete it while it runs.
template <typename Seite> void modal_zeigen(QWidget* hauptfenster) {
    QPointer<Seite> seite = new Seite(hauptfenster);
    seite->exec();
    delete seite.data();
}

} // namespace

Infoseite::Infoseite(QStringList zeilen, double breite, double hoehe, QWidget* parent)
    : QDialog(parent), zeilen_(std::move(zeilen)) {
    setWindowTitle(QStringLiteral("Form1"));
    setFont(fensterschrift(8.25)); // the default font of a window in this game
    QPalette farben = palette();
    farben.setColor(QPalette::Window, seitenfarbe);
    farben.setColor(QPalette::WindowText, Qt::black);
    setPalette(farben);
    resize(px_groesse(breite, hoehe));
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
