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
// new file: a FIFO, a device, a loop of links, a file this user may not read. Without a
// descriptor there is no lock to take first.
bool beiseite_stellbar(const Dateisperre& sperre) {
    const std::error_code& fehler = sperre.fehler();
    return sperre.schritt() == Schritt::lesen &&
           (fehler == std::errc::invalid_argument ||
            fehler == std::errc::too_many_symbolic_link_levels ||
            fehler == std::errc::permission_denied);
}

} // namespace

Statistikdatei::Statistikdatei(std::filesystem::path pfad, std::chrono::milliseconds startfrist)
    : pfad_(std::move(pfad)), startfrist_(startfrist) {
    std::error_code fehler;
    anzeigepfad_ = std::filesystem::absolute(pfad_, fehler);
    if (fehler)
        anzeigepfad_ = pfad_;
}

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

bool Statistikdatei::gesichert() const {
    return am_ende_.value_or(basis_im_file_ && !ausstehend());
}

void Statistikdatei::fehler_melden(Schritt schritt, const std::error_code& fehler) {
    if (geladen_ || ladebericht_.fehler)
        return;
    ladebericht_.schritt = schritt;
    ladebericht_.fehler = fehler;
}

bool Statistikdatei::als_kopie_behalten(const std::filesystem::path& ziel,
                                        const std::string& inhalt) {
    if (inhalt == aufbewahrt_)
        return true;
    std::error_code fehler;
    const std::filesystem::path unter = als_kopie_aufbewahren(ziel, inhalt, fehler);
    ladebericht_.unsauber = true;
    ++berichtnummer_;
    if (unter.empty()) {
        ladebericht_.fehler = fehler;
        ladebericht_.geschuetzt = true;
        return false;
    }
    aufbewahrt_ = inhalt;
    ladebericht_.aufbewahrt = unter;
    return true;
}

bool Statistikdatei::beiseite_stellen(const std::filesystem::path& eintrag,
                                      const std::error_code& grund) {
    fehler_melden(Schritt::lesen, grund);
    std::error_code fehler;
    const std::filesystem::path unter = verschoben_aufbewahren(eintrag, fehler);
    ++berichtnummer_;
    if (unter.empty()) {
        if (!ladebericht_.fehler)
            ladebericht_.fehler = fehler;
        ladebericht_.geschuetzt = true;
        return false;
    }
    ladebericht_.aufbewahrt = unter;
    return true;
}

Spielstatistik Statistikdatei::verlustig_gelesen(const Dateiinhalt& gelesen) const {
    if (!geladen_)
        return gelesen.zaehler;
    Spielstatistik basis = basis_;
    Zaehler* const ziel[] = {&basis.gewonnene_partien, &basis.verlorene_partien,
                             &basis.remis_partien, &basis.gesamte_partien};
    const Zaehler quelle[] = {gelesen.zaehler.gewonnene_partien, gelesen.zaehler.verlorene_partien,
                              gelesen.zaehler.remis_partien, gelesen.zaehler.gesamte_partien};
    for (std::size_t i = 0; i < 4; ++i)
        if (gelesen.genau[i])
            *ziel[i] = quelle[i];
    return basis;
}

