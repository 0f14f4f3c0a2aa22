#include "statistikdatei.h"

#include "statistikformat.h"

#include <utility>

namespace {

constexpr void addieren(Zaehler& z, Zaehler dazu) {
    z = zaehler_summe(z, dazu, 0);
}

// Two reads without the lock that agree and lose nothing: no commit in place tore them.
std::optional<Spielstatistik> ohne_sperre_gelesen(Dateivorgang& datei) {
    const std::optional<std::string> erst = datei.lesen();
    const std::optional<std::string> dann = datei.lesen();
    if (!erst || !dann || *erst != *dann || erst->empty())
        return std::nullopt;
    const Dateiinhalt inhalt = statistik_lesen(*erst);
    if (!inhalt.verlustfrei)
        return std::nullopt;
    return inhalt.zaehler;
}

} // namespace

Statistikdatei::Statistikdatei(std::filesystem::path pfad, std::chrono::milliseconds startfrist)
    : pfad_(std::move(pfad)), startfrist_(startfrist) {
    std::error_code fehler;
    anzeigepfad_ = std::filesystem::absolute(pfad_, fehler);
    if (fehler)
        anzeigepfad_ = pfad_;
}

Spielstatistik Statistikdatei::mit_journal(const Spielstatistik& basis, const Journal& journal) {
    Spielstatistik neu = journal.zurueckgesetzt ? Spielstatistik{} : basis;
    addieren(neu.gewonnene_partien, journal.partien.gewonnene_partien);
    addieren(neu.verlorene_partien, journal.partien.verlorene_partien);
    addieren(neu.remis_partien, journal.partien.remis_partien);
    if (journal.angleichen)
        neu.gesamte_partien = gesamt_berechnen(neu);
    return neu;
}

Statistikdatei::Journal Statistikdatei::ohne(const Journal& jetzt, const Journal& gespeichert) {
    const Spielstatistik& spaeter = jetzt.partien;
    const Spielstatistik& frueher = gespeichert.partien;
    // A "Löschen" since then dropped the games it carried: nothing of it is left to take off.
    if (jetzt.zurueckgesetzt && (spaeter.gewonnene_partien < frueher.gewonnene_partien ||
                                 spaeter.verlorene_partien < frueher.verlorene_partien ||
                                 spaeter.remis_partien < frueher.remis_partien))
        return jetzt;
    Journal rest = jetzt;
    rest.zurueckgesetzt = jetzt.zurueckgesetzt && !gespeichert.zurueckgesetzt;
    rest.partien.gewonnene_partien -= frueher.gewonnene_partien;
    rest.partien.verlorene_partien -= frueher.verlorene_partien;
    rest.partien.remis_partien -= frueher.remis_partien;
    return rest;
}

bool Statistikdatei::ausstehend() const {
    return journal_.zurueckgesetzt || journal_.partien != Spielstatistik{} ||
           mit_journal(basis_, journal_) != basis_;
}

