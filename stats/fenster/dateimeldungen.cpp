#include "dateimeldungen.h"

#include <QFile>

#include <cerrno>
#include <chrono>

namespace {

QString pfadtext(const std::filesystem::path& pfad) {
    return QFile::decodeName(QByteArray::fromStdString(pfad.native()));
}

// „Dorvak_.dat“ im Ordner „/home/…“: the folder as an absolute path, so the player finds it
// whatever folder the game was started from.
QString ortstext(const std::filesystem::path& datei) {
    std::error_code fehler;
    std::filesystem::path ordner = std::filesystem::absolute(datei, fehler).parent_path();
    if (fehler)
        ordner = datei.parent_path();
    ordner = ordner.lexically_normal();
    if (ordner.has_relative_path() && ordner.filename().empty())
        ordner = ordner.parent_path(); // "/home/spieler/" from "/home/spieler/spiele/.."
    return QStringLiteral("„%1“ im Ordner „%2“").arg(pfadtext(datei.filename()), pfadtext(ordner));
}

// The kept original by its name where it lies beside the file, else by its whole path: a
// link's target is kept beside the target, under its own name.
QString aufbewahrt_text(const std::filesystem::path& datei, const std::filesystem::path& kopie) {
    std::error_code fehler;
    const auto ordner = [&fehler](const std::filesystem::path& pfad) {
        return std::filesystem::absolute(pfad, fehler).lexically_normal().parent_path();
    };
    if (ordner(kopie) == ordner(datei) && !fehler)
        return pfadtext(kopie.filename());
    return pfadtext(std::filesystem::absolute(kopie, fehler).lexically_normal());
}

// The reasons a statistics file can really fail with; the C library's own texts follow the
// system's language, which is often not German.
QString grund(const std::error_code& fehler) {
    if (fehler.category() == std::generic_category() ||
        fehler.category() == std::system_category()) {
        switch (fehler.value()) {
        case ENOSPC:
            return QStringLiteral("Auf dem Datenträger ist kein Platz mehr frei");
        case EDQUOT:
            return QStringLiteral("Das Speicherkontingent ist erschöpft");
        case EIO:
            return QStringLiteral("Ein-/Ausgabefehler");
        case EACCES:
        case EPERM:
            return QStringLiteral("Keine Berechtigung");
        case EROFS:
            return QStringLiteral("Das Dateisystem ist nur lesbar");
        case EISDIR:
            return QStringLiteral("An ihrer Stelle steht ein Verzeichnis");
        case ENOTDIR:
            return QStringLiteral("Ein Teil des Pfades ist kein Verzeichnis");
        case ENOENT:
            return QStringLiteral("Die Datei oder ihr Verzeichnis fehlt");
        case ELOOP:
            return QStringLiteral("Zu viele symbolische Verknüpfungen");
        case EINVAL:
            return QStringLiteral("Sie ist keine gewöhnliche Datei");
        case EFBIG:
            return QStringLiteral("Die Datei wäre zu groß");
        case EXDEV:
            return QStringLiteral("Umbenennen über Dateisystemgrenzen ist nicht möglich");
        case EWOULDBLOCK:
            // Nothing tells who holds it: a backup or sync tool does as well as another Dorvak.
            return QStringLiteral("Ein anderes Programm hält sie gesperrt");
        default:
            break;
        }
    }
    return QString::fromLocal8Bit(fehler.message());
}

} // namespace

