/*
 * Builds file-system entries for tests. eintrag_anlegen refuses a path where anything already
 * stands. machen then makes the entry by kind and may change where the program should look and
 * what is listed as made. Failures come back as a message in Angelegt instead of an exception.
 */
#include "dateieintrag.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Writes through the C++ library, which the tests that fail a save's system calls leave alone.
std::error_code schreiben(const fs::path& pfad, const std::string& inhalt) {
    // With errno cleared first, a stream failure that sets no system error reports EIO instead of
    // an older code.
    errno = 0;
    std::ofstream datei(pfad, std::ios::binary);
    if (datei)
        datei.write(inhalt.data(), static_cast<std::streamsize>(inhalt.size()));
    if (datei)
        datei.close();
    if (datei)
        return {};
    return {errno ? errno : EIO, std::generic_category()};
}

std::error_code machen(const fs::path& pfad, const Eintrag& eintrag, Angelegt& angelegt) {
    std::error_code fehler;
    switch (eintrag.art) {
    case Eintrag::Art::datei:
        fehler = schreiben(pfad, eintrag.inhalt);
        break;
    case Eintrag::Art::duenn:
        fehler = schreiben(pfad, eintrag.inhalt);
        if (!fehler)
            fs::resize_file(pfad, eintrag.groesse, fehler);
        break;
    case Eintrag::Art::verzeichnis:
        fs::create_directory(pfad, fehler);
        if (!fehler && !eintrag.inhalt.empty())
            fehler = schreiben(pfad / "inhalt", eintrag.inhalt);
        break;
    case Eintrag::Art::fifo:
        if (::mkfifo(pfad.c_str(), 0600) != 0)
            fehler = {errno, std::generic_category()};
        break;
    case Eintrag::Art::verknuepfung:
        fs::create_symlink(eintrag.ziel, pfad, fehler);
        break;
    case Eintrag::Art::harter_link:
        // The target is resolved beside the new name, so ziel must already exist in the same
        // folder.
        fs::create_hard_link(pfad.parent_path() / eintrag.ziel, pfad, fehler);
        break;
    case Eintrag::Art::schleife:
        // With no ziel the link points at itself. Otherwise the second link is listed in eintraege
        // and points back to the first.
        if (eintrag.ziel.empty()) {
            fs::create_symlink(pfad, pfad, fehler);
            break;
        }
        fs::create_symlink(eintrag.ziel, pfad, fehler);
        if (!fehler) {
            angelegt.eintraege.push_back(pfad.parent_path() / eintrag.ziel);
            fs::create_symlink(pfad, angelegt.eintraege.back(), fehler);
        }
        break;
    case Eintrag::Art::ordner_fehlt:
        // Nothing is made, so the list is emptied and the path moves under the missing folder.
        angelegt.eintraege.clear();
        angelegt.pfad = pfad.parent_path() / "fehlt" / pfad.filename();
        break;
    case Eintrag::Art::unter_datei:
        // The path moves beneath a regular file named datei, which becomes the only listed entry.
        angelegt.eintraege = {pfad.parent_path() / "datei"};
        angelegt.pfad = angelegt.eintraege.front() / pfad.filename();
        fehler = schreiben(angelegt.eintraege.front(), "x");
        break;
    }
    return fehler;
}

} // namespace

Angelegt eintrag_anlegen(const fs::path& pfad, const Eintrag& eintrag) {
    // The entry itself is listed first; machen may replace that list.
    Angelegt angelegt{pfad, {pfad}, {}};
    std::error_code fehler;
    // symlink_status does not follow links, so a dangling link or a loop at pfad also counts as
    // taken.
    if (fs::symlink_status(pfad, fehler).type() != fs::file_type::not_found) {
        angelegt.fehler = "an " + pfad.string() + " steht schon etwas";
        return angelegt;
    }
    fehler = machen(pfad, eintrag, angelegt);
    if (fehler)
        angelegt.fehler =
            "der Eintrag bei " + pfad.string() + " ist nicht anzulegen: " + fehler.message();
    return angelegt;
}
