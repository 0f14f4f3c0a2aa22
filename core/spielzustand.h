// The one game-state record: owned by the main window for the whole run.
#pragma once

#include "farbe.h"
#include "spielansicht.h"
#include "wuerfel.h"

#include "stats/datei/spielstatistik.h"

#include <array>
#include <cstdint>

inline constexpr int anzahl_felder = 81;

// Owner of a board field during a roll.
enum Besitzer : std::uint8_t { frei = 0, spieler = 1, wuerfel = 2 };

struct Spielzustand {
    bool wahl_offen = true;   // a click on a field is accepted
    bool wurf_laeuft = false; // a roll is being resolved
    std::int16_t ged_Zahl = 0; // the player's number, 0..80
    std::array<std::uint8_t, anzahl_felder> spielfeld{}; // a Besitzer per field
    Wurfzahlen wurf_zahl{};
    Augen augen{};
    Augen augen_alt{}; // faces drawn last on the window, for erasing
    Farbe farbe_feld = farbe_neutral;
    Farbe farbe_spieler = farbe_rot;
    Farbe farbe_wuerfel = farbe_gruen;
    Farbe farbe_aktuell = farbe_neutral; // colour a flashed field takes after its flash
    float faktor = 1.9f;
    Spielstatistik statistik;
};
