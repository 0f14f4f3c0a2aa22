// The program's run: German Qt texts, the main window, the ending by signals, the event loop.
#include "start.h"

#include "signale.h"

#include "main_window/frm_dorvak.h"
#include "main_window/symbol.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <utility>

int dorvak_ausfuehren(Zufallsquelle& quelle, Uhr& uhr,
                      const std::filesystem::path& statistikdatei) {
    QApplication::setApplicationName(QStringLiteral("Dorvak"));
    QApplication::setWindowIcon(dorvak_symbol());

    // Qt's own texts (buttons, context menus) in German like the rest of the program;
    // without the translation files they stay English.
    QTranslator qt_texte;
    if (qt_texte.load(QStringLiteral("qtbase_de"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qt_texte);

    // The window lives on the stack and is never deleted on close: a dialog it parents may
    // still be inside its exec() when the ending starts.
    frm_Dorvak fenster(quelle, uhr, statistikdatei);
    // A signal closes the window like the menu's "&beenden" does; closeEvent saves. When the
    // save fails, the ending waits for the player to read why; a further signal (a second
    // Ctrl+C or kill) closes that message and lets the ending finish.
    bool endet = false;
    const auto beenden = [&fenster, &endet] {
        if (!std::exchange(endet, true))
            fenster.close();
        else if (QWidget* meldung = QApplication::activeModalWidget())
            meldung->close();
    };
    if (const std::error_code fehler = endsignale_umleiten(fenster, beenden))
        qWarning("Dorvak: SIGTERM, SIGHUP und SIGINT beenden das Spiel ohne zu speichern: %s",
                 fehler.message().c_str());
    fenster.show();
    return QApplication::exec();
}
