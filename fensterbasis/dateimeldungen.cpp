/*
 * Builds the German messages shown when the statistics file cannot be read or saved: each puts the
 * file's path and a reason into one sentence, with the common system errors given German texts of
 * their own.
 */
#include "dateimeldungen.h"

#include <QFile>

#include <cerrno>

namespace {

QString pfadtext(const std::filesystem::path& pfad) {
    // The path's native bytes are turned into text the way Qt decodes file names.
    return QFile::decodeName(QByteArray::fromStdString(pfad.native()));
}

// The reasons a statistics file can really fail with; the C library's own texts follow the
// system's language, which is often not German.
QString grund(const std::error_code& fehler) {
    // Values are compared with errno numbers only in these two categories, so a code of any other
    // category with an equal value falls through to its own message.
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
        // Both permission errors share one text.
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
        default:
            break;
        }
    }
    // Any other error keeps the library's own message, decoded from the locale's encoding.
    return QString::fromLocal8Bit(fehler.message());
}

} // namespace

QString ladefehler_text(const std::filesystem::path& datei, const std::error_code& fehler) {
    // %1 takes the path and %2 the reason. The closing sentence matches a failed read, which
    // leaves the counters at 0.
    return QStringLiteral("Die Statistik konnte nicht aus der Datei „%1“ gelesen werden: %2. "
                          "Die Zählung beginnt bei 0.")
        .arg(pfadtext(datei), grund(fehler));
}

QString speicherfehler_text(const std::filesystem::path& datei, const std::error_code& fehler) {
    return QStringLiteral("Die Statistik konnte nicht in der Datei „%1“ gespeichert werden: %2.")
        .arg(pfadtext(datei), grund(fehler));
}
