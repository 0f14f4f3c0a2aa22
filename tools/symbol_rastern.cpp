// symbol_rastern SVG OUT SIZE: renders an SVG icon as a square image of SIZE pixels: a PNG
// for desktops that look for a bitmap icon beside the scalable one, or, for OUT ending in
// ".argb", the raw premultiplied ARGB32 pixels the program builds its window icons from
// without any image format plugin.
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication anwendung(argc, argv);
    const QStringList argumente = QCoreApplication::arguments();
    bool zahl_ok = false;
    const int groesse = argumente.size() == 4 ? argumente[3].toInt(&zahl_ok) : 0;
    if (!zahl_ok || groesse <= 0) {
        std::fprintf(stderr, "Aufruf: symbol_rastern SVG PNG|ARGB GRÖSSE\n");
        return 2;
    }

    // The SVG plugin renders straight at the requested size, so the edges stay sharp
    // instead of being scaled down from the SVG's own 64 px.
    QImageReader leser(argumente[1], "svg");
    leser.setScaledSize(QSize(groesse, groesse));
    const QImage bild = leser.read();
    if (bild.isNull()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(argumente[1]), qPrintable(leser.errorString()));
        return 1;
    }
    if (bild.size() != QSize(groesse, groesse)) {
        std::fprintf(stderr, "%s: %d × %d statt %d × %d Pixel\n", qPrintable(argumente[1]),
                     bild.width(), bild.height(), groesse, groesse);
        return 1;
    }
    if (argumente[2].endsWith(QStringLiteral(".argb"))) {
        const QImage roh = bild.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QFile datei(argumente[2]);
        const auto laenge = static_cast<qint64>(roh.sizeInBytes());
        if (!datei.open(QIODevice::WriteOnly) ||
            datei.write(reinterpret_cast<const char*>(roh.constBits()), laenge) != laenge ||
            !datei.flush()) {
            std::fprintf(stderr, "%s: nicht schreibbar\n", qPrintable(argumente[2]));
            return 1;
        }
        return 0;
    }
    if (!bild.save(argumente[2], "PNG")) {
        std::fprintf(stderr, "%s: nicht schreibbar\n", qPrintable(argumente[2]));
        return 1;
    }
    return 0;
}
