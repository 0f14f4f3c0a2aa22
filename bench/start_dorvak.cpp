// The game's start-up as app/main.cpp does it, ended right after the main window's first
// paint; the game itself has no switch for that.
#include "erstes_bild.h"

#include "core/uhr.h"
#include "core/zufallsquelle.h"
#include "main_window/frm_dorvak.h"
#include "main_window/symbol.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char* argv[]) {
    QApplication anwendung(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dorvak"));
    QApplication::setWindowIcon(dorvak_symbol());

    QTranslator qt_texte;
    if (qt_texte.load(QStringLiteral("qtbase_de"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qt_texte);

    Uhrzeit_Zufallsquelle quelle;
    Monotone_Uhr uhr;
    frm_Dorvak fenster(quelle, uhr, "Dorvak_.dat");
    Erstes_Bild bild(fenster);
    fenster.show();
    return QApplication::exec();
}
