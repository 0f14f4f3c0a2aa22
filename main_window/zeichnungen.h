// The emblem and the dice faces, drawn in twips: the painter must already map twips to its
// device (twips_einstellen does that) and paint without antialiasing, so that every pixel
// has exactly the colour of the drawing or of the back.
#pragma once

#include "core/farbe.h"
#include "core/spielansicht.h"

#include <QPointF>

#include <array>

class QPainter;

// Scales the painter from twips to logical pixels and switches antialiasing off.
void twips_einstellen(QPainter& maler);

inline constexpr Farbe emblemfarbe = rgb(126, 0, 126);

// The main window's back colour, on which the emblem and the dice are drawn.
inline constexpr Farbe hauptfensterfarbe = rgb(0, 192, 0);

// Circle at (x, y) with radius r, two sides of the triangle around it, a small arrow
// and an arc, all in twips.
void emblem_zeichnen(QPainter& maler, float x, float y, float r, Farbe farbe);

// One die face at anchor (x, y) in twips: the pips of `augenzahl` and the frame square.
// Values outside 1..9 draw nothing.
void wuerfel_zeichnen(QPainter& maler, int augenzahl, float x, float y, Farbe farbe);

struct Wuerfelplatz {
    QPointF anker; // twips
    Farbe farbe;
};

// Die 1 to 3 at index 0 to 2.
inline constexpr std::array<Wuerfelplatz, 3> wuerfelplaetze{{
    {{40, 6500}, rgb(0, 0, 255)},
    {{520, 6500}, rgb(255, 0, 0)},
    {{1000, 6500}, rgb(0, 0, 0)},
}};

// The three faces `augen` at their places, each in its die's colour.
void wuerfel_alle_zeichnen(QPainter& maler, const Augen& augen);
