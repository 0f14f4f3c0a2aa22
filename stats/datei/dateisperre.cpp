#include "dateisperre.h"

#include "dateizugriff.h"

#include <climits>
#include <string>
#include <thread>
#include <vector>

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

constexpr auto warten_zwischen_versuchen = std::chrono::milliseconds{10};
// A name that changes under a try (another copy's save renames over the file, or creates
// it) is tried again at once, while the time to wait lasts and at least this often.
constexpr int hoechstens_neu_versuchen = 100;
constexpr int hoechstens_verknuepfungen = 40; // the kernel's own limit

bool gleiche_datei(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string ueber_deskriptor(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

bool ordner_nimmt_neue_dateien(const std::filesystem::path& datei) {
    return ::faccessat(AT_FDCWD, datei.parent_path().c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// The target of the link `name` in `ordner`, read only once the kernel has followed that very
// link under its own rules and found nothing at its end: it refuses links of other users in
// shared sticky folders (EACCES). Empty, and no error, when `name` is no such link by now.
std::error_code ziel_lesen(int ordner, const std::string& name, std::string& ziel) {
    ziel.clear();
    const int fd = ::openat(ordner, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? std::error_code{} : letzter_fehler();
    // Held open, the link cannot give its inode to another while it is looked at.
    const Deskriptor verknuepfung(fd);
    struct stat vorher {};
    if (::fstat(fd, &vorher) != 0)
        return letzter_fehler();
    if (!S_ISLNK(vorher.st_mode))
        return {};
    const int gefolgt = ::openat(ordner, name.c_str(), O_PATH | O_CLOEXEC);
    if (gefolgt >= 0) {
        ::close(gefolgt);
        return {};
    }
    if (errno != ENOENT)
        return letzter_fehler();
    struct stat nachher {};
    if (::fstatat(ordner, name.c_str(), &nachher, AT_SYMLINK_NOFOLLOW) != 0 ||
        !gleiche_datei(vorher, nachher))
        return {};
    std::string puffer(PATH_MAX, '\0');
    const ssize_t laenge = ::readlinkat(fd, "", puffer.data(), puffer.size());
    if (laenge < 0)
        return letzter_fehler();
    ziel.assign(puffer.data(), static_cast<std::size_t>(laenge));
    return {};
}

// Creates the empty file at `pfad`, or where the links from it end when they lead nowhere.
// The file is made in its folder with O_EXCL and O_NOFOLLOW, which opens nothing that stands
// there (a FIFO, a device, a file): what appeared meanwhile is no error, the next try opens
// it. A link is followed one step only as the kernel follows it (ziel_lesen()).
std::error_code am_ende_anlegen(const std::filesystem::path& pfad) {
    const std::filesystem::path ort = pfad.has_parent_path() ? pfad.parent_path() : ".";
    int fd = oeffnen(ort.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return letzter_fehler();
    Deskriptor ordner(fd);
    std::string name = pfad.filename().string();
    for (int schritt = 0; schritt < hoechstens_verknuepfungen; ++schritt) {
        if (name.empty())
            return fehler_aus(EISDIR); // a link to a folder's name, such as "ziel/"
        fd = ::openat(ordner.fd(), name.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd >= 0)
            return Deskriptor(fd).schliessen();
        if (errno != EEXIST)
            return letzter_fehler();
        std::string ziel;
        if (const std::error_code fehler = ziel_lesen(ordner.fd(), name, ziel))
            return fehler;
        if (ziel.empty())
            return {};
        const std::filesystem::path weiter(ziel);
        const std::filesystem::path dort = weiter.has_parent_path() ? weiter.parent_path() : ".";
        fd = ::openat(ordner.fd(), dort.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return letzter_fehler();
        ordner = Deskriptor(fd);
        name = weiter.filename().string();
    }
    return fehler_aus(ELOOP);
}

// The rename is only durable once the folder's entry is on disk; whether it is cannot
// change what the file holds now, so the result is not looked at.
void verzeichnis_sichern(const std::filesystem::path& verzeichnis) {
    const int fd = oeffnen(verzeichnis.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    Deskriptor datei(fd);
    ::fsync(datei.fd());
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
    if (const std::error_code fehler = alles_schreiben(neu.fd(), inhalt))
        return verwerfen(true, fehler);
    if (::fsync(neu.fd()) != 0)
        return verwerfen(true, letzter_fehler());
    if (const std::error_code fehler = neu.schliessen())
        return verwerfen(true, fehler);
    if (::rename(name.data(), ziel.c_str()) != 0)
        return verwerfen(true, letzter_fehler());
    verzeichnis_sichern(ziel.parent_path());
    return {};
}

std::error_code ab_anfang_schreiben(int fd, std::string_view daten) {
    for (off_t ab = 0; !daten.empty();) {
        const ssize_t geschrieben = ::pwrite(fd, daten.data(), daten.size(), ab);
        if (geschrieben < 0) {
            if (errno == EINTR)
                continue;
            return letzter_fehler();
        }
        daten.remove_prefix(static_cast<std::size_t>(geschrieben));
        ab += geschrieben;
    }
    return {};
}

} // namespace

Dateisperre::Dateisperre(const std::filesystem::path& pfad, std::chrono::milliseconds frist,
                         bool anlegen, const std::function<bool()>& aufhoeren) {
    const auto ende = std::chrono::steady_clock::now() + frist;
    for (int neu = 0;;) {
        switch (versuchen(pfad, anlegen)) {
        case Versuch::fertig:
            return;
        case Versuch::nochmal:
            if (++neu < hoechstens_neu_versuchen || std::chrono::steady_clock::now() < ende)
                continue;
            // Other saves keep replacing the file: as good as a busy lock.
            fehler_ = fehler_aus(EWOULDBLOCK);
            schritt_ = Schritt::sperren;
            return;
        case Versuch::belegt:
            if (std::chrono::steady_clock::now() >= ende) {
                fehler_ = fehler_aus(EWOULDBLOCK);
                schritt_ = Schritt::sperren;
                return;
            }
            if (aufhoeren && aufhoeren()) {
                datei_ = Deskriptor{};
                fehler_ = fehler_aus(ECANCELED);
                schritt_ = Schritt::sperren;
                return;
            }
            std::this_thread::sleep_for(warten_zwischen_versuchen);
            break;
        }
    }
}

Dateisperre::Versuch Dateisperre::versuchen(const std::filesystem::path& pfad, bool anlegen) {
    datei_ = Deskriptor{};
    fehler_ = {};
    schreibschutz_ = {};
    schritt_ = Schritt::lesen;
    const int weg = oeffnen(pfad.c_str(), O_PATH | O_CLOEXEC);
    if (weg < 0) {
        if (errno != ENOENT) {
            fehler_ = letzter_fehler();
            return Versuch::fertig;
        }
        schritt_ = Schritt::anlegen;
        fehler_ = anlegen ? am_ende_anlegen(pfad) : fehler_aus(ENOENT);
        return fehler_ ? Versuch::fertig : Versuch::nochmal;
    }
    const Deskriptor wegweiser(weg);
    struct stat status {};
    if (::fstat(weg, &status) != 0)
        fehler_ = letzter_fehler();
    else if (S_ISDIR(status.st_mode))
        fehler_ = fehler_aus(EISDIR);
    else if (!S_ISREG(status.st_mode))
        fehler_ = fehler_aus(EINVAL);
    if (fehler_)
        return Versuch::fertig;

    // Through the descriptor the very file just checked is opened, whatever the name leads to
    // now. Read and write where allowed; a lock needs neither.
    const std::string ueber = ueber_deskriptor(weg);
    int fd = oeffnen(ueber.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY)) {
        schreibschutz_ = letzter_fehler();
        fd = oeffnen(ueber.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }
    if (fd < 0) {
        fehler_ = letzter_fehler();
        return Versuch::fertig;
    }
    datei_ = Deskriptor(fd);
    ziel_ = std::filesystem::read_symlink(ueber, fehler_);
    if (fehler_)
        return Versuch::fertig;

    schritt_ = Schritt::sperren;
    if (::flock(datei_.fd(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK || errno == EINTR)
            return Versuch::belegt;
        fehler_ = letzter_fehler();
        return Versuch::fertig;
    }
    // Another copy's save may have renamed a new file over this one while this copy waited.
    struct stat jetzt {};
    if (::stat(pfad.c_str(), &jetzt) != 0 || !gleiche_datei(status, jetzt))
        return Versuch::nochmal;
    return Versuch::fertig;
}

bool Dateisperre::belegt() const {
    return datei_ && fehler_ == std::errc::operation_would_block;
}

bool Dateisperre::nur_ersetzt() const {
    struct stat status {};
    if (!datei_ || schreibschutz_ || ::fstat(datei_.fd(), &status) != 0)
        return false;
    const bool eigene =
        ::geteuid() == 0 || (status.st_uid == ::geteuid() && status.st_gid == ::getegid());
    // A file with extended attributes may be one whose attributes a new file cannot take.
    std::string attribute;
    return status.st_nlink == 1 && eigene && ordner_nimmt_neue_dateien(ziel_) &&
           attribute_auflisten(datei_.fd(), attribute) && attribute.empty();
}

Gelesen Dateisperre::lesen() const {
    // One byte past the limit tells whether the file holds more.
    Gelesen gelesen;
    gelesen.inhalt.resize(hoechstens_lesen + 1);
    std::size_t zahl = 0;
    while (zahl < gelesen.inhalt.size()) {
        const ssize_t n = ::pread(datei_.fd(), gelesen.inhalt.data() + zahl,
                                  gelesen.inhalt.size() - zahl, static_cast<off_t>(zahl));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            gelesen.fehler = letzter_fehler();
            break;
        }
        if (n == 0)
            break;
        zahl += static_cast<std::size_t>(n);
    }
    gelesen.vollstaendig = zahl <= hoechstens_lesen;
    gelesen.inhalt.resize(std::min(zahl, hoechstens_lesen));
    return gelesen;
}

std::error_code Dateisperre::schreiben(std::string_view inhalt,
                                       std::optional<std::string_view> bisher) const {
    if (fehler_)
        return fehler_;
    if (schreibschutz_)
        return schreibschutz_;
    struct stat status {};
    if (::fstat(datei_.fd(), &status) != 0)
        return letzter_fehler();
    if (status.st_nlink == 1 && ordner_nimmt_neue_dateien(ziel_)) {
        const Ersetzen ersetzt = ersetzen(ziel_, datei_.fd(), status, inhalt);
        if (ersetzt.moeglich)
            return ersetzt.fehler;
    }
    const std::error_code fehler = an_ort_schreiben(inhalt);
    if (!fehler || haelt(inhalt))
        return {};
    // Half written, the file could read as counters that hold some of the new games: the
    // old bytes go back where they can.
    if (bisher)
        an_ort_schreiben(*bisher);
    return haelt(inhalt) ? std::error_code{} : fehler;
}

// The file reads as `inhalt` does, all of it and without loss: blanks an in-place write left
// before its truncation count as nothing.
bool Dateisperre::haelt(std::string_view inhalt) const {
    const Gelesen zurueck = lesen();
    if (zurueck.fehler || !zurueck.vollstaendig)
        return false;
    const Dateiinhalt datei = statistik_lesen(zurueck.inhalt);
    return zurueck.inhalt == inhalt || (datei.verlustfrei && !zurueck.inhalt.empty() &&
                                        datei.zaehler == statistik_lesen(inhalt).zaehler);
}

// Written first, cut to length then. Shorter new bytes are padded with blanks to the old
// length, which the reader takes as an empty last line: a kill or a failing truncation in
// between leaves the new counters whole, never a tail of old digits that would read as more
// lines, nor an empty file.
std::error_code Dateisperre::an_ort_schreiben(std::string_view inhalt) const {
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
