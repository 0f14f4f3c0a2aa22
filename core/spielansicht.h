// The game view: the only way the game core changes what the player sees. The main window
// carries it out; tests record it.
#pragma once

#include "farbe.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <string_view>

// Face values of one throw, die 1 to 3 at index 0 to 2; 0 means "no die drawn yet".
using Augen = std::array<std::int16_t, 3>;

enum class Anzeige { txt_ged_Zahl, txt_Wurf_1, txt_Wurf_2, lbl_gew, lbl_Spieler, lbl_Wuerfel };

class Spielansicht {
public:
    virtual ~Spielansicht() = default;

    // Back colour of board field i (0..80).
    virtual void feld_faerben(int i, Farbe farbe) = 0;

    // Text of one display element, UTF-8.
    virtual void anzeige_setzen(Anzeige element, std::string_view text) = 0;

    // Processes the pending window events (repaints, menu commands). When none are
    // pending, waits for new ones at most `hoechstens` without using the CPU, so a
    // flash can idle until its end. A menu command may run a modal window from here;
    // the call then returns only after that window is left.
    virtual void ereignisse_abarbeiten(std::chrono::nanoseconds hoechstens) = 0;

    // Erases the faces drawn last (`alt`) and draws the faces of the last throw (`neu`).
    virtual void wuerfel_anzeigen(const Augen& alt, const Augen& neu) = 0;

    // Shows the statistics window modally; returns when it is hidden or closed.
    virtual void statistik_zeigen() = 0;
};
