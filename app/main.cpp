// Dorvak: starts the main window with the real dice and clock and runs the event loop.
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

    // Qt's own texts (buttons, context menus) in German like the rest of the program;
    // without the translation files they stay English.
    QTranslator qt_texte;
    if (qt_texte.load(QStringLiteral("qtbase_de"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qt_texte);

    Uhrzeit_Zufallsquelle quelle;
    Monotone_Uhr uhr;
    // The window lives on the stack and is never deleted on close: a dialog it parents may
    // still be inside its exec() when the ending starts.
    frm_Dorvak fenster(quelle, uhr, "Dorvak_.dat");
    fenster.show();
    return QApplication::exec();
}
