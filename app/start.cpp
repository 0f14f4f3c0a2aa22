// The program's run: German Qt texts, the main window, the ending by signals, the event loop.
#include "start.h"

#include "signale.h"

#include "app/qt_deutsch.h"
#include "app/startstil.h"
#include "app/symbol.h"
#include "main_window/frm_dorvak.h"
#include "stats/datei/statistikdatei.h"

#include <QApplication>

#include <utility>

int dorvak_ausfuehren(Zufallsquelle& quelle, Uhr& uhr,
                      const std::filesystem::path& statistikdatei) {
    QApplication::setApplicationName(QStringLiteral("Dorvak"));
    QApplication::setStyle(new Startstil);
    QApplication::setWindowIcon(dorvak_symbol());

    if (!qt_texte_auf_deutsch(*QCoreApplication::instance()))
        qWarning("Dorvak: Qts deutsche Texte fehlen (qt6-translations-l10n), sie bleiben englisch");

    // The signals are routed before the start reads the file: one that comes while it waits
    // for a lock another program holds ends the program there, before any window shows,
    // with nothing counted and the file untouched.
    QObject signalempfaenger;
    // A signal closes the window like the menu's "&beenden" does; closeEvent saves. When the
    // save fails, the ending waits for the player to read why; a further signal (a second
    // Ctrl+C or kill) closes that message and lets the ending finish.
    QWidget* hauptfenster = nullptr;
    bool endet = false;
    const auto beenden = [&hauptfenster, &endet] {
        if (!hauptfenster)
            return;
        if (!std::exchange(endet, true))
            hauptfenster->close();
        else if (QWidget* meldung = QApplication::activeModalWidget())
            meldung->close();
    };
    if (const std::error_code fehler = endsignale_umleiten(signalempfaenger, beenden))
        qWarning("Dorvak: SIGTERM, SIGHUP und SIGINT beenden das Spiel ohne zu speichern: %s",
                 fehler.message().c_str());

    // The window lives on the stack and is never deleted on close: a dialog it parents may
    // still be inside its exec() when the ending starts.
    Statistikdatei statistik(statistikdatei);
    statistik.start_abbrechen_wenn(endsignal_gekommen);
    frm_Dorvak fenster(quelle, uhr, statistik);
    if (statistik.ladebericht().fehler == std::errc::operation_canceled)
        return 0;
    hauptfenster = &fenster;
    fenster.show();
    const int status = QApplication::exec();
    // The end's save is the last: when the file lacks this copy's counters (games or a
    // "Löschen" not in it, a file that could not be written), the exit status says so.
    return status != 0 ? status : statistik.gesichert() ? 0 : 1;
}
