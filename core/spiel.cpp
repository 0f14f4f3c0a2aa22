#include "spiel.h"

#include "zahltexte.h"

#include <utility>

Spiel::Spiel(Spielansicht& ansicht, Zufallsquelle& quelle, Uhr& uhr, Statistikbuch& statistik,
             std::string dezimal_trennzeichen)
    : ansicht_(ansicht), quelle_(quelle), uhr_(uhr), statistik_(statistik),
      dezimal_trennzeichen_(std::move(dezimal_trennzeichen)) {}

std::error_code Spiel::spiel_starten() {
    for (int i = 0; i < anzahl_felder; ++i) {
        ansicht_.feld_faerben(i, farbe_neutral);
        zustand_.spielfeld[static_cast<std::size_t>(i)] = Besitzer::frei;
    }
    quelle_.neu_saeen();
    zustand_.wahl_offen = true;
    zustand_.wurf_laeuft = false;
    zustand_.farbe_feld = farbe_neutral;
    zustand_.farbe_spieler = farbe_rot;
    zustand_.farbe_wuerfel = farbe_gruen;
    zustand_.faktor = 1.9f;
    return statistik_.laden();
}

void Spiel::felder_zuruecksetzen() {
    for (int i = 0; i < anzahl_felder; ++i)
        ansicht_.feld_faerben(i, zustand_.farbe_feld);
}

void Spiel::feld_waehlen(int i) {
    if (!zustand_.wahl_offen || zustand_.wurf_laeuft)
        return;
    felder_zuruecksetzen();
    zustand_.ged_Zahl = static_cast<std::int16_t>(i);
    ansicht_.anzeige_setzen(Anzeige::txt_ged_Zahl, dezimaltext(i));
    ansicht_.feld_faerben(i, zustand_.farbe_spieler);
    zustand_.wahl_offen = false;
}

bool Spiel::feld_blinken(int i) {
    // The first pass only takes the events already pending, so yellow appears at once;
    // later passes sleep in the window's event loop until just after the flash's end.
    const auto ende = uhr_.jetzt() + blinkdauer;
    std::chrono::nanoseconds rest{0};
    std::chrono::nanoseconds jetzt{};
    do {
        if (!ansicht_.ereignisse_abarbeiten(rest))
            return false;
        ansicht_.feld_faerben(i, farbe_gelb);
        jetzt = uhr_.jetzt();
        rest = ende - jetzt + std::chrono::nanoseconds{1};
    } while (jetzt <= ende);
    ansicht_.feld_faerben(i, zustand_.farbe_aktuell);
    return true;
}

void Spiel::wurf_ausfuehren() {
    if (zustand_.wahl_offen || zustand_.wurf_laeuft)
        return;
    zustand_.wurf_laeuft = true;
    for (auto element : {Anzeige::lbl_gew, Anzeige::lbl_Spieler, Anzeige::lbl_Wuerfel})
        ansicht_.anzeige_setzen(element, "");
    zustand_.spielfeld.fill(Besitzer::frei);

    zustand_.wurf_zahl = zahlen_wuerfeln(quelle_, ansicht_, zustand_.augen);
    ansicht_.wuerfel_anzeigen(zustand_.augen_alt, zustand_.augen);
    zustand_.augen_alt = zustand_.augen;
    const auto [q1, q2] = zustand_.wurf_zahl;
    ansicht_.feld_faerben(q1, zustand_.farbe_wuerfel);
    ansicht_.feld_faerben(q2, zustand_.farbe_wuerfel);

    const Entscheidung e = wurf_entscheiden(zustand_.ged_Zahl, q1, q2, zustand_.faktor);
    const bool beendet = e.fall != Fall::aussen || regionen_spielen(e);
    if (beendet) {
        ansicht_.anzeige_setzen(Anzeige::lbl_gew, e.ergebnistext);
        statistik_.partie_zaehlen(e.ergebnis);
        if (e.fall == Fall::zwischen) {
            ansicht_.anzeige_setzen(Anzeige::lbl_Spieler,
                                    einfachtext(e.produkt, dezimal_trennzeichen_));
            ansicht_.anzeige_setzen(Anzeige::lbl_Wuerfel, dezimaltext(e.summe));
        }
    }

    zustand_.wurf_laeuft = false;
    zustand_.wahl_offen = true;
    if (beendet)
        ansicht_.statistik_zeigen();
}

// Plays what was decided, nothing more: each flashed field takes the owner the decision gave
// it, and the counts shown at the end are the decision's. The window's events that run
// while a field flashes cannot change the roll, which was decided before the first flash.
bool Spiel::regionen_spielen(const Entscheidung& entscheidung) {
    struct Region {
        const Bereich& bereich;
        Farbe farbe;
        std::string_view name; // lbl_gew while the region is claimed
        Anzeige zaehler;       // counts the fields claimed so far
    };
    const Region regionen[] = {
        {entscheidung.spielerbereich, zustand_.farbe_spieler, "Spieler", Anzeige::lbl_Spieler},
        {entscheidung.wuerfelbereich, zustand_.farbe_wuerfel, "Würfel", Anzeige::lbl_Wuerfel},
    };
    for (const Region& region : regionen) {
        zustand_.farbe_aktuell = region.farbe;
        ansicht_.anzeige_setzen(Anzeige::lbl_gew, region.name);
        for (int n = 0; n < region.bereich.anzahl; ++n) {
            const int f = region.bereich.feld(n);
            if (!feld_blinken(f))
                return false;
            const auto i = static_cast<std::size_t>(f);
            zustand_.spielfeld[i] = entscheidung.spielfeld[i];
            ansicht_.anzeige_setzen(region.zaehler, dezimaltext(n + 1));
        }
    }
    ansicht_.anzeige_setzen(Anzeige::lbl_Spieler, dezimaltext(entscheidung.felder_spieler));
    ansicht_.anzeige_setzen(Anzeige::lbl_Wuerfel, dezimaltext(entscheidung.felder_wuerfel));
    return true;
}
