// The one game-state record, kept by the game for the whole run. The counters are not part
// of it: the statistics file's owner keeps them.
#pragma once

#include "brett.h"
#include "farbe.h"
#include "wuerfel.h"

#include <array>
#include <cstdint>

struct Spielzustand {
    bool wahl_offen = true;    // a click on a field is accepted
    bool wurf_laeuft = false;  // a roll is being resolved
    std::int16_t ged_Zahl = 0; // the player's number, 0..80
    std::array<Besitzer, anzahl_felder> spielfeld{};
    Wurfzahlen wurf_zahl{};
    Augen augen{};
    Augen augen_alt{}; // the faces the window shows until the next throw
    Farbe farbe_feld = farbe_neutral;
    Farbe farbe_spieler = farbe_rot;
    Farbe farbe_wuerfel = farbe_gruen;
    Farbe farbe_aktuell = farbe_neutral; // colour a flashed field takes after its flash
    float faktor = 1.9f;
};
