#include "statistikdatei.h"

#include "aufbewahren.h"
#include "dateisperre.h"
#include "dateizugriff.h"

#include <utility>

namespace {

constexpr void addieren(Zaehler& z, Zaehler dazu) {
    z = zaehler_summe(z, dazu, 0);
}

// What stands in the file's place can be neither read nor locked, but may be put aside for a
// new file: a FIFO, a device, a loop of links, a file this user may not read.
bool beiseite_stellbar(const Dateisperre& sperre) {
    const std::error_code& fehler = sperre.fehler();
    return sperre.schritt() == Schritt::lesen &&
           (fehler == std::errc::invalid_argument ||
            fehler == std::errc::too_many_symbolic_link_levels ||
            fehler == std::errc::permission_denied);
}

} // namespace

Statistikdatei::Statistikdatei(std::filesystem::path pfad, std::chrono::milliseconds startfrist)
    : pfad_(std::move(pfad)), startfrist_(startfrist) {}

Spielstatistik Statistikdatei::mit_journal(const Spielstatistik& basis,
                                           const Journal& journal) const {
    Spielstatistik neu = journal.zurueckgesetzt ? Spielstatistik{} : basis;
    addieren(neu.gewonnene_partien, journal.partien.gewonnene_partien);
    addieren(neu.verlorene_partien, journal.partien.verlorene_partien);
    addieren(neu.remis_partien, journal.partien.remis_partien);
    if (journal.angleichen)
        neu.gesamte_partien = gesamt_berechnen(neu);
    return neu;
}

Spielstatistik Statistikdatei::anzeige() const {
    return mit_journal(basis_, journal_.zurueckgesetzt && wartet_ ? vor_dem_loeschen_ : journal_);
}

bool Statistikdatei::ausstehend() const {
    return journal_.zurueckgesetzt || journal_.partien != Spielstatistik{} ||
           mit_journal(basis_, journal_) != basis_;
}

void Statistikdatei::gefunden() {
    ++berichtnummer_;
}

bool Statistikdatei::als_kopie_behalten(const std::string& inhalt) {
    if (inhalt == aufbewahrt_)
        return true;
    std::error_code fehler;
    const std::filesystem::path unter = als_kopie_aufbewahren(pfad_, inhalt, fehler);
    ladebericht_.unsauber = true;
    if (unter.empty()) {
        ladebericht_.fehler = fehler;
        ladebericht_.geschuetzt = true;
        gefunden();
        return false;
    }
    aufbewahrt_ = inhalt;
    ladebericht_.aufbewahrt = unter;
    gefunden();
    return true;
}

bool Statistikdatei::beiseite_stellen(const std::filesystem::path& eintrag) {
    std::error_code fehler;
    const std::filesystem::path unter = verschoben_aufbewahren(eintrag, fehler);
    if (unter.empty()) {
        if (!ladebericht_.fehler)
            ladebericht_.fehler = fehler;
        ladebericht_.geschuetzt = true;
        gefunden();
        return false;
    }
    ladebericht_.aufbewahrt = unter;
    gefunden();
    return true;
}

std::error_code Statistikdatei::abgleichen(std::chrono::milliseconds frist, bool beim_start) {
    // A second round follows only when the first moved what stood in the file's place
    // aside: it creates the new file.
    for (int runde = 0; runde < 2; ++runde) {
        const Dateisperre sperre(pfad_, runde == 0 ? frist : std::chrono::milliseconds{});
        if (sperre.belegt())
            return sperre.fehler();
        if (sperre.fehler()) {
            if (beim_start)
                ladebericht_.schritt = sperre.schritt();
            if (runde > 0 || !beiseite_stellbar(sperre))
                return sperre.fehler();
            if (beim_start) {
                ladebericht_.schritt = Schritt::lesen;
                ladebericht_.fehler = sperre.fehler();
            }
            if (!beiseite_stellen(pfad_))
                return sperre.fehler();
            continue;
        }
        if (beim_start && runde == 0)
            verwaiste_dateien_entfernen(sperre.ziel());

        const Gelesen gelesen = sperre.lesen();
        Spielstatistik basis = basis_;
        bool schreiben = !beim_start;
        if (gelesen.fehler) {
            if (beim_start) {
                ladebericht_.schritt = Schritt::lesen;
                ladebericht_.fehler = gelesen.fehler;
            }
            if (runde > 0 || !beiseite_stellen(sperre.ziel()))
                return gelesen.fehler;
            continue;
        }
        if (gelesen.inhalt.empty()) {
            schreiben = true; // nothing in it to keep: as if it were missing
        } else if (gelesen.inhalt == vermischt_) {
            schreiben = true; // this copy's own half-written save: what it saw before counts
        } else if (gelesen.vollstaendig && verlustfrei(gelesen.inhalt)) {
            basis = statistik_lesen(gelesen.inhalt);
        } else {
            // At the start the counters as the lenient reader finds them go on; later, what
            // this copy saw last, since an edit that lost something is no count to trust.
            if (beim_start)
                basis = statistik_lesen(gelesen.inhalt);
            basis_ = basis;
            // Bytes beyond the read limit cannot be copied: the file itself is moved aside.
            if (!gelesen.vollstaendig) {
                if (runde > 0 || !beiseite_stellen(sperre.ziel()))
                    return ladebericht_.fehler;
                ladebericht_.unsauber = true;
                continue;
            }
            if (!als_kopie_behalten(gelesen.inhalt))
                return ladebericht_.fehler;
            schreiben = true;
        }
        basis_ = basis;
        if (!schreiben)
            return {};
        const Spielstatistik neu = mit_journal(basis_, journal_);
        if (const std::error_code fehler = sperre.schreiben(statistik_text(neu), gelesen.inhalt)) {
            // Bytes that are neither the old nor the new ones may still read as counters
            // holding some of the journal; the next save must not build on them.
            if (const Gelesen nachher = sperre.lesen(); nachher.inhalt != gelesen.inhalt)
                vermischt_ = nachher.inhalt;
            if (beim_start && !ladebericht_.fehler) {
                ladebericht_.schritt = Schritt::anlegen;
                ladebericht_.fehler = fehler;
            }
            return fehler;
        }
        basis_ = neu;
        journal_ = {};
        vermischt_.clear();
        return {};
    }
    return fehler_aus(EAGAIN);
}

