// Qt ends a failed start of its platform with qFatal and abort(); a message handler installed
// before QApplication sees that message first and ends the program itself.
#include "ohne_anzeige.h"
#include "plattform.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace {

// A message of the start with copies of its context, which Qt may free once it has returned.
struct Meldung {
    QtMsgType art;
    QByteArray datei, funktion, kategorie;
    int zeile;
    QString text;

    QMessageLogContext kontext() const {
        return {datei.constData(), zeile, funktion.constData(), kategorie.constData()};
    }
};

// The handler may be called from any thread Qt starts meanwhile.
std::mutex schutz;
std::vector<Meldung> zurueckgehalten;
// Qt gives its default handler when none was installed, never null.
QtMessageHandler vorheriger = nullptr;

void ausgeben(const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stderr);
}

void beim_start(QtMsgType art, const QMessageLogContext& kontext, const QString& text) {
    const std::lock_guard sperre(schutz);
    if (art != QtFatalMsg) {
        zurueckgehalten.push_back(
            {art, kontext.file, kontext.function, kontext.category, kontext.line, text});
        return;
    }
    ausgeben(QStringLiteral("dorvak: Dorvak braucht eine grafische Oberfläche, doch das "
                            "Fenstersystem ließ sich nicht starten.\nQt meldete dazu:\n"));
    for (const Meldung& meldung : zurueckgehalten)
        ausgeben(qFormatLogMessage(meldung.art, meldung.kontext(), meldung.text) + u'\n');
    ausgeben(qFormatLogMessage(art, kontext, text) + u'\n');
    std::fflush(stderr);
    _exit(1);
}

} // namespace

std::optional<int> anzeige_pruefen(int argc, char* argv[]) {
    if (!plattform_gewaehlt(argc, argv) && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        ausgeben(QStringLiteral(
            "dorvak: Dorvak braucht eine grafische Oberfläche und fand keine Anzeige:\n"
            "weder DISPLAY (X11) noch WAYLAND_DISPLAY (Wayland) ist gesetzt.\n"));
        return 1;
    }
    vorheriger = qInstallMessageHandler(beim_start);
    return std::nullopt;
}

void fensterstart_geglueckt() {
    qInstallMessageHandler(vorheriger);
    const std::lock_guard sperre(schutz);
    for (const Meldung& meldung : zurueckgehalten)
        vorheriger(meldung.art, meldung.kontext(), meldung.text);
    zurueckgehalten.clear();
}
