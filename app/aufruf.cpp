// The program's identity and its command line. The program's own options are looked for in
// argv before any application object exists: QApplication needs a display, and a strict
// parse after it could not tell a wrong option that QApplication left alone from none.
#include "aufruf.h"

#include "app/chancentabelle.h"
#include "app/qt_deutsch.h"
#include "app/qt_optionen.h"

#include "core/faktoren.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

namespace {

// The options the program answers itself, without a window. A further one is added here,
// in optionen_anlegen(), in eigene_optionen_beantworten() and in beantworten().
struct EigeneOptionen {
    QCommandLineOption hilfe{QStringList{QStringLiteral("h"), QStringLiteral("help")},
                             QStringLiteral("Zeigt diese Hilfe und endet.")};
    QCommandLineOption version{QStringList{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Zeigt Namen und Version und endet.")};
    QCommandLineOption chancen{
        QStringLiteral("chancen"),
        QStringLiteral("Zeigt die genauen Gewinnchancen aller 81 Felder und endet.")};
    QCommandLineOption faktor{QStringLiteral("faktor"),
                              QStringLiteral("Mit --chancen: der Faktor, 1,0 bis 2,0 (sonst 1,9)."),
                              QStringLiteral("faktor")};
};

void optionen_anlegen(QCommandLineParser& parser, const EigeneOptionen& eigene, bool mit_qt) {
    // Qt's options are words after a single dash; ours stay "-h" and "--help".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral(
        "Würfelspiel gegen drei besondere Würfel. Ohne Optionen beginnt das Spiel; die Zähler\n"
        "stehen in Dorvak_.dat im aktuellen Verzeichnis. Die Optionen von Qt, etwa -platform\n"
        "oder -style, gelten auch. Die Handbuchseite dorvak(6) beschreibt Regeln und Tasten."));
    parser.addOption(eigene.hilfe);
    parser.addOption(eigene.version);
    parser.addOption(eigene.chancen);
    parser.addOption(eigene.faktor);
    if (!mit_qt)
        return;
    // Qt's options, hidden from the help. Only the look before QApplication needs them, so
    // that `-platform offscreen --version` answers and `-style fusion` plays.
    for (const QtOption& qt : qt_optionen) {
        QCommandLineOption option(QString::fromLatin1(qt.name));
        if (qt.mit_wert)
            option.setValueName(QStringLiteral("wert"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

void ausgeben(std::FILE* ziel, const QString& text) {
    std::fputs(text.toUtf8().constData(), ziel);
}

// "dorvak: Unbekannte Option 'x'." and where to find the right ones, on stderr.
int falsch_aufgerufen(const QStringList& argumente, const QString& meldung) {
    const QString name = QFileInfo(argumente.value(0, QStringLiteral("dorvak"))).fileName();
    ausgeben(stderr,
             QStringLiteral("%1: %2\n„%1 --help“ zeigt die Optionen.\n").arg(name, meldung));
    return falscher_aufruf;
}

// Parses strictly; a wrong call's message, or nothing when `argumente` are right.
std::optional<int> pruefen(QCommandLineParser& parser, const QStringList& argumente) {
    if (!parser.parse(argumente))
        return falsch_aufgerufen(argumente, parser.errorText());
    if (const QStringList uebrige = parser.positionalArguments(); !uebrige.isEmpty())
        return falsch_aufgerufen(
            argumente, QStringLiteral("Unerwartetes Argument „%1“.").arg(uebrige.first()));
    return std::nullopt;
}

int beantworten(QCommandLineParser& parser, const EigeneOptionen& eigene,
                const QStringList& argumente) {
    if (const std::optional<int> status = pruefen(parser, argumente))
        return *status;
    if (parser.isSet(eigene.hilfe)) {
        ausgeben(stdout, parser.helpText());
        return 0;
    }
    if (parser.isSet(eigene.faktor) && !parser.isSet(eigene.chancen))
        return falsch_aufgerufen(argumente, QStringLiteral("--faktor gilt nur mit --chancen."));
    if (parser.isSet(eigene.chancen)) {
        const QLocale sprache;
        const std::optional<int> eintrag = parser.isSet(eigene.faktor)
                                               ? faktor_eintrag(parser.value(eigene.faktor))
                                               : std::optional<int>(faktor_anfang);
        if (!eintrag)
            return falsch_aufgerufen(
                argumente, QStringLiteral("Einen Faktor „%1“ gibt es nicht; erlaubt "
                                          "sind %2.")
                               .arg(parser.value(eigene.faktor), erlaubte_faktoren(sprache)));
        ausgeben(stdout, chancentabelle(*eintrag, sprache));
        return 0;
    }
    ausgeben(stdout, QCoreApplication::applicationName() + u' ' +
                         QCoreApplication::applicationVersion() + u'\n');
    return 0;
}

} // namespace

void programm_ausweisen() {
    QCoreApplication::setApplicationName(QStringLiteral("Dorvak"));
    QCoreApplication::setApplicationVersion(QStringLiteral(DORVAK_VERSION));
    QCoreApplication::setOrganizationDomain(QStringLiteral(DORVAK_DOMAIN));
    QGuiApplication::setDesktopFileName(QStringLiteral(DORVAK_ID));
}

std::optional<int> eigene_optionen_beantworten(int argc, char* argv[]) {
    QStringList argumente;
    for (int i = 0; i < argc; ++i)
        argumente << QString::fromLocal8Bit(argv[i]);
    {
        const EigeneOptionen eigene;
        QCommandLineParser parser;
        optionen_anlegen(parser, eigene, true);
        if (parser.parse(argumente) && parser.positionalArguments().isEmpty() &&
            !parser.isSet(eigene.hilfe) && !parser.isSet(eigene.version) &&
            !parser.isSet(eigene.chancen) && !parser.isSet(eigene.faktor))
            return std::nullopt;
    }
    // Parsed again with the translation installed: Qt's messages ("Unbekannte Option") and
    // the help's headings are translated when they are made.
    QCoreApplication anwendung(argc, argv);
    qt_texte_auf_deutsch(anwendung);
    const EigeneOptionen eigene;
    QCommandLineParser parser;
    optionen_anlegen(parser, eigene, true);
    return beantworten(parser, eigene, QCoreApplication::arguments());
}

std::optional<int> restliche_argumente_pruefen(const QStringList& argumente) {
    if (argumente.size() <= 1)
        return std::nullopt;
    qt_texte_auf_deutsch(*QCoreApplication::instance());
    const EigeneOptionen eigene;
    QCommandLineParser parser;
    optionen_anlegen(parser, eigene, false);
    // Our own options were answered before QApplication, so whatever is left is wrong.
    if (const std::optional<int> status = pruefen(parser, argumente))
        return status;
    return falsch_aufgerufen(argumente,
                             QStringLiteral("Unerwartetes Argument „%1“.").arg(argumente[1]));
}