std::error_code Statistikdatei::vorgang(std::chrono::milliseconds frist,
                                        const Entscheidung& entscheiden) {
    // A second round follows only when the first moved what stood in the file's place
    // aside: it creates the new file.
    for (int runde = 0; runde < 2; ++runde) {
        const Dateisperre sperre(pfad_, runde == 0 ? frist : std::chrono::milliseconds{}, true,
                                 geladen_ ? std::function<bool()>{} : startabbruch_);
        if (sperre.belegt())
            return sperre.fehler();
        if (sperre.fehler()) {
            basis_im_file_ = false;
            if (runde > 0 || !beiseite_stellbar(sperre)) {
                fehler_melden(sperre.schritt(), sperre.fehler());
                return sperre.fehler();
            }
            if (!beiseite_stellen(pfad_, sperre.fehler()))
                return sperre.fehler();
            continue;
        }
        if (!std::exchange(aufgeraeumt_, true))
            verwaiste_dateien_entfernen(sperre.ziel());

        const Gelesen gelesen = sperre.lesen();
        if (gelesen.fehler) {
            basis_im_file_ = false;
            if (runde > 0 || !beiseite_stellen(sperre.ziel(), gelesen.fehler))
                return gelesen.fehler;
            continue;
        }
        const Dateiinhalt datei = statistik_lesen(gelesen.inhalt);
        bool neu = true;
        if (gelesen.inhalt.empty() || gelesen.inhalt == vermischt_) {
            // Nothing to keep, or this copy's own half-written save: what it saw before counts.
        } else if (!gelesen.vollstaendig || !datei.verlustfrei) {
            basis_ = verlustig_gelesen(datei);
            // Bytes beyond the read limit cannot be copied: the file itself is moved aside.
            if (!gelesen.vollstaendig) {
                if (runde > 0 || !beiseite_stellen(sperre.ziel(), {}))
                    return ladebericht_.fehler;
                ladebericht_.unsauber = true;
                continue;
            }
            if (!als_kopie_behalten(sperre.ziel(), gelesen.inhalt))
                return ladebericht_.fehler;
        } else {
            basis_ = datei.zaehler;
            neu = false;
        }
        basis_im_file_ = !neu;
        const std::optional<Spielstatistik> ergebnis = entscheiden(basis_, neu);
        if (!ergebnis)
            return {};
        if (const std::error_code fehler =
                sperre.schreiben(statistik_text(*ergebnis), gelesen.inhalt)) {
            // Bytes that are neither the old nor the new ones may still read as counters
            // holding some of the journal; the next save must not build on them.
            if (const Gelesen nachher = sperre.lesen(); nachher.inhalt != gelesen.inhalt) {
                vermischt_ = nachher.inhalt;
                basis_im_file_ = false;
            }
            fehler_melden(Schritt::anlegen, fehler);
            return fehler;
        }
        basis_ = *ergebnis;
        basis_im_file_ = true;
        journal_ = {};
        vermischt_.clear();
        return {};
    }
    return fehler_aus(EAGAIN);
}

bool Statistikdatei::ohne_sperre_lesen() {
    const Dateisperre sperre(pfad_, {}, false);
    if (!sperre.belegt() || !sperre.nur_ersetzt())
        return false;
    const Gelesen gelesen = sperre.lesen();
    const Dateiinhalt datei = statistik_lesen(gelesen.inhalt);
    if (gelesen.fehler)
        return false;
    basis_ = datei.zaehler;
    basis_im_file_ = gelesen.vollstaendig && datei.verlustfrei && !gelesen.inhalt.empty();
    return true;
}

std::error_code Statistikdatei::laden() {
    ladebericht_ = {};
    basis_ = {};
    journal_ = {};
    speicherfehler_ = {};
    wartet_ = false;
    geladen_ = false;
    // At the start the file is written only where it needs to be.
    const auto nur_wo_noetig = [](const Spielstatistik& basis,
                                  bool neu) -> std::optional<Spielstatistik> {
        if (!neu)
            return std::nullopt;
        return basis;
    };
    std::error_code fehler = vorgang({}, nur_wo_noetig);
    // What needs the lock (a leftover to remove, a file to keep aside) waits for a save.
    if (fehler == std::errc::operation_would_block && ohne_sperre_lesen())
        fehler = {};
    if (fehler == std::errc::operation_would_block)
        fehler = vorgang(startfrist_, nur_wo_noetig);
    if (fehler == std::errc::operation_would_block) {
        // Told as it is; the first save that gets the lock builds on what the file then holds.
        ladebericht_ = {};
        ladebericht_.schritt = Schritt::sperren;
        ladebericht_.fehler = fehler;
        ladebericht_.gewartet = startfrist_;
    } else if (fehler && !ladebericht_.fehler) {
        ladebericht_.fehler = fehler;
    }
    geladen_ = true;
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
    const std::error_code fehler = vorgang(
        frist, [this](const Spielstatistik& basis, bool neu) -> std::optional<Spielstatistik> {
            if (!neu && !ausstehend())
                return std::nullopt;
            return mit_journal(basis, journal_);
        });
    gespeichert(fehler);
    return fehler;
}

void Statistikdatei::gespeichert(const std::error_code& fehler) {
    wartet_ = fehler == std::errc::operation_would_block;
    speicherfehler_ = wartet_ ? std::error_code{} : fehler;
    zaehler_ = anzeige();
}

void Statistikdatei::auffrischen() {
    speichern();
}

bool Statistikdatei::beenden(std::chrono::milliseconds frist) {
    const std::error_code fehler =
        vorgang(frist, [this](const Spielstatistik& basis, bool) -> std::optional<Spielstatistik> {
            return mit_journal(basis, journal_);
        });
    gespeichert(fehler);
    am_ende_ = basis_im_file_ && !ausstehend();
    return *am_ende_;
}
