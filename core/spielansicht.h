// The game view: the only way the game core changes what the player sees. The main window
// carries it out; tests record it. Only ereignisse_abarbeiten lets the window's events, and
// with them calls into the game, run while the game calls the view (see Spiel).
#pragma once

#include "farbe.h"
#include "wuerfel.h"

#include <chrono>
#include <string_view>

enum class Anzeige { txt_ged_Zahl, txt_Wurf_1, txt_Wurf_2, lbl_gew, lbl_Spieler, lbl_Wuerfel };

class Spielansicht {
  public:
    virtual ~Spielansicht() = default;

    // Back colour of board field i (0..80). The colours alone tell what a field is: the
    // player's colour set on a yellow field means a field the roll claimed for the player,
    // set on any other the chosen number.
    virtual void feld_faerben(int i, Farbe farbe) = 0;

    // Text of one display element, UTF-8.
    virtual void anzeige_setzen(Anzeige element, std::string_view text) = 0;

    // Processes the pending window events (repaints, menu commands). When none are
    // pending, waits for new ones at most `hoechstens` without using the CPU, so a
    // flash can idle until its end. A menu command may run a modal window from here;
    // the call then returns only after that window is left. False when the program is
    // ending: the roll under way must stop at once and count nothing.
    [[nodiscard]] virtual bool ereignisse_abarbeiten(std::chrono::nanoseconds hoechstens) = 0;

    // Shows the faces of the last throw (`neu`) in place of the faces drawn before (`alt`).
    virtual void wuerfel_anzeigen(const Augen& alt, const Augen& neu) = 0;

    // Shows the statistics window modally; returns when it is hidden or closed.
    virtual void statistik_zeigen() = 0;
};
