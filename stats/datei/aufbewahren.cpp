/*
 * Sets a file aside under the first free name among its path plus ".alt", ".alt-2", and so on up
 * to ".alt-999", either as a fresh copy of given bytes or by renaming the entry. Both ways go
 * through unter_freiem_namen. It moves on to the next name only when the current one exists. Any
 * other error stops the search and yields an empty path, with the error left in fehler.
 */
#include "aufbewahren.h"

#include "posix.h"

#include <cstdio>
#include <string>

namespace {

constexpr int hoechstens_namen = 1000;

std::filesystem::path freier_name(const std::filesystem::path& pfad, int nummer) {
    std::filesystem::path ziel = pfad;
    // Number 1 gives "stats.alt", number 2 gives "stats.alt-2".
    ziel += nummer == 1 ? ".alt" : ".alt-" + std::to_string(nummer);
    return ziel;
}

std::error_code kopie_anlegen(const std::filesystem::path& ziel, std::string_view inhalt) {
    // O_EXCL with O_NOFOLLOW makes any entry already at the name, a link included, fail with
    // EEXIST instead of being opened. The search reads that as a taken name.
    const int fd =
        oeffnen(ziel.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return letzter_fehler();
    Deskriptor kopie(fd);
    std::error_code fehler = alles_schreiben(kopie.fd(), inhalt);
    if (!fehler && ::fsync(kopie.fd()) != 0)
        fehler = letzter_fehler();
    // A close error counts only if nothing failed before it.
    if (const std::error_code geschlossen = kopie.schliessen(); !fehler)
        fehler = geschlossen;
    // No partial copy stays behind under the name.
    if (fehler)
        ::unlink(ziel.c_str());
    return fehler;
}

// Tries `anlegen` on free names until one is not taken.
template <typename Anlegen>
std::filesystem::path unter_freiem_namen(const std::filesystem::path& pfad, std::error_code& fehler,
                                         Anlegen anlegen) {
    for (int nummer = 1; nummer < hoechstens_namen; ++nummer) {
        const std::filesystem::path ziel = freier_name(pfad, nummer);
        fehler = anlegen(ziel);
        if (!fehler)
            return ziel;
        if (fehler != std::errc::file_exists)
            break;
    }
    // When all 999 names are taken, fehler still holds file_exists.
    return {};
}

} // namespace

std::filesystem::path als_kopie_aufbewahren(const std::filesystem::path& pfad,
                                            std::string_view inhalt, std::error_code& fehler) {
    return unter_freiem_namen(pfad, fehler, [inhalt](const std::filesystem::path& ziel) {
        return kopie_anlegen(ziel, inhalt);
    });
}

std::filesystem::path verschoben_aufbewahren(const std::filesystem::path& pfad,
                                             std::error_code& fehler) {
    return unter_freiem_namen(pfad, fehler, [&pfad](const std::filesystem::path& ziel) {
        // Never replaces a name that appeared meanwhile.
        return ::renameat2(AT_FDCWD, pfad.c_str(), AT_FDCWD, ziel.c_str(), RENAME_NOREPLACE) == 0
                   ? std::error_code{}
                   : letzter_fehler();
    });
}
