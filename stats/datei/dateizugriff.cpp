// Reading and writing the statistics file with POSIX calls, so that a hostile or
// broken file can neither hang the start nor lose the old counters on a failed save.
#include "dateizugriff.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t hoechstens_lesen = 64 * 1024;
constexpr std::string_view zeilenende = "\r\n";
constexpr std::string_view bom = "\xEF\xBB\xBF";
// Temporary files are named like the file plus this and six random characters; the marker
// keeps a player's own "Dorvak_.dat.backup" from looking like one.
constexpr std::string_view temporaer_zusatz = ".tmp-";
constexpr std::size_t zufallszeichen = 6; // the XXXXXX of mkostemp

std::error_code fehler_aus(int nummer) {
    return {nummer, std::generic_category()};
}
std::error_code letzter_fehler() {
    return fehler_aus(errno);
}

// Closes on early returns; the regular path calls schliessen() to see the result.
class Deskriptor {
  public:
    explicit Deskriptor(int fd) : fd_(fd) {}
    Deskriptor(const Deskriptor&) = delete;
    Deskriptor& operator=(const Deskriptor&) = delete;
    ~Deskriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int fd() const { return fd_; }
    std::error_code schliessen() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? std::error_code{} : letzter_fehler();
    }

  private:
    int fd_;
};

std::string_view ohne_rand(std::string_view zeile) {
    const auto anfang = zeile.find_first_not_of(" \t");
    if (anfang == std::string_view::npos)
        return {};
    return zeile.substr(anfang, zeile.find_last_not_of(" \t") - anfang + 1);
}

Zaehler zahl_aus_zeile(std::string_view zeile) {
    zeile = ohne_rand(zeile);
    Zaehler zahl = 0;
    // from_chars takes an optional minus and digits only: no plus, blank, point or
    // exponent, and out of range is an error, never a wrapped value.
    const auto [ende, fehler] = std::from_chars(zeile.data(), zeile.data() + zeile.size(), zahl);
    if (fehler != std::errc{} || ende != zeile.data() + zeile.size())
        return 0;
    return zahl;
}

// Cuts the next line off `rest`; a line ends in CR LF, LF or CR alone.
std::string_view naechste_zeile(std::string_view& rest) {
    const auto ende = rest.find_first_of("\r\n");
    const std::string_view zeile = rest.substr(0, ende);
    if (ende == std::string_view::npos)
        rest = {};
    else
        rest.remove_prefix(rest.compare(ende, 2, zeilenende) == 0 ? ende + 2 : ende + 1);
    return zeile;
}

std::error_code alles_schreiben(int fd, std::string_view daten) {
    while (!daten.empty()) {
        const ssize_t geschrieben = ::write(fd, daten.data(), daten.size());
        if (geschrieben < 0) {
            if (errno == EINTR)
                continue;
            return letzter_fehler();
        }
        daten.remove_prefix(static_cast<std::size_t>(geschrieben));
    }
    return {};
}

