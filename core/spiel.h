// The game's rules: start-up, the choice of a field and the roll with its animation.
#pragma once

#include "spielansicht.h"
#include "spielzustand.h"
#include "uhr.h"
#include "zufallsquelle.h"

#include "stats/datei/statistik_datei.h"

#include <chrono>
#include <filesystem>
#include <string>

// How long a flashed field shows yellow, at the least.
inline constexpr std::chrono::milliseconds blinkdauer{70};

class Spiel {
public:
    // The view, the dice source and the clock must outlive the game. The decimal separator
    // (UTF-8, from the user's locale) is the one the player's product shows in.
    Spiel(Spielansicht& ansicht, Zufallsquelle& quelle, Uhr& uhr, std::string dezimal_trennzeichen);

    // Start-up: neutral board, fresh seed, defaults, then the counters from the statistics
    // file (created with four zeros when missing). A failed read leaves the counters at 0
    // and is returned so the window can tell the player.
    Dateiergebnis spiel_starten(const std::filesystem::path& statistikdatei);

    void felder_zuruecksetzen();

    // The player clicked field i (0..80); ignored once a number is chosen or while a roll runs.
    void feld_waehlen(int i);

    // One click on "Würfeln": a whole game, ending with the statistics window. Window events
    // run while fields flash, so this may be re-entered; such calls are ignored.
    void wurf_ausfuehren();

    // Stops a roll that is under way: it returns at its next wait, counts nothing and shows
    // no statistics. For the end of the program.
    void wurf_abbrechen();

    void faktor_setzen(float faktor) { zustand_.faktor = faktor; }

    const Spielzustand& zustand() const { return zustand_; }
    // The statistics window reads and clears the counters directly.
    Spielstatistik& statistik() { return zustand_.statistik; }

private:
    enum class Ergebnis { gewonnen, verloren, remis };

    // Flashes field i yellow for just over blinkdauer, then gives it farbe_aktuell.
    // False when the roll was stopped meanwhile.
    bool feld_blinken(int i);
    bool regionen_spielen();
    void zaehlen(Ergebnis ergebnis);
    void vergleich_mit_faktor();

    Spielansicht& ansicht_;
    Zufallsquelle& quelle_;
    Uhr& uhr_;
    Spielzustand zustand_;
    std::string dezimal_trennzeichen_;
    bool abbruch_ = false;
};
