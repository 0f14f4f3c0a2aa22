#include "symbol.h"

#include "fensterbasis/qfarbe.h"
#include "main_window/zeichnungen.h"

#include <QPainter>
#include <QPixmap>

QIcon dorvak_symbol() {
    QIcon symbol(QStringLiteral(":/dorvak/dorvak.svg"));
    // Without the SVG plugin the icon exists but renders nothing.
    if (symbol.pixmap(QSize(32, 32)).isNull())
        return gezeichnetes_symbol();
    return symbol;
}

QIcon gezeichnetes_symbol() {
    QIcon symbol;
    for (const int seite : {16, 32, 64}) {
        QPixmap bild(seite, seite);
        bild.fill(qfarbe(hauptfensterfarbe));
        QPainter maler(&bild);
        maler.setRenderHint(QPainter::Antialiasing);
        // The emblem fits a square of 900 twips from (150, 860).
        const qreal massstab = seite / 900.0;
        maler.scale(massstab, massstab);
        maler.translate(-150, -860);
        emblem_zeichnen(maler, 600, 1300, 200, emblemfarbe);
        maler.end();
        symbol.addPixmap(bild);
    }
    return symbol;
}
