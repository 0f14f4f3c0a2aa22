#include "symbolbilder.h"

#include <QFile>
#include <QImage>
#include <QPixmap>

QIcon symbol_aus_bitmaps(const QString& praefix) {
    QIcon symbol;
    for (const int groesse : {16, 24, 32, 48, 64}) {
        QFile datei(QStringLiteral("%1-%2.argb").arg(praefix).arg(groesse));
        const QByteArray pixel = datei.open(QIODevice::ReadOnly) ? datei.readAll() : QByteArray();
        if (pixel.size() != qsizetype{4} * groesse * groesse)
            continue; // a build without that size: the window system scales another
        // The image only borrows the bytes, and a pixmap made from it may keep borrowing
        // them: copied, it owns its pixels.
        const QImage bild(reinterpret_cast<const uchar*>(pixel.constData()), groesse, groesse,
                          QImage::Format_ARGB32_Premultiplied);
        symbol.addPixmap(QPixmap::fromImage(bild.copy()));
    }
    return symbol;
}
