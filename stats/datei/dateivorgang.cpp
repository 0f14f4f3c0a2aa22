#include "dateivorgang.h"

#include <climits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

constexpr auto warten_zwischen_versuchen = std::chrono::milliseconds{10};
// A name that changes under a try (another program's commit renames over the file, or
// creates it) is tried again at once, while the time to wait lasts and at least this often.
constexpr int hoechstens_neu_versuchen = 100;
constexpr int hoechstens_verknuepfungen = 40; // the kernel's own limit
constexpr int hoechstens_namen = 1000;        // ".alt" to ".alt-999"
// A commit's new file is named "." + the file's name + this + six random characters.
constexpr std::string_view temporaer_zusatz = ".speichern-";
constexpr std::size_t zufallszeichen = 6; // the XXXXXX of mkostemp

std::string ueber_deskriptor(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

std::filesystem::path verzeichnis_von(const std::filesystem::path& pfad) {
    const auto verzeichnis = pfad.parent_path();
    return verzeichnis.empty() ? std::filesystem::path(".") : verzeichnis;
}

bool ordner_nimmt_neue_dateien(const std::filesystem::path& datei) {
    return ::faccessat(AT_FDCWD, verzeichnis_von(datei).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// Where a name leads: the folder that holds its last entry, which is no link (a file, a
// folder, anything else) or nothing yet.
struct Ort {
    Deskriptor ordner;
    std::string name;
    bool von_geteilter_verknuepfung = false; // the last link followed lies in a shared folder
    bool verweigert = false;
    std::error_code fehler;
};

// Follows the links from `pfad` one at a time, as the kernel does with fs.protected_symlinks
// and fs.protected_hardlinks set: in a sticky folder that others may write to, a link counts
// only where it belongs to this user or to the folder's owner, and a file with a second name
// is refused, since someone else may have made that name for a file of this user.
Ort aufloesen(const std::filesystem::path& pfad) {
    Ort ort;
    int fd = oeffnen(verzeichnis_von(pfad).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        ort.fehler = letzter_fehler();
        return ort;
    }
    ort.ordner = Deskriptor(fd);
    ort.name = pfad.filename().string();
    for (int schritt = 0; schritt < hoechstens_verknuepfungen; ++schritt) {
        if (ort.name.empty()) {
            ort.fehler = fehler_aus(EISDIR); // a link to a folder's name, such as "ziel/"
            return ort;
        }
        struct stat eintrag {};
        struct stat ordner {};
        if (::fstatat(ort.ordner.fd(), ort.name.c_str(), &eintrag, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                ort.fehler = letzter_fehler();
            return ort;
        }
        if (::fstat(ort.ordner.fd(), &ordner) != 0) {
            ort.fehler = letzter_fehler();
            return ort;
        }
        const bool geteilt = (ordner.st_mode & S_ISVTX) != 0 && (ordner.st_mode & S_IWOTH) != 0;
        const bool fremd = eintrag.st_uid != ::geteuid() && eintrag.st_uid != ordner.st_uid;
        if (geteilt &&
            (S_ISLNK(eintrag.st_mode) ? fremd : S_ISREG(eintrag.st_mode) && eintrag.st_nlink > 1)) {
            ort.verweigert = true;
            ort.fehler = fehler_aus(EACCES);
            return ort;
        }
        if (!S_ISLNK(eintrag.st_mode))
            return ort;
        std::string ziel(PATH_MAX, '\0');
        const ssize_t laenge =
            ::readlinkat(ort.ordner.fd(), ort.name.c_str(), ziel.data(), ziel.size());
        if (laenge < 0) {
            ort.fehler = letzter_fehler();
            return ort;
        }
        ziel.resize(static_cast<std::size_t>(laenge));
        const std::filesystem::path weiter(ziel);
        fd = ::openat(ort.ordner.fd(), verzeichnis_von(weiter).c_str(),
                      O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            ort.fehler = letzter_fehler();
            return ort;
        }
        ort.ordner = Deskriptor(fd);
        ort.name = weiter.filename().string();
        ort.von_geteilter_verknuepfung = geteilt;
    }
    ort.fehler = fehler_aus(ELOOP);
    return ort;
}

// Another program's commit may have renamed a new file over the one `status` describes: a
// lock on it counts only while the name still leads to it.
bool fuehrt_zu(const std::filesystem::path& pfad, const struct stat& status) {
    const Ort jetzt = aufloesen(pfad);
    struct stat dort {};
    return !jetzt.fehler &&
           ::fstatat(jetzt.ordner.fd(), jetzt.name.c_str(), &dort, AT_SYMLINK_NOFOLLOW) == 0 &&
           status.st_dev == dort.st_dev && status.st_ino == dort.st_ino;
}

// The rename is only durable once the folder's entry is on disk; whether it is cannot
// change what the file holds now, so the result is not looked at.
void verzeichnis_sichern(const std::filesystem::path& datei) {
    const int fd = oeffnen(verzeichnis_von(datei).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    Deskriptor verzeichnis(fd);
    ::fsync(verzeichnis.fd());
}

// The names of the extended attributes of `fd`, NUL-separated; empty for none. False when
// they cannot be listed.
bool attribute_auflisten(int fd, std::string& namen) {
    for (;;) {
        const ssize_t groesse = ::flistxattr(fd, nullptr, 0);
        if (groesse < 0)
            return errno == ENOTSUP;
        namen.assign(static_cast<std::size_t>(groesse), '\0');
        const ssize_t gelesen = groesse == 0 ? 0 : ::flistxattr(fd, namen.data(), namen.size());
        if (gelesen >= 0) {
            namen.resize(static_cast<std::size_t>(gelesen));
            return true;
        }
        if (errno != ERANGE) // grown meanwhile: once more
            return false;
    }
}

// Every extended attribute of `alt` on `neu`, the ACL (system.posix_acl_access) among them;
// after the mode, which would otherwise overwrite the ACL's mask. False when one cannot be
// copied.
bool attribute_kopieren(int alt, int neu) {
    // What the new file took from its folder (a default ACL) goes first.
    std::string namen;
    if (!attribute_auflisten(neu, namen))
        return false;
    for (std::size_t anfang = 0; anfang < namen.size();) {
        const char* name = namen.c_str() + anfang;
        anfang += std::char_traits<char>::length(name) + 1;
        if (::fremovexattr(neu, name) != 0)
            return false;
    }
    if (!attribute_auflisten(alt, namen))
        return false;
    std::string wert;
    for (std::size_t anfang = 0; anfang < namen.size();) {
        const char* name = namen.c_str() + anfang;
        anfang += std::char_traits<char>::length(name) + 1;
        const ssize_t groesse = ::fgetxattr(alt, name, nullptr, 0);
        if (groesse < 0)
            return false;
        wert.assign(static_cast<std::size_t>(groesse), '\0');
        const ssize_t gelesen = ::fgetxattr(alt, name, wert.data(), wert.size());
        if (gelesen < 0 ||
            ::fsetxattr(neu, name, wert.data(), static_cast<std::size_t>(gelesen), 0) != 0)
            return false;
    }
    return true;
}

struct Ersetzen {
    bool moeglich = true; // false: the file is to be rewritten in place instead
    std::error_code fehler;
};

// A new file beside `ziel` with the old one's owner, group, mode and extended attributes
// (its ACL among them), renamed over it. On any failure the old file is untouched and the new
// one removed; where something of the old file cannot be given to the new one, it is to be
// rewritten in place.
Ersetzen ersetzen(const std::filesystem::path& ziel, int alt_fd, const struct stat& alt,
                  std::string_view inhalt) {
    const std::string muster = temporaeres_muster(ziel);
    std::vector<char> name(muster.begin(), muster.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM)
            return {false, {}};
        return {true, letzter_fehler()};
    }
    Deskriptor neu(fd);
    const auto verwerfen = [&name, &neu](bool moeglich, std::error_code fehler) {
        neu = Deskriptor{};
        ::unlink(name.data());
        return Ersetzen{moeglich, fehler};
    };
    struct stat status {};
    if (::fstat(neu.fd(), &status) != 0)
        return verwerfen(true, letzter_fehler());
    // Only root or a member of the group may give the file away; where that fails the old
    // file keeps its owner by being rewritten in place. chown comes first: it clears set-id bits.
    if ((status.st_uid != alt.st_uid || status.st_gid != alt.st_gid) &&
        ::fchown(neu.fd(), alt.st_uid, alt.st_gid) != 0)
        return verwerfen(false, {});
    if (::fchmod(neu.fd(), alt.st_mode & 07777) != 0)
        return verwerfen(true, letzter_fehler());
    if (!attribute_kopieren(alt_fd, neu.fd()))
        return verwerfen(false, {});
    if (const std::error_code fehler = ab_anfang_schreiben(neu.fd(), inhalt))
        return verwerfen(true, fehler);
    if (::fsync(neu.fd()) != 0)
        return verwerfen(true, letzter_fehler());
    if (const std::error_code fehler = neu.schliessen())
        return verwerfen(true, fehler);
    if (::rename(name.data(), ziel.c_str()) != 0)
        return verwerfen(true, letzter_fehler());
    verzeichnis_sichern(ziel);
    return {};
}

std::filesystem::path freier_name(const std::filesystem::path& pfad, int nummer) {
    std::filesystem::path ziel = pfad;
    ziel += nummer == 1 ? ".alt" : ".alt-" + std::to_string(nummer);
    return ziel;
}

// Tries `anlegen` on free names beside `pfad` until one is not taken.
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
    return {};
}

// Never replaces a name that appeared meanwhile, nor follows a link planted there.
std::error_code ohne_ersetzen_umbenennen(const char* von, const std::filesystem::path& nach) {
    return ::renameat2(AT_FDCWD, von, AT_FDCWD, nach.c_str(), RENAME_NOREPLACE) == 0
               ? std::error_code{}
               : letzter_fehler();
}

// The copy is written under a commit's temporary name and only then given a free name beside
// `ziel`, so that a kill leaves no half copy under a kept name, only a leftover that the next
// clean-up removes.
std::filesystem::path kopie_anlegen(const std::filesystem::path& ziel, std::string_view inhalt,
                                    std::error_code& fehler) {
    const std::string muster = temporaeres_muster(ziel);
    std::vector<char> name(muster.begin(), muster.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        fehler = letzter_fehler();
        return {};
    }
    Deskriptor kopie(fd);
    fehler = ab_anfang_schreiben(kopie.fd(), inhalt);
    if (!fehler && ::fsync(kopie.fd()) != 0)
        fehler = letzter_fehler();
    if (const std::error_code geschlossen = kopie.schliessen(); !fehler)
        fehler = geschlossen;
    std::filesystem::path unter;
    if (!fehler)
        unter = unter_freiem_namen(ziel, fehler, [&name](const std::filesystem::path& frei) {
            return ohne_ersetzen_umbenennen(name.data(), frei);
        });
    if (unter.empty())
        ::unlink(name.data());
    return unter;
}

std::string temporaerer_anfang(const std::filesystem::path& pfad) {
    return "." + pfad.filename().string() + std::string(temporaer_zusatz);
}

bool ist_temporaerer_name(const std::string& kandidat, const std::string& anfang) {
    if (kandidat.size() != anfang.size() + zufallszeichen || !kandidat.starts_with(anfang))
        return false;
    // The letters mkostemp draws from, spelled out because isalnum follows the locale.
    constexpr std::string_view zeichen =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    return kandidat.find_first_not_of(zeichen, anfang.size()) == std::string::npos;
}

} // namespace

Dateivorgang::Dateivorgang(const std::filesystem::path& pfad, const Optionen& optionen)
    : pfad_(pfad), optionen_(optionen) {
    sperren(optionen.frist);
}

bool Dateivorgang::fortsetzen() {
    ergebnis_ = {};
    struct stat status {};
    gesperrt_ = gesperrt_ && ::fstat(datei_.fd(), &status) == 0 && fuehrt_zu(pfad_, status);
    return gesperrt_;
}

void Dateivorgang::warten(std::chrono::milliseconds frist) {
    if (ergebnis_.belegt())
        sperren(frist);
}

void Dateivorgang::sperren(std::chrono::milliseconds frist) {
    oeffnen_und_sperren(frist);
    // What stands at the name and cannot be read as a file goes aside for a new one.
    const std::error_code& fehler = ergebnis_.fehler;
    if (ergebnis_.schritt == Schritt::oeffnen && !ergebnis_.verweigert &&
        (fehler == std::errc::invalid_argument ||
         fehler == std::errc::too_many_symbolic_link_levels ||
         fehler == std::errc::permission_denied) &&
        beiseite_stellen(pfad_, fehler))
        oeffnen_und_sperren({});
    if (gesperrt_ && std::exchange(optionen_.aufraeumen, false))
        verwaiste_dateien_entfernen(ziel_, hoechstens_lesen);
}

bool Dateivorgang::fehlschlag(Schritt schritt, std::error_code fehler) {
    ergebnis_.schritt = schritt;
    ergebnis_.fehler = fehler;
    return false;
}

void Dateivorgang::oeffnen_und_sperren(std::chrono::milliseconds frist) {
    const auto ende = std::chrono::steady_clock::now() + frist;
    for (int neu = 0;;) {
        switch (versuchen(optionen_.anlegen)) {
        case Versuch::fertig:
            return;
        case Versuch::nochmal:
            if (++neu < hoechstens_neu_versuchen || std::chrono::steady_clock::now() < ende)
                continue;
            // Other commits keep replacing the file: as good as a busy lock.
            fehlschlag(Schritt::sperren, fehler_aus(EWOULDBLOCK));
            return;
        case Versuch::belegt:
            if (std::chrono::steady_clock::now() >= ende) {
                fehlschlag(Schritt::sperren, fehler_aus(EWOULDBLOCK));
                return;
            }
            if (optionen_.abbrechen && optionen_.abbrechen()) {
                datei_ = Deskriptor{};
                fehlschlag(Schritt::sperren, fehler_aus(ECANCELED));
                return;
            }
            std::this_thread::sleep_for(warten_zwischen_versuchen);
            break;
        }
    }
}

Dateivorgang::Versuch Dateivorgang::versuchen(bool anlegen) {
    datei_ = Deskriptor{};
    gesperrt_ = false;
    schreibschutz_ = {};
    ergebnis_.fehler = {};
    ergebnis_.schritt = Schritt::oeffnen;
    ergebnis_.verweigert = false;
    const Ort ort = aufloesen(pfad_);
    if (ort.fehler) {
        ergebnis_.verweigert = ort.verweigert;
        fehlschlag(Schritt::oeffnen, ort.fehler);
        return Versuch::fertig;
    }
    const int weg = ::openat(ort.ordner.fd(), ort.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (weg < 0) {
        if (errno != ENOENT) {
            fehlschlag(Schritt::oeffnen, letzter_fehler());
            return Versuch::fertig;
        }
        if (!anlegen) {
            fehlschlag(Schritt::anlegen, fehler_aus(ENOENT));
            return Versuch::fertig;
        }
        if (ort.von_geteilter_verknuepfung) {
            ergebnis_.verweigert = true;
            fehlschlag(Schritt::anlegen, fehler_aus(EACCES));
            return Versuch::fertig;
        }
        // O_EXCL and O_NOFOLLOW open nothing that appeared meanwhile; the next try opens it.
        const int fd =
            ::openat(ort.ordner.fd(), ort.name.c_str(),
                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            fehlschlag(Schritt::anlegen, letzter_fehler());
            return Versuch::fertig;
        }
        if (fd >= 0) {
            if (const std::error_code fehler = Deskriptor(fd).schliessen()) {
                fehlschlag(Schritt::anlegen, fehler);
                return Versuch::fertig;
            }
        }
        return Versuch::nochmal;
    }
    const Deskriptor wegweiser(weg);
    struct stat status {};
    if (::fstat(weg, &status) != 0) {
        fehlschlag(Schritt::oeffnen, letzter_fehler());
        return Versuch::fertig;
    }
    if (S_ISLNK(status.st_mode)) // a link appeared since the name was followed
        return Versuch::nochmal;
    if (!S_ISREG(status.st_mode)) {
        fehlschlag(Schritt::oeffnen, fehler_aus(S_ISDIR(status.st_mode) ? EISDIR : EINVAL));
        return Versuch::fertig;
    }

    // Through the descriptor the very file just checked is opened: no FIFO or device swapped
    // in meanwhile. Read and write where allowed; a lock needs neither.
    const std::string ueber = ueber_deskriptor(weg);
    int fd = oeffnen(ueber.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY)) {
        schreibschutz_ = letzter_fehler();
        fd = oeffnen(ueber.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }
    if (fd < 0) {
        fehlschlag(Schritt::oeffnen, letzter_fehler());
        return Versuch::fertig;
    }
    datei_ = Deskriptor(fd);
    std::error_code fehler;
    ziel_ = std::filesystem::read_symlink(ueber, fehler);
    if (fehler) {
        fehlschlag(Schritt::oeffnen, fehler);
        return Versuch::fertig;
    }

    ergebnis_.schritt = Schritt::sperren;
    if (::flock(datei_.fd(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK || errno == EINTR)
            return Versuch::belegt;
        fehlschlag(Schritt::sperren, letzter_fehler());
        return Versuch::fertig;
    }
    if (!fuehrt_zu(pfad_, status))
        return Versuch::nochmal;
    gesperrt_ = true;
    return Versuch::fertig;
}

bool Dateivorgang::beiseite_stellen(const std::filesystem::path& eintrag, std::error_code grund) {
    ergebnis_.beiseite_grund = grund;
    std::error_code fehler;
    const std::filesystem::path unter =
        unter_freiem_namen(eintrag, fehler, [&eintrag](const std::filesystem::path& ziel) {
            return ohne_ersetzen_umbenennen(eintrag.c_str(), ziel);
        });
    if (unter.empty())
        return fehlschlag(Schritt::aufbewahren, fehler);
    ergebnis_.aufbewahrt = unter;
    return true;
}

std::optional<std::string> Dateivorgang::lesen() {
    bisher_.reset();
    if (!datei_)
        return std::nullopt;
    // One byte past the limit tells whether the file holds more.
    std::string inhalt(hoechstens_lesen + 1, '\0');
    std::size_t zahl = 0;
    while (zahl < inhalt.size()) {
        const ssize_t n = ::pread(datei_.fd(), inhalt.data() + zahl, inhalt.size() - zahl,
                                  static_cast<off_t>(zahl));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (gesperrt_)
                fehlschlag(Schritt::lesen, letzter_fehler());
            return std::nullopt;
        }
        if (n == 0)
            break;
        zahl += static_cast<std::size_t>(n);
    }
    if (zahl <= hoechstens_lesen) {
        inhalt.resize(zahl);
        bisher_ = inhalt;
        return inhalt;
    }
    if (!gesperrt_)
        return std::nullopt;
    // Too large to copy: the file itself goes aside, and a new one takes its place.
    inhalt.resize(hoechstens_lesen);
    gesperrt_ = false;
    if (!beiseite_stellen(ziel_, fehler_aus(EFBIG)))
        return std::nullopt;
    oeffnen_und_sperren({});
    if (!gesperrt_)
        return std::nullopt;
    bisher_ = std::string{};
    return inhalt;
}

bool Dateivorgang::kopie_behalten(std::string_view inhalt) {
    std::error_code fehler;
    const std::filesystem::path unter = kopie_anlegen(ziel_, inhalt, fehler);
    if (unter.empty())
        return fehlschlag(Schritt::aufbewahren, fehler);
    ergebnis_.aufbewahrt = unter;
    return true;
}

bool Dateivorgang::festschreiben(std::string_view inhalt) {
    if (!gesperrt_)
        return false;
    const auto unberuehrt = [this](std::error_code fehler) {
        ergebnis_.unberuehrt = true;
        return fehlschlag(Schritt::schreiben, fehler);
    };
    if (schreibschutz_)
        return unberuehrt(schreibschutz_);
    struct stat status {};
    if (::fstat(datei_.fd(), &status) != 0)
        return unberuehrt(letzter_fehler());
    if (status.st_nlink == 1 && ordner_nimmt_neue_dateien(ziel_)) {
        const Ersetzen ersetzt = ersetzen(ziel_, datei_.fd(), status, inhalt);
        if (ersetzt.moeglich) {
            if (ersetzt.fehler)
                return unberuehrt(ersetzt.fehler);
            ergebnis_.fehler = {};
            return true;
        }
    }
    // In place, the old bytes must be known to go back should the rewrite fail half way.
    if (!bisher_) {
        ergebnis_.unberuehrt = true;
        return ergebnis_.fehler ? false : fehlschlag(Schritt::lesen, fehler_aus(EIO));
    }
    const std::error_code fehler = an_ort_schreiben(inhalt);
    if (!fehler || haelt(inhalt)) {
        ergebnis_.fehler = {};
        return true;
    }
    // Half written, the file could read as something that holds part of the new bytes: the
    // old ones go back where they can.
    an_ort_schreiben(*bisher_);
    if (haelt(inhalt)) {
        ergebnis_.fehler = {};
        return true;
    }
    return fehlschlag(Schritt::schreiben, fehler);
}

bool Dateivorgang::haelt(std::string_view inhalt) const {
    std::string zurueck(hoechstens_lesen + 1, '\0');
    const ssize_t n = ::pread(datei_.fd(), zurueck.data(), zurueck.size(), 0);
    if (n < 0)
        return false;
    zurueck.resize(static_cast<std::size_t>(n));
    return haelt_geschriebenes(zurueck, inhalt);
}

// Written first, cut to length then. Shorter new bytes are padded with blanks to the old
// length: a kill or a failing truncation in between leaves the new bytes whole with blanks
// after them, never a tail of the old bytes, nor an empty file.
std::error_code Dateivorgang::an_ort_schreiben(std::string_view inhalt) const {
    struct stat status {};
    if (::fstat(datei_.fd(), &status) != 0)
        return letzter_fehler();
    std::string aufgefuellt(inhalt);
    if (status.st_size > static_cast<off_t>(inhalt.size()) &&
        status.st_size <= static_cast<off_t>(hoechstens_lesen))
        aufgefuellt.resize(static_cast<std::size_t>(status.st_size), ' ');
    std::error_code fehler = ab_anfang_schreiben(datei_.fd(), aufgefuellt);
    if (!fehler && ::ftruncate(datei_.fd(), static_cast<off_t>(inhalt.size())) != 0)
        fehler = letzter_fehler();
    if (!fehler && ::fsync(datei_.fd()) != 0)
        fehler = letzter_fehler();
    return fehler;
}

bool haelt_geschriebenes(std::string_view gelesen, std::string_view geschrieben) {
    return gelesen.starts_with(geschrieben) &&
           gelesen.find_first_not_of(' ', geschrieben.size()) == std::string_view::npos;
}

bool halb_geschrieben(std::string_view gelesen, std::string_view vorher,
                      std::string_view geschrieben) {
    // Shorter new bytes go in padded to the old length; the cut to length comes last.
    std::string neu(geschrieben);
    if (neu.size() < vorher.size())
        neu.resize(vorher.size(), ' ');
    if (gelesen.size() < vorher.size() || gelesen.size() > neu.size())
        return false;
    for (std::size_t i = 0; i < gelesen.size(); ++i)
        if (gelesen[i] != neu[i] && (i >= vorher.size() || gelesen[i] != vorher[i]))
            return false;
    return true;
}

std::string temporaeres_muster(const std::filesystem::path& datei) {
    return (verzeichnis_von(datei) / temporaerer_anfang(datei)).string() + "XXXXXX";
}

void verwaiste_dateien_entfernen(const std::filesystem::path& pfad, std::size_t groesster_inhalt) {
    if (pfad.filename().empty())
        return;
    const std::string anfang = temporaerer_anfang(pfad);
    std::error_code fehler;
    std::filesystem::directory_iterator eintraege(verzeichnis_von(pfad), fehler);
    for (const std::filesystem::directory_iterator ende; !fehler && eintraege != ende;
         eintraege.increment(fehler)) {
        const auto& eintrag = eintraege->path();
        struct stat status {};
        // lstat: a link is never followed, and only small regular files of this user go.
        if (!ist_temporaerer_name(eintrag.filename().string(), anfang) ||
            ::lstat(eintrag.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
            status.st_uid != ::geteuid() || status.st_size > static_cast<off_t>(groesster_inhalt))
            continue;
        // unlink removes the entry itself and never a directory, even if the entry was
        // swapped since the check.
        ::unlink(eintrag.c_str());
    }
}
