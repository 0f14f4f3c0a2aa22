#include "dateisperre.h"

#include "dateizugriff.h"

#include <thread>

#include <sys/file.h>

namespace {

constexpr auto warten_zwischen_versuchen = std::chrono::milliseconds{10};

bool gleiche_datei(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::error_code alles_lesen(int fd, std::string& inhalt) {
    inhalt.resize(hoechstens_lesen);
    std::size_t gelesen = 0;
    while (gelesen < inhalt.size()) {
        const ssize_t n = ::pread(fd, inhalt.data() + gelesen, inhalt.size() - gelesen,
                                  static_cast<off_t>(gelesen));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return letzter_fehler();
        }
        if (n == 0)
            break;
        gelesen += static_cast<std::size_t>(n);
    }
    inhalt.resize(gelesen);
    return {};
}

std::error_code kopieren(const std::filesystem::path& ziel, const std::string& inhalt) {
    const int fd = oeffnen(ziel.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return letzter_fehler();
    Deskriptor kopie(fd);
    for (std::string_view rest = inhalt; !rest.empty();) {
        const ssize_t n = ::write(kopie.fd(), rest.data(), rest.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const auto fehler = letzter_fehler();
            ::unlink(ziel.c_str());
            return fehler;
        }
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    if (::fsync(kopie.fd()) != 0 || kopie.schliessen()) {
        const auto fehler = letzter_fehler();
        ::unlink(ziel.c_str());
        return fehler;
    }
    return {};
}

} // namespace

Dateisperre::Dateisperre(const std::filesystem::path& pfad, std::chrono::milliseconds frist,
                         bool anlegen) {
    const auto ende = std::chrono::steady_clock::now() + frist;
    while (!versuchen(pfad, anlegen)) {
        if (std::chrono::steady_clock::now() >= ende) {
            fehler_ = fehler_aus(EWOULDBLOCK);
            schritt_ = Schritt::sperren;
            return;
        }
        std::this_thread::sleep_for(warten_zwischen_versuchen);
    }
}

bool Dateisperre::versuchen(const std::filesystem::path& pfad, bool anlegen) {
    datei_ = Deskriptor{};
    angelegt_ = false;
    fehler_ = {};
    struct stat vorher {};
    if (::stat(pfad.c_str(), &vorher) == 0) {
        schritt_ = Schritt::lesen;
        if (S_ISDIR(vorher.st_mode))
            fehler_ = fehler_aus(EISDIR);
        else if (!S_ISREG(vorher.st_mode))
            fehler_ = fehler_aus(EINVAL);
        if (fehler_)
            return true;
        // Read and write where allowed, so a folder that refuses new files still lets the
        // save rewrite the file in place; a lock needs neither.
        int fd = oeffnen(pfad.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
            fd = oeffnen(pfad.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT)
                return false; // gone since the look: another copy renamed over it
            fehler_ = letzter_fehler();
            return true;
        }
        datei_ = Deskriptor(fd);
    } else if (errno == ENOENT && ::lstat(pfad.c_str(), &vorher) != 0 && errno == ENOENT) {
        // Truly absent, not a dangling link, which would be followed.
        schritt_ = Schritt::anlegen;
        if (!anlegen) {
            fehler_ = fehler_aus(ENOENT);
            return true;
        }
        const int fd = oeffnen(pfad.c_str(),
                               O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                return false; // another copy created it first
            fehler_ = letzter_fehler();
            return true;
        }
        datei_ = Deskriptor(fd);
        angelegt_ = true;
    } else {
        schritt_ = Schritt::lesen;
        fehler_ = errno == ENOENT ? fehler_aus(ENOENT) : letzter_fehler();
        return true;
    }

    schritt_ = Schritt::sperren;
    if (::flock(datei_.fd(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK || errno == EINTR)
            return false;
        fehler_ = letzter_fehler();
        return true;
    }
    // The file held may have been renamed over while this copy waited for it.
    struct stat gesperrt {
    }, jetzt{};
    if (::fstat(datei_.fd(), &gesperrt) != 0) {
        fehler_ = letzter_fehler();
        return true;
    }
    if (!S_ISREG(gesperrt.st_mode)) {
        schritt_ = Schritt::lesen;
        fehler_ = fehler_aus(EINVAL);
        return true;
    }
    return ::stat(pfad.c_str(), &jetzt) == 0 && gleiche_datei(gesperrt, jetzt);
}

std::error_code Dateisperre::lesen(std::string& inhalt) const {
    return alles_lesen(datei_.fd(), inhalt);
}

std::filesystem::path aufbewahren(const std::filesystem::path& pfad, const std::string* inhalt,
                                  std::error_code& fehler) {
    enum class Art { verweisen, verschieben, kopieren };
    for (Art art : {Art::verweisen, Art::verschieben, Art::kopieren}) {
        if (art == Art::kopieren && !inhalt)
            break;
        for (int nummer = 1; nummer < 1000; ++nummer) {
            std::filesystem::path ziel = pfad;
            ziel += nummer == 1 ? ".alt" : ".alt-" + std::to_string(nummer);
            int ergebnis = 0;
            switch (art) {
            case Art::verweisen:
                // link() makes a second name for the entry itself, also for a link, and never
                // replaces an existing name: the file stays where it was meanwhile.
                ergebnis = ::link(pfad.c_str(), ziel.c_str());
                break;
            case Art::verschieben:
                ergebnis =
                    ::renameat2(AT_FDCWD, pfad.c_str(), AT_FDCWD, ziel.c_str(), RENAME_NOREPLACE);
                break;
            case Art::kopieren:
                fehler = kopieren(ziel, *inhalt);
                ergebnis = fehler ? -1 : 0;
                if (fehler)
                    errno = fehler.value();
                break;
            }
            if (ergebnis == 0) {
                fehler = {};
                return ziel;
            }
            fehler = letzter_fehler();
            if (errno != EEXIST)
                break;
        }
    }
    return {};
}