bool Statistikdatei::gesichert() const {
    return am_ende_.value_or(basis_im_file_ && !ausstehend());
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

Dateivorgang::Optionen Statistikdatei::optionen(std::chrono::milliseconds frist) const {
    return {frist, true, !aufgeraeumt_, geladen_ ? std::function<bool()>{} : startabbruch_};
}

void Statistikdatei::berichten(const Ladebericht& bericht) {
    // The same finding again, from the start or an earlier save, has been told.
    Ladebericht wie_zuletzt = bericht;
    wie_zuletzt.im_lauf = ladebericht_.im_lauf;
    if (!bericht.etwas_zu_sagen() || wie_zuletzt == ladebericht_)
        return;
    ladebericht_ = bericht;
    berichte_.push_back(bericht);
}

Statistikdatei::Ausgang Statistikdatei::vorgang(std::chrono::milliseconds frist,
                                                const Entscheidung& entscheiden) {
    if (!offen_ || !offen_->fortsetzen())
        offen_.emplace(pfad_, optionen(frist));
    const Ausgang ausgang = abwickeln(*offen_, entscheiden);
    schliessen_wo_gewiss();
    return ausgang;
}

void Statistikdatei::schliessen_wo_gewiss() {
    if (!ungewiss_ || !offen_->gesperrt())
        offen_.reset();
}

Statistikdatei::Ausgang Statistikdatei::abwickeln(Dateivorgang& datei,
                                                  const Entscheidung& entscheiden) {
    const Vorgangsergebnis& ergebnis = datei.ergebnis();
    std::optional<std::string> gelesen;
    const auto gescheitert = [&ergebnis, &gelesen] {
        return Ausgang{ergebnis.fehler, ergebnis.schritt, gelesen.has_value()};
    };
    if (ergebnis.belegt() || ergebnis.fehler == std::errc::operation_canceled)
        return gescheitert();
    aufgeraeumt_ = aufgeraeumt_ || datei.gesperrt();
    if (datei.gesperrt())
        gelesen = datei.lesen();

    // What was moved aside, kept, refused or could not be read, for the player.
    Ladebericht bericht;
    bericht.im_lauf = geladen_;
    const auto bericht_abschliessen = [&] {
        bericht.aufbewahrt = ergebnis.aufbewahrt;
        bericht.beiseite_grund = ergebnis.beiseite_grund;
        bericht.verweigert = ergebnis.verweigert;
        bericht.unsauber = bericht.unsauber || ergebnis.beiseite_grund == std::errc::file_too_large;
        if (ergebnis.schritt == Schritt::aufbewahren && ergebnis.fehler) {
            bericht.geschuetzt = true;
            bericht.fehler = bericht.unsauber ? ergebnis.fehler : ergebnis.beiseite_grund;
        } else if (ergebnis.beiseite_grund && !bericht.unsauber) {
            bericht.fehler = ergebnis.beiseite_grund;
        } else if (ergebnis.fehler && (!geladen_ || ergebnis.verweigert)) {
            bericht.schritt = ergebnis.schritt;
            bericht.fehler = ergebnis.fehler;
        }
        berichten(bericht);
    };

    if (!gelesen) {
        basis_im_file_ = false;
        // A "Löschen" needs none of the old bytes: where the file can be replaced whole, its
        // zeros go in all the same.
        if (!datei.gesperrt() || !geladen_ || !journal_.zurueckgesetzt ||
            ergebnis.schritt != Schritt::lesen) {
            bericht_abschliessen();
            return gescheitert();
        }
    }

    const Dateiinhalt inhalt = statistik_lesen(gelesen.value_or(std::string{}));
    bool neu = true;
    // Read with loss where it stands: what an edit spoiled is no game of this copy's, and the
    // file still holds them (a file too large went aside and left a new one).
    bool bearbeitet = false;
    if (gelesen && ungewiss_) {
        // The commit whose end could not be read back has landed, or stopped part way.
        if (haelt_geschriebenes(*gelesen, ungewiss_->bytes))
            journal_ = ohne(journal_, ungewiss_->journal);
        else if (*gelesen != ungewiss_->vorher &&
                 halb_geschrieben(*gelesen, ungewiss_->vorher, ungewiss_->bytes))
            vermischt_ = *gelesen;
    }
    if (gelesen)
        ungewiss_.reset();
    if (!gelesen || gelesen->empty() || *gelesen == vermischt_) {
        // Nothing to keep, or this copy's own half-written save: what it saw before counts.
    } else if (!inhalt.verlustfrei || ergebnis.beiseite_grund == std::errc::file_too_large) {
        basis_ = verlustig_gelesen(inhalt);
        bericht.unsauber = true;
        if (ergebnis.beiseite_grund != std::errc::file_too_large && *gelesen != aufbewahrt_) {
            if (!datei.kopie_behalten(*gelesen)) {
                bericht_abschliessen();
                return gescheitert();
            }
            aufbewahrt_ = *gelesen;
        }
        bearbeitet = ergebnis.beiseite_grund != std::errc::file_too_large;
    } else {
        basis_ = inhalt.zaehler;
        neu = false;
    }
    basis_im_file_ = !neu || bearbeitet;
    bericht_abschliessen();
    // What an earlier save of this run could not do, this one got past: the file is read,
    // and kept where it had to be. Told later, that failure would no longer be true.
    if (ladebericht_.im_lauf && ladebericht_.fehler && ladebericht_.aufbewahrt.empty() &&
        !bericht.etwas_zu_sagen()) {
        ladebericht_ = {};
        berichte_.back() = {};
    }

    const std::optional<Spielstatistik> entschieden = entscheiden(basis_, neu);
    if (!entschieden)
        return {};
    const std::string text = statistik_text(*entschieden);
    if (!datei.festschreiben(text)) {
        const Ausgang fehler = gescheitert();
        if (ergebnis.unberuehrt)
            return fehler;
        // Bytes that are neither the old nor the new ones may still read as counters
        // holding some of the journal; the next save must not build on them. Where they
        // cannot be read back, the next read that finds the new bytes takes them as saved.
        const std::optional<std::string> nachher = datei.lesen();
        if (!nachher) {
            ungewiss_ = Ungewiss{text, gelesen.value_or(std::string{}), journal_};
            basis_im_file_ = false;
        } else if (gelesen && *nachher != *gelesen) {
            vermischt_ = *nachher;
            basis_im_file_ = false;
        }
        return fehler;
    }
    basis_ = *entschieden;
    basis_im_file_ = true;
    journal_ = {};
    vermischt_.clear();
    // The kept bytes are no longer in the file: the same bytes again are an edit of their own.
    aufbewahrt_.clear();
    return {};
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
    Dateivorgang& datei = offen_.emplace(pfad_, optionen({}));
    std::error_code fehler = datei.ergebnis().fehler;
    if (datei.ergebnis().belegt()) {
        // What needs the lock (a leftover to remove, a file to keep aside) waits for a save.
        if (const std::optional<Spielstatistik> zaehler = ohne_sperre_gelesen(datei)) {
            basis_ = *zaehler;
            basis_im_file_ = true;
            fehler = {};
        } else {
            datei.warten(startfrist_);
        }
    }
    if (!basis_im_file_)
        fehler = abwickeln(datei, nur_wo_noetig).fehler;
    schliessen_wo_gewiss();
    if (fehler == std::errc::operation_would_block) {
        // Told as it is; the first save that gets the lock builds on what the file then holds.
        ladebericht_ = {};
        ladebericht_.schritt = Schritt::sperren;
        ladebericht_.fehler = fehler;
        ladebericht_.gewartet = startfrist_;
    } else if (fehler == std::errc::operation_canceled) {
        ladebericht_.schritt = Schritt::sperren;
        ladebericht_.fehler = fehler;
    }
    geladen_ = true;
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
    if (journal_.zurueckgesetzt)
        vor_dem_loeschen_.angleichen = true;
}

std::error_code Statistikdatei::loeschen() {
    // A "Löschen" that stands already is part of what this one would reset; one that waits
    // for the lock is not.
    if (!journal_.zurueckgesetzt || loeschen_gescheitert_) {
        vor_dem_loeschen_ = journal_;
        loeschen_gescheitert_ = false;
    }
    journal_ = {true, {}, false};
    return speichern();
}

void Statistikdatei::loeschen_aufgeben() {
    if (!std::exchange(journal_.zurueckgesetzt, false))
        return;
    journal_ = vor_dem_loeschen_;
    loeschen_gescheitert_ = journal_.zurueckgesetzt;
    wartet_ = false;
}

std::error_code Statistikdatei::speichern(std::chrono::milliseconds frist) {
    const Ausgang ausgang = vorgang(
        frist, [this](const Spielstatistik& basis, bool neu) -> std::optional<Spielstatistik> {
            if (!neu && !ausstehend())
                return std::nullopt;
            return mit_journal(basis, journal_);
        });
    gespeichert(ausgang);
    return ausgang.fehler;
}

void Statistikdatei::gespeichert(const Ausgang& ausgang) {
    wartet_ = ausgang.fehler == std::errc::operation_would_block;
    speicherfehler_ = wartet_ ? std::error_code{} : ausgang.fehler;
    speicherschritt_ = ausgang.schritt;
    if (journal_.zurueckgesetzt && speicherfehler_)
        loeschen_gescheitert_ = true;
}

void Statistikdatei::auffrischen() {
    speichern();
}

bool Statistikdatei::beenden(std::chrono::milliseconds frist) {
    const Ausgang ausgang =
        vorgang(frist, [this](const Spielstatistik& basis, bool) -> std::optional<Spielstatistik> {
            return mit_journal(basis, journal_);
        });
    gespeichert(ausgang);
    // Read whole at the end, the file lacks nothing of a copy that has nothing to put in, also
    // where an earlier read failed and a file read with loss could not be kept; unless a
    // rewrite in place left it unknown or torn.
    const bool unberuehrt_gelesen = ausgang.gelesen && !ungewiss_ && vermischt_.empty();
    am_ende_ = (basis_im_file_ || unberuehrt_gelesen) && !ausstehend();
    return *am_ende_;
}