// Reads until end of file or `grenze` bytes, whichever comes first.
std::error_code begrenzt_lesen(int fd, std::string& inhalt, std::size_t grenze) {
    inhalt.resize(grenze);
    std::size_t gelesen = 0;
    while (gelesen < grenze) {
        const ssize_t n = ::read(fd, inhalt.data() + gelesen, grenze - gelesen);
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

std::filesystem::path verzeichnis_von(const std::filesystem::path& pfad) {
    const auto verzeichnis = pfad.parent_path();
    return verzeichnis.empty() ? std::filesystem::path(".") : verzeichnis;
}

mode_t neue_dateirechte() {
    // POSIX can read the umask only by setting it; the program has one thread.
    const mode_t maske = ::umask(0);
    ::umask(maske);
    return 0666 & ~maske;
}

// The rename is only durable once the directory entry is on disk.
std::error_code verzeichnis_sichern(const std::filesystem::path& verzeichnis) {
    const int fd = ::open(verzeichnis.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return letzter_fehler();
    Deskriptor datei(fd);
    if (::fsync(datei.fd()) != 0)
        return letzter_fehler();
    return datei.schliessen();
}

// Writes, syncs and closes the temporary file; the caller removes it on failure.
std::error_code temporaere_datei_fuellen(int fd, std::string_view daten) {
    Deskriptor datei(fd);
    if (auto fehler = alles_schreiben(datei.fd(), daten))
        return fehler;
    if (::fchmod(datei.fd(), neue_dateirechte()) != 0)
        return letzter_fehler();
    if (::fsync(datei.fd()) != 0)
        return letzter_fehler();
    return datei.schliessen();
}

// A regular file that open() reached; anything else (a FIFO, a device, a directory)
// is refused before a single byte is read.
std::error_code regulaere_datei_lesen(int fd, std::string& inhalt) {
    Deskriptor datei(fd);
    struct stat status {};
    if (::fstat(datei.fd(), &status) != 0)
        return letzter_fehler();
    if (S_ISDIR(status.st_mode))
        return fehler_aus(EISDIR);
    if (!S_ISREG(status.st_mode))
        return fehler_aus(EINVAL);
    if (auto fehler = begrenzt_lesen(datei.fd(), inhalt, hoechstens_lesen))
        return fehler;
    return datei.schliessen();
}

bool ist_temporaerer_name(const std::string& kandidat, const std::string& name) {
    const std::string anfang = name + std::string(temporaer_zusatz);
    if (kandidat.size() != anfang.size() + zufallszeichen || !kandidat.starts_with(anfang))
        return false;
    // The letters mkostemp draws from, spelled out because isalnum follows the locale.
    constexpr std::string_view zeichen =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    return kandidat.find_first_not_of(zeichen, anfang.size()) == std::string::npos;
}

} // namespace

std::string statistik_text(const Spielstatistik& statistik) {
    std::string text;
    for (const Zaehler zahl : {statistik.gewonnene_partien, statistik.verlorene_partien,
                               statistik.remis_partien, statistik.gesamte_partien}) {
        std::array<char, 24> puffer{}; // room for 19 digits and a sign, so to_chars cannot fail
        const auto ende = std::to_chars(puffer.data(), puffer.data() + puffer.size(), zahl).ptr;
        text.append(puffer.data(), ende);
        text.append(zeilenende);
    }
    return text;
}

// Lenient on purpose, since the player may edit the file:
// - a UTF-8 byte-order mark at the very start is skipped;
// - lines end in CR LF, LF or CR alone; the first four lines are the counters in file
//   order, further lines are ignored and missing ones give 0;
// - blanks and tabs around a number are ignored;
// - a line counts only if it is an optional minus sign and decimal digits (leading zeros
//   allowed) whose value fits the counter type; anything else gives 0 for that counter.
Spielstatistik statistik_lesen(std::string_view inhalt) {
    if (inhalt.substr(0, bom.size()) == bom)
        inhalt.remove_prefix(bom.size());
    Spielstatistik statistik;
    for (Zaehler* zaehler : {&statistik.gewonnene_partien, &statistik.verlorene_partien,
                             &statistik.remis_partien, &statistik.gesamte_partien}) {
        if (inhalt.empty())
            break;
        *zaehler = zahl_aus_zeile(naechste_zeile(inhalt));
    }
    return statistik;
}

Ladeergebnis statistik_laden(const std::filesystem::path& pfad) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    int fd;
    do
        fd = ::open(pfad.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);

    if (fd < 0) {
        const int oeffnen_fehler = errno;
        if (oeffnen_fehler != ENOENT)
            return {{}, {fehler_aus(oeffnen_fehler)}};
        struct stat status {};
        // ENOENT also comes from a dangling link; creating the file then would mean
        // following the link, so only a name that is truly absent is created.
        if (::lstat(pfad.c_str(), &status) == 0)
            return {{}, {fehler_aus(ENOENT)}};
        if (errno != ENOENT)
            return {{}, {letzter_fehler()}};
        return {{}, statistik_schreiben(pfad, Spielstatistik{})};
    }

    std::string inhalt;
    if (auto fehler = regulaere_datei_lesen(fd, inhalt))
        return {{}, {fehler}};
    return {statistik_lesen(inhalt), {}};
}

// Write beside the file and rename over it: a crash or a full disk leaves either the old
// file or the new one, never a truncated mix. rename also replaces a link named `pfad`
// instead of writing through it. If only the closing directory sync fails the new
// content is in place but may not survive a power loss, and the error is reported.
Dateiergebnis statistik_schreiben(const std::filesystem::path& pfad,
                                  const Spielstatistik& statistik) {
    if (pfad.filename().empty())
        return {fehler_aus(EISDIR)};
    const std::string muster = pfad.string() + std::string(temporaer_zusatz) + "XXXXXX";
    std::vector<char> temporaer(muster.begin(), muster.end());
    temporaer.push_back('\0');

    const int fd = ::mkostemp(temporaer.data(), O_CLOEXEC);
    if (fd < 0)
        return {letzter_fehler()};

    std::error_code fehler = temporaere_datei_fuellen(fd, statistik_text(statistik));
    if (!fehler && ::rename(temporaer.data(), pfad.c_str()) != 0)
        fehler = letzter_fehler();
    if (fehler) {
        ::unlink(temporaer.data());
        return {fehler};
    }
    return {verzeichnis_sichern(verzeichnis_von(pfad))};
}

void verwaiste_dateien_entfernen(const std::filesystem::path& pfad) {
    const std::string name = pfad.filename().string();
    if (name.empty())
        return;
    std::error_code fehler;
    std::filesystem::directory_iterator eintraege(verzeichnis_von(pfad), fehler);
    for (const std::filesystem::directory_iterator ende; !fehler && eintraege != ende;
         eintraege.increment(fehler)) {
        const auto& eintrag = *eintraege;
        std::error_code art_fehler;
        // symlink_status: a link is never followed, and only regular files go.
        if (!ist_temporaerer_name(eintrag.path().filename().string(), name) ||
            !std::filesystem::is_regular_file(eintrag.symlink_status(art_fehler)))
            continue;
        // unlink removes the entry itself and never a directory, even if the entry was
        // swapped since the check.
        ::unlink(eintrag.path().c_str());
    }
}
