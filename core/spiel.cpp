#include "spiel.h"

#include "zahltexte.h"

#include <algorithm>
#include <utility>

Spiel::Spiel(Spielansicht& ansicht, Zufallsquelle& quelle, Uhr& uhr,
             std::string dezimal_trennzeichen)
    : ansicht_(ansicht), quelle_(quelle), uhr_(uhr),
      dezimal_trennzeichen_(std::move(dezimal_trennzeichen)) {}

Dateiergebnis Spiel::spiel_starten(const std::filesystem::path& statistikdatei) {
    for (int i = 0; i < anzahl_felder; ++i) {
        ansicht_.feld_faerben(i, farbe_neutral);
        zustand_.spielfeld[static_cast<std::size_t>(i)] = frei;
    }
    quelle_.neu_saeen();
    zustand_.wahl_offen = true;
    zustand_.wurf_laeuft = false;
    zustand_.farbe_feld = farbe_neutral;
    zustand_.farbe_spieler = farbe_rot;
    zustand_.farbe_wuerfel = farbe_gruen;
    zustand_.faktor = 1.9f;
    auto [statistik, ergebnis] = statistik_laden(statistikdatei);
    zustand_.statistik = statistik;
    return ergebnis;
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

void Spiel::wurf_abbrechen() { abbruch_ = zustand_.wurf_laeuft; }

bool Spiel::feld_blinken(int i) {
    // The first pass only takes the events already pending, so yellow appears at once;
    // later passes sleep in the window's event loop until just after the flash's end.
    const auto ende = uhr_.jetzt() + blinkdauer;
    std::chrono::nanoseconds rest{0};
    std::chrono::nanoseconds jetzt{};
    do {
        ansicht_.ereignisse_abarbeiten(rest);
        if (abbruch_)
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
    abbruch_ = false;
    for (auto element : {Anzeige::lbl_gew, Anzeige::lbl_Spieler, Anzeige::lbl_Wuerfel})
        ansicht_.anzeige_setzen(element, "");
    zustand_.spielfeld.fill(frei);

    zustand_.wurf_zahl = zahlen_wuerfeln(quelle_, ansicht_, zustand_.augen);
    ansicht_.wuerfel_anzeigen(zustand_.augen_alt, zustand_.augen);
    zustand_.augen_alt = zustand_.augen;
    const auto [q1, q2] = zustand_.wurf_zahl;
    ansicht_.feld_faerben(q1, zustand_.farbe_wuerfel);
    ansicht_.feld_faerben(q2, zustand_.farbe_wuerfel);

    const int p = zustand_.ged_Zahl;
    bool beendet = true;
    if (p == q1 || p == q2) {
        ansicht_.anzeige_setzen(Anzeige::lbl_gew, "Verloren");
        zaehler_erhoehen(zustand_.statistik.verlorene_partien);
    } else if ((p < q1 && p < q2) || (p > q1 && p > q2)) {
        beendet = regionen_spielen();
    } else {
        vergleich_mit_faktor();
    }

    zustand_.wurf_laeuft = false;
    zustand_.wahl_offen = true;
    if (beendet)
        ansicht_.statistik_zeigen();
}

bool Spiel::regionen_spielen() {
    const int p = zustand_.ged_Zahl;
    const auto [q1, q2] = zustand_.wurf_zahl;
    const int lo = std::min(q1, q2);
    const int hi = std::max(q1, q2);

    // The player's region runs from the chosen field towards the nearer dice number,
    // which it does not include.
    zustand_.farbe_aktuell = zustand_.farbe_spieler;
    ansicht_.anzeige_setzen(Anzeige::lbl_gew, "Spieler");
    const int schritt = p < lo ? 1 : -1;
    const int grenze = p < lo ? lo : hi;
    int gezaehlt = 0;
    for (int f = p; f != grenze; f += schritt) {
        if (!feld_blinken(f))
            return false;
        zustand_.spielfeld[static_cast<std::size_t>(f)] = spieler;
        ansicht_.anzeige_setzen(Anzeige::lbl_Spieler, dezimaltext(++gezaehlt));
    }

    zustand_.farbe_aktuell = zustand_.farbe_wuerfel;
    ansicht_.anzeige_setzen(Anzeige::lbl_gew, "Würfel");
    gezaehlt = 0;
    for (int f = lo; f <= hi; ++f) {
        if (!feld_blinken(f))
            return false;
        zustand_.spielfeld[static_cast<std::size_t>(f)] = wuerfel;
        ansicht_.anzeige_setzen(Anzeige::lbl_Wuerfel, dezimaltext(++gezaehlt));
    }

    const auto& feld = zustand_.spielfeld;
    const auto s = std::count(feld.begin(), feld.end(), spieler);
    const auto w = std::count(feld.begin(), feld.end(), wuerfel);
    ansicht_.anzeige_setzen(Anzeige::lbl_Spieler, dezimaltext(s));
    ansicht_.anzeige_setzen(Anzeige::lbl_Wuerfel, dezimaltext(w));
    zaehlen(s > w ? Ergebnis::gewonnen : s < w ? Ergebnis::verloren : Ergebnis::remis);
    return true;
}

void Spiel::vergleich_mit_faktor() {
    // Single precision on purpose: 1.9 * 10 rounds to exactly 19, a draw against 6 + 13.
    const float v = zustand_.faktor * static_cast<float>(zustand_.ged_Zahl);
    const int s = zustand_.wurf_zahl[0] + zustand_.wurf_zahl[1];
    const auto summe = static_cast<float>(s);
    zaehlen(v > summe ? Ergebnis::gewonnen : v < summe ? Ergebnis::verloren : Ergebnis::remis);
    ansicht_.anzeige_setzen(Anzeige::lbl_Spieler, einfachtext(v, dezimal_trennzeichen_));
    ansicht_.anzeige_setzen(Anzeige::lbl_Wuerfel, dezimaltext(s));
}

void Spiel::zaehlen(Ergebnis ergebnis) {
    auto& statistik = zustand_.statistik;
    switch (ergebnis) {
    case Ergebnis::gewonnen:
        ansicht_.anzeige_setzen(Anzeige::lbl_gew, "Gewonnen!");
        zaehler_erhoehen(statistik.gewonnene_partien);
        break;
    case Ergebnis::verloren:
        ansicht_.anzeige_setzen(Anzeige::lbl_gew, "Verloren!");
        zaehler_erhoehen(statistik.verlorene_partien);
        break;
    case Ergebnis::remis:
        ansicht_.anzeige_setzen(Anzeige::lbl_gew, "Remis!");
        zaehler_erhoehen(statistik.remis_partien);
        break;
    }
}
