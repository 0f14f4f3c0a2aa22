#include "statistikdatei.h"

#include "dateizugriff.h"

#include <utility>

namespace {

constexpr void addieren(Zaehler& z, Zaehler dazu) {
    z = zaehler_summe(z, dazu, 0);
}

} // namespace

Statistikdatei::Statistikdatei(std::filesystem::path pfad, std::chrono::milliseconds sperrfrist)
    : pfad_(std::move(pfad)), sperrfrist_(sperrfrist) {}

Spielstatistik Statistikdatei::mit_journal(const Spielstatistik& basis) const {
    Spielstatistik neu = journal_.zurueckgesetzt ? Spielstatistik{} : basis;
    addieren(neu.gewonnene_partien, journal_.partien.gewonnene_partien);
    addieren(neu.verlorene_partien, journal_.partien.verlorene_partien);
    addieren(neu.remis_partien, journal_.partien.remis_partien);
    neu.gesamte_partien = gesamt_berechnen(neu);
    return neu;
}

bool Statistikdatei::behalten(const std::string* inhalt) {
    struct stat jetzt {};
    if (::lstat(pfad_.c_str(), &jetzt) == 0 && jetzt.st_dev == aufbewahrt_.st_dev &&
        jetzt.st_ino == aufbewahrt_.st_ino)
        return true;
    std::error_code fehler;
    const std::filesystem::path unter = aufbewahren(pfad_, inhalt, fehler);
    if (unter.empty()) {
        schutzgrund_ = fehler;
        ladebericht_.geschuetzt = true;
        return false;
    }
    ::lstat(unter.c_str(), &aufbewahrt_);
    ladebericht_.aufbewahrt = unter;
    return true;
}

Spielstatistik Statistikdatei::grundlage(const Dateisperre& sperre) {
    if (sperre.angelegt())
        return basis_; // the file was missing
    // A file that went bad since this copy's last look (edited, or unreadable) is kept like
    // one found at the start.
    std::string inhalt;
    if (sperre.lesen(inhalt)) {
        behalten(nullptr);
        return basis_;
    }
    if (inhalt.empty())
        return basis_;
    if (!wie_geschrieben(inhalt)) {
        behalten(&inhalt);
        return basis_;
    }
    return statistik_lesen(inhalt);
}

std::error_code Statistikdatei::laden() {
    ladebericht_ = {};
    basis_ = {};
    journal_ = {};
    Dateisperre sperre(pfad_, sperrfrist_);
    if (!sperre.fehler()) {
        verwaiste_dateien_entfernen(pfad_);
        if (unter_sperre_laden(sperre) && !schutzgrund_) {
            if (const std::error_code fehler = schreiben(basis_)) {
                if (sperre.angelegt())
                    ::unlink(pfad_.c_str()); // empty: it would look spoilt at the next start
                if (!ladebericht_.fehler) {
                    ladebericht_.schritt = Schritt::anlegen;
                    ladebericht_.fehler = fehler;
                }
            }
        }
    } else if (sperre.schritt() == Schritt::lesen && sperre.fehler() != std::errc::is_a_directory) {
        // Something the game cannot open or read (no permission, a FIFO, a broken link): kept,
        // then replaced by a new file.
        ladebericht_.fehler = sperre.fehler();
        if (behalten(nullptr))
            schreiben(basis_);
    } else {
        ladebericht_.schritt = sperre.schritt();
        ladebericht_.fehler = sperre.fehler();
    }
    zaehler_ = basis_;
    return ladebericht_.fehler;
}

bool Statistikdatei::unter_sperre_laden(const Dateisperre& sperre) {
    if (sperre.angelegt())
        return true;
    std::string inhalt;
    if (const std::error_code fehler = sperre.lesen(inhalt)) {
        ladebericht_.fehler = fehler;
        behalten(nullptr);
        return true;
    }
    if (inhalt.empty())
        return true; // nothing in it to keep: as if it were missing
    basis_ = statistik_lesen(inhalt);
    if (wie_geschrieben(inhalt))
        return false;
    // The counters as the lenient reader finds them go on; the bytes are kept.
    ladebericht_.unsauber = true;
    if (!behalten(&inhalt))
        ladebericht_.fehler = schutzgrund_;
    return true;
}

void Statistikdatei::partie_zaehlen(Ergebnis ergebnis) {
    zaehler_erhoehen(zaehler_fuer(journal_.partien, ergebnis));
    speichern();
}

void Statistikdatei::gesamt_angleichen() {
    zaehler_.gesamte_partien = gesamt_berechnen(zaehler_);
}

std::error_code Statistikdatei::loeschen() {
    journal_ = {true, {}};
    return speichern();
}

std::error_code Statistikdatei::speichern() {
    Spielstatistik basis = basis_;
    {
        Dateisperre sperre(pfad_, sperrfrist_);
        if (!sperre.fehler()) {
            basis = grundlage(sperre);
            if (!schutzgrund_)
                return schreiben(mit_journal(basis));
        } else if (sperre.schritt() == Schritt::lesen &&
                   sperre.fehler() != std::errc::is_a_directory) {
            // Nothing that can be locked stands in the file's place: once it is kept, a new
            // file takes its place.
            if (behalten(nullptr))
                return schreiben(mit_journal(basis));
        } else {
            speicherfehler_ = sperre.fehler();
        }
    }
    if (schutzgrund_)
        speicherfehler_ = schutzgrund_;
    zaehler_ = mit_journal(basis);
    return speicherfehler_;
}

std::error_code Statistikdatei::schreiben(const Spielstatistik& neu) {
    speicherfehler_ = statistik_schreiben(pfad_, neu).fehler;
    if (!speicherfehler_) {
        basis_ = neu;
        journal_ = {};
        zaehler_ = neu;
    } else {
        zaehler_ = mit_journal(basis_);
    }
    return speicherfehler_;
}

void Statistikdatei::auffrischen() {
    Spielstatistik basis = basis_;
    Dateisperre sperre(pfad_, sperrfrist_, false);
    std::string inhalt;
    if (!sperre.fehler() && !sperre.angelegt() && !sperre.lesen(inhalt) && wie_geschrieben(inhalt))
        basis = statistik_lesen(inhalt);
    zaehler_ = mit_journal(basis);
}
