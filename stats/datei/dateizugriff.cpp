// Reading and writing the statistics file with POSIX calls, so that a hostile or
// broken file can neither hang the start nor lose the old counters on a failed save.
#include "dateizugriff.h"

#include "posix.h"

#include <array>
#include <charconv>
#include <limits>
#include <vector>

#include <sys/stat.h>

namespace {

constexpr std::string_view zeilenende = "\r\n";
constexpr std::string_view bom = "\xEF\xBB\xBF";
// A temporary file is named "." + the file's name + this + six random characters: hidden,
// and with a marker no player's own copy of the file carries by accident.
constexpr std::string_view temporaer_zusatz = ".speichern-";
constexpr std::size_t zufallszeichen = 6; // the XXXXXX of mkostemp
// Four lines of a sign, 19 digits and CR LF: no temporary file of a save is larger.
constexpr off_t groesste_datei = 4 * (1 + 19 + 2);

std::string_view ohne_rand(std::string_view zeile) {
    const auto anfang = zeile.find_first_not_of(" \t");
    if (anfang == std::string_view::npos)
        return {};
    return zeile.substr(anfang, zeile.find_last_not_of(" \t") - anfang + 1);
}

// An optional minus, digits, and optionally a point and digits: the nearest whole number,
// a half away from zero, held at the counter type's limits. Anything else gives 0.
Zaehler zahl_aus_zeile(std::string_view zeile) {
    zeile = ohne_rand(zeile);
    const bool negativ = zeile.starts_with('-');
    if (negativ)
        zeile.remove_prefix(1);
    const auto punkt = zeile.find('.');
    const std::string_view ganz = zeile.substr(0, punkt);
    const std::string_view bruch =
        punkt == std::string_view::npos ? std::string_view{} : zeile.substr(punkt + 1);
    constexpr std::string_view ziffern = "0123456789";
    if (ganz.empty() || ganz.find_first_not_of(ziffern) != std::string_view::npos ||
        (punkt != std::string_view::npos &&
         (bruch.empty() || bruch.find_first_not_of(ziffern) != std::string_view::npos)))
        return 0;

    // Digits only, so from_chars fails only on a value beyond 64 bits.
    std::uint64_t betrag = 0;
    const auto [ende, fehler] = std::from_chars(ganz.data(), ganz.data() + ganz.size(), betrag);
    constexpr std::uint64_t voll = std::numeric_limits<std::uint64_t>::max();
    if (fehler != std::errc{})
        betrag = voll;
    if (!bruch.empty() && bruch.front() >= '5' && betrag < voll)
        ++betrag;
    constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<Zaehler>::max());
    if (negativ)
        return betrag > max ? std::numeric_limits<Zaehler>::min() : -static_cast<Zaehler>(betrag);
    return betrag > max ? std::numeric_limits<Zaehler>::max() : static_cast<Zaehler>(betrag);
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

std::string temporaerer_anfang(const std::filesystem::path& pfad) {
    return "." + pfad.filename().string() + std::string(temporaer_zusatz);
}

mode_t neue_dateirechte() {
    // POSIX can read the umask only by setting it; the program has one thread.
    const mode_t maske = ::umask(0);
    ::umask(maske);
    return 0666 & ~maske;
}

// The rename is only durable once the directory entry is on disk; whether it is cannot
// change what the file holds now, so the result is not looked at.
void verzeichnis_sichern(const std::filesystem::path& verzeichnis) {
    const int fd = oeffnen(verzeichnis.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    Deskriptor datei(fd);
    ::fsync(datei.fd());
}

// The old file's permission bits, owner and group, where there is an old regular file.
struct Vorbild {
    bool vorhanden = false;
    struct stat status {};
};

Vorbild vorbild_von(const std::filesystem::path& pfad) {
    Vorbild vorbild;
    vorbild.vorhanden =
        ::stat(pfad.c_str(), &vorbild.status) == 0 && S_ISREG(vorbild.status.st_mode);
    return vorbild;
}

// Writes, syncs and closes the temporary file; the caller removes it on failure.
std::error_code temporaere_datei_fuellen(int fd, std::string_view daten, const Vorbild& vorbild) {
    Deskriptor datei(fd);
    if (auto fehler = alles_schreiben(datei.fd(), daten))
        return fehler;
    mode_t rechte = neue_dateirechte();
    if (vorbild.vorhanden) {
        // Only root or the owner may give a file away; for everyone else the new file stays
        // theirs, which is no reason to fail the save. chown comes first: it clears set-id bits.
        [[maybe_unused]] const int gegeben =
            ::fchown(datei.fd(), vorbild.status.st_uid, vorbild.status.st_gid);
        // The owner keeps reading and writing it, or the next save could not read it back.
        rechte = (vorbild.status.st_mode & 07777) | S_IRUSR | S_IWUSR;
    }
    if (::fchmod(datei.fd(), rechte) != 0)
        return letzter_fehler();
    if (::fsync(datei.fd()) != 0)
        return letzter_fehler();
    return datei.schliessen();
}

// For a folder that refuses new files: the regular file at `pfad` itself (never a link)
// takes the new content, is cut to its length and flushed.
std::error_code an_ort_schreiben(const std::filesystem::path& pfad, std::string_view daten) {
    const int fd = oeffnen(pfad.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return letzter_fehler();
    Deskriptor datei(fd);
    struct stat status {};
    if (::fstat(datei.fd(), &status) != 0)
        return letzter_fehler();
    if (!S_ISREG(status.st_mode))
        return fehler_aus(EINVAL);
    if (auto fehler = alles_schreiben(datei.fd(), daten))
        return fehler;
    if (::ftruncate(datei.fd(), static_cast<off_t>(daten.size())) != 0)
        return letzter_fehler();
    // The content is in the file now; like the folder's sync after a rename, a failed
    // flush cannot undo that.
    ::fsync(datei.fd());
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

bool ist_temporaerer_name(const std::string& kandidat, const std::string& anfang) {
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
// - a line counts if it is an optional minus sign and decimal digits (leading zeros
//   allowed), optionally with a point and more digits; anything else gives 0.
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

bool wie_geschrieben(std::string_view inhalt) {
    return inhalt == statistik_text(statistik_lesen(inhalt));
}

Ladeergebnis statistik_laden(const std::filesystem::path& pfad) {
    struct stat status {};
    if (::stat(pfad.c_str(), &status) != 0) {
        const int art_fehler = errno;
        if (art_fehler != ENOENT)
            return {{}, {fehler_aus(art_fehler)}};
        // ENOENT also comes from a dangling link; creating the file then would mean
        // following the link, so only a name that is truly absent is created.
        if (::lstat(pfad.c_str(), &status) == 0)
            return {{}, {fehler_aus(ENOENT)}};
        if (errno != ENOENT)
            return {{}, {letzter_fehler()}};
        return {{}, statistik_schreiben(pfad, Spielstatistik{})};
    }
    if (S_ISDIR(status.st_mode))
        return {{}, {fehler_aus(EISDIR)}};
    if (!S_ISREG(status.st_mode))
        return {{}, {fehler_aus(EINVAL)}};

    // O_NONBLOCK: should a FIFO take the file's place after the check, opening it neither
    // waits for a writer nor is it read: regulaere_datei_lesen checks the type again.
    const int fd = oeffnen(pfad.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {{}, {letzter_fehler()}};
    std::string inhalt;
    if (auto fehler = regulaere_datei_lesen(fd, inhalt))
        return {{}, {fehler}};
    return {statistik_lesen(inhalt), {}};
}

// Write beside the file and rename over it: a crash or a full disk leaves either the old
// file or the new one, never a truncated mix. rename also replaces a link named `pfad`
// instead of writing through it.
Dateiergebnis statistik_schreiben(const std::filesystem::path& pfad,
                                  const Spielstatistik& statistik) {
    if (pfad.filename().empty())
        return {fehler_aus(EISDIR)};
    const std::string inhalt = statistik_text(statistik);
    const std::string muster =
        (verzeichnis_von(pfad) / temporaerer_anfang(pfad)).string() + "XXXXXX";
    std::vector<char> temporaer(muster.begin(), muster.end());
    temporaer.push_back('\0');

    const int fd = ::mkostemp(temporaer.data(), O_CLOEXEC);
    if (fd < 0) {
        const int anlegen_fehler = errno;
        if (anlegen_fehler == EACCES || anlegen_fehler == EPERM) {
            // A folder the player may not create files in may still hold a file they may
            // write; without it, the reason stays the folder's.
            if (const auto fehler = an_ort_schreiben(pfad, inhalt); !fehler)
                return {};
        }
        return {fehler_aus(anlegen_fehler)};
    }

    std::error_code fehler = temporaere_datei_fuellen(fd, inhalt, vorbild_von(pfad));
    if (!fehler && ::rename(temporaer.data(), pfad.c_str()) != 0)
        fehler = letzter_fehler();
    if (fehler) {
        ::unlink(temporaer.data());
        return {fehler};
    }
    verzeichnis_sichern(verzeichnis_von(pfad));
    return {};
}

void verwaiste_dateien_entfernen(const std::filesystem::path& pfad) {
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
            status.st_uid != ::geteuid() || status.st_size > groesste_datei)
            continue;
        // unlink removes the entry itself and never a directory, even if the entry was
        // swapped since the check.
        ::unlink(eintrag.c_str());
    }
}