std::error_code Statistikdatei::laden() {
    ladebericht_ = {};
    basis_ = {};
    journal_ = {};
    speicherfehler_ = {};
    wartet_ = false;
    std::error_code fehler = abgleichen({}, true);
    if (fehler == std::errc::operation_would_block) {
        // Saves only ever replace this file whole, so what it holds now is whole; what needs
        // the lock (a leftover to remove, a file to keep aside) waits for a save.
        const Dateisperre sperre(pfad_, {});
        if (sperre.belegt() && sperre.nur_ersetzt()) {
            const Gelesen gelesen = sperre.lesen();
            basis_ = gelesen.fehler ? Spielstatistik{} : statistik_lesen(gelesen.inhalt);
            fehler = {};
        }
    }
    // Waited for only once the look above has let go of the lock it may have got.
    if (fehler == std::errc::operation_would_block)
        fehler = abgleichen(startfrist_, true);
    if (fehler == std::errc::operation_would_block) {
        // Told as it is; the counting goes on from what the file seems to hold, and the first
        // save that gets the lock merges them.
        ladebericht_ = {};
        ladebericht_.schritt = Schritt::sperren;
        ladebericht_.fehler = fehler;
        const Dateisperre sperre(pfad_, {});
        if (const Gelesen gelesen = sperre.lesen(); sperre.belegt() && !gelesen.fehler)
            basis_ = statistik_lesen(gelesen.inhalt);
    } else if (fehler && !ladebericht_.fehler) {
        ladebericht_.fehler = fehler;
    }
    zaehler_ = basis_;
    return ladebericht_.fehler;
}

void Statistikdatei::partie_zaehlen(Ergebnis ergebnis) {
    zaehler_erhoehen(zaehler_fuer(journal_.partien, ergebnis));
    // The statistics window that follows every game makes the total the sum.
    journal_.angleichen = true;
    speichern();
}

void Statistikdatei::gesamt_angleichen() {
    journal_.angleichen = true;
    zaehler_.gesamte_partien = gesamt_berechnen(zaehler_);
}

std::error_code Statistikdatei::loeschen() {
    if (!journal_.zurueckgesetzt)
        vor_dem_loeschen_ = journal_;
    journal_ = {true, {}, false};
    return speichern();
}

void Statistikdatei::loeschen_aufgeben() {
    if (!std::exchange(journal_.zurueckgesetzt, false))
        return;
    journal_ = vor_dem_loeschen_;
    wartet_ = false;
    zaehler_ = anzeige();
}

std::error_code Statistikdatei::speichern(std::chrono::milliseconds frist) {
    if (!ausstehend() && !auffrischen()) {
        wartet_ = false;
        speicherfehler_ = {};
        return {};
    }
    const std::error_code fehler = abgleichen(frist, false);
    wartet_ = fehler == std::errc::operation_would_block;
    speicherfehler_ = wartet_ ? std::error_code{} : fehler;
    zaehler_ = anzeige();
    return fehler;
}

bool Statistikdatei::auffrischen() {
    Spielstatistik basis = basis_;
    const Dateisperre sperre(pfad_, {}, false);
    if (sperre.fehler() == std::errc::no_such_file_or_directory &&
        sperre.schritt() == Schritt::anlegen)
        return true;
    if (!sperre.fehler()) {
        const Gelesen gelesen = sperre.lesen();
        if (!gelesen.fehler && gelesen.vollstaendig && !gelesen.inhalt.empty() &&
            verlustfrei(gelesen.inhalt))
            basis = statistik_lesen(gelesen.inhalt);
    }
    zaehler_ =
        mit_journal(basis, journal_.zurueckgesetzt && wartet_ ? vor_dem_loeschen_ : journal_);
    return false;
}
