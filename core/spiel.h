// The game's rules: start-up, the choice of a field and the roll with its animation.
#pragma once

#include "entscheidung.h"
#include "spielansicht.h"
#include "spielzustand.h"
#include "statistikbuch.h"
#include "uhr.h"
#include "zufallsquelle.h"

#include <chrono>
#include <string>
#include <system_error>

// How long a flashed field shows yellow, at the least.
inline constexpr std::chrono::milliseconds blinkdauer{70};

class Spiel {
  public:
    // The view, the dice source, the clock and the statistics must outlive the game. The
    // decimal separator (UTF-8, from the user's locale) is the one the player's product
    // shows in.
    Spiel(Spielansicht& ansicht, Zufallsquelle& quelle, Uhr& uhr, Statistikbuch& statistik,
          std::string dezimal_trennzeichen);

    // Start-up: neutral board, fresh seed, defaults, then the counters. A failed read leaves
    // them at 0 and is returned so the window can tell the player.
    std::error_code spiel_starten();

    void felder_zuruecksetzen();

    // The player clicked field i (0..80); ignored once a number is chosen or while a roll runs.
    void feld_waehlen(int i);

    // One click on "Würfeln": a whole game, ending with the statistics window. The roll is
    // decided as soon as the dice are thrown, before the first flash; the flashes only play
    // it. Window events run while fields flash, and some call in here: feld_waehlen and
    // wurf_ausfuehren are ignored until the roll ends, faktor_setzen holds from the next
    // roll. When the view says the program is ending, the roll stops at once and counts
    // nothing.
    void wurf_ausfuehren();

    // From the menu, at any time, also during a roll; it decides the next roll.
    void faktor_setzen(float faktor) { zustand_.faktor = faktor; }

    const Spielzustand& zustand() const { return zustand_; }

  private:
    // Flashes field i yellow for just over blinkdauer, then gives it farbe_aktuell.
    // False when the program is ending.
    bool feld_blinken(int i);
    // Animates the two regions the roll decided, then shows the fields each side holds.
    // False when the program is ending.
    bool regionen_spielen(const Entscheidung& entscheidung);

    Spielansicht& ansicht_;
    Zufallsquelle& quelle_;
    Uhr& uhr_;
    Statistikbuch& statistik_;
    Spielzustand zustand_;
    std::string dezimal_trennzeichen_;
};