QString ladefehler_text(const std::filesystem::path& datei, const Ladebericht& bericht) {
    const QString ort = ortstext(datei);
    const QString aufbewahrt = aufbewahrt_text(datei, bericht.aufbewahrt);
    // A start that finds nothing to read counts from 0; a save during the run counts on from
    // what this copy saw last.
    const QString weiter =
        bericht.im_lauf ? QStringLiteral("gezählt wird mit den zuletzt gelesenen Zahlen weiter")
                        : QStringLiteral("die Zählung beginnt bei 0");
    if (bericht.verweigert)
        return QStringLiteral("Die Statistikdatei %1 ist eine Verknüpfung oder ein zweiter Name, "
                              "den in diesem Ordner, in dem alle Benutzer schreiben dürfen, ein "
                              "anderer angelegt haben kann. Dorvak folgt ihr nicht und ändert "
                              "nichts daran; %2, neue Spiele werden nicht gespeichert.")
            .arg(ort, weiter);
    if (bericht.unsauber) {
        const bool zu_gross = bericht.beiseite_grund == std::errc::file_too_large;
        const QString anfang =
            zu_gross
                ? QStringLiteral("Die Statistikdatei %1 ist zu groß für Dorvaks Zähler").arg(ort)
                : QStringLiteral("Die Statistikdatei %1 war nicht so geschrieben, wie Dorvak "
                                 "sie schreibt")
                      .arg(ort);
        if (bericht.geschuetzt)
            return anfang +
                   QStringLiteral(", und sie lässt sich nicht aufbewahren: %1. Sie wird nicht "
                                  "überschrieben, neue Spiele werden nicht gespeichert.")
                       .arg(grund(bericht.fehler));
        // What was really counted: every line read exactly; at the start a line that was no
        // number gives 0, during the run it keeps the value this copy saw last.
        const QString gezaehlt =
            zu_gross ? QStringLiteral("gezählt wird mit den Zahlen aus ihren ersten Zeilen weiter")
            : bericht.im_lauf
                ? QStringLiteral("gezählt wird mit den daraus gelesenen Zahlen weiter, wo eine "
                                 "Zeile keine Zahl war, mit der zuletzt gelesenen")
                : QStringLiteral("gezählt wird mit den daraus gelesenen Zahlen weiter");
        return anfang + QStringLiteral(". Das Original bleibt als „%1“ erhalten; %2.")
                            .arg(aufbewahrt, gezaehlt);
    }
    if (bericht.schritt == Schritt::sperren)
        return QStringLiteral("Die Statistikdatei %1 ist seit %2 Sekunden von einem anderen "
                              "Programm gesperrt. Bis sie frei ist, zählt Dorvak nur die Spiele "
                              "dieses Laufs; dann werden sie zu den Zahlen gespeichert, die sie "
                              "enthält, und mit ihnen angezeigt.")
            .arg(ort, QString::number(
                          std::chrono::ceil<std::chrono::seconds>(bericht.gewartet).count()));
    if (bericht.schritt == Schritt::anlegen)
        return QStringLiteral("Die Statistikdatei %1 konnte nicht angelegt werden: %2. "
                              "Die Zählung beginnt bei 0.")
            .arg(ort, grund(bericht.fehler));
    // What stood at the name went aside for a new file: no failure, the game goes on.
    if (!bericht.aufbewahrt.empty())
        return QStringLiteral("Die Statistikdatei %1 war keine Datei, die Dorvak lesen kann: %2. "
                              "Sie bleibt als „%3“ erhalten; %4.")
            .arg(ort, grund(bericht.fehler), aufbewahrt, weiter);
    const QString anfang = QStringLiteral("Die Statistikdatei %1 konnte nicht gelesen werden: %2.")
                               .arg(ort, grund(bericht.fehler));
    if (bericht.geschuetzt)
        return anfang + QStringLiteral(" Sie wird nicht überschrieben; %1, neue Spiele werden "
                                       "nicht gespeichert.")
                            .arg(weiter);
    // A disk that failed to read may read again: nothing of the file was touched.
    if (bericht.fehler == std::errc::io_error)
        return anfang + QStringLiteral(" Sie bleibt unverändert; die Zählung beginnt bei 0, und "
                                       "gespeichert wird, sobald sie sich wieder lesen lässt, zu "
                                       "den Zahlen, die sie dann enthält.");
    return anfang + QStringLiteral(" Die Zählung beginnt bei 0.");
}

QString speicherfehler_text(const std::filesystem::path& datei, const std::error_code& fehler,
                            Schritt schritt) {
    if (schritt == Schritt::lesen)
        return QStringLiteral("Die Statistikdatei %1 konnte nicht gelesen werden: %2. Sie bleibt "
                              "unverändert; die Spiele dieses Laufs, die noch nicht darin stehen, "
                              "sind nicht gespeichert.")
            .arg(ortstext(datei), grund(fehler));
    return QStringLiteral("Die Statistik konnte nicht in der Datei %1 gespeichert werden: %2.")
        .arg(ortstext(datei), grund(fehler));
}
