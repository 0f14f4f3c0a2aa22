// The main window's client area: its back colour, the emblem and the dice of the last throw,
// drawn anew from the faces on every paint so that they survive every repaint.
#pragma once

#include "core/spielansicht.h"

#include <QWidget>

class Bildbeschreibung;

class Zeichenflaeche : public QWidget {
    Q_OBJECT

  public:
    explicit Zeichenflaeche(QWidget* eltern = nullptr);

    // Shows the faces `neu` in place of the ones shown before. Erasing a face restores
    // exactly the back colour, so drawing `neu` alone on the back colour shows what
    // erasing the old faces and drawing `neu` would leave. Screen readers read the dice as
    // "Würfel: 5, 9, 2".
    void wuerfel_anzeigen(const Augen& neu);

  protected:
    void paintEvent(QPaintEvent* ereignis) override;

  private:
    Augen augen_{}; // faces shown now
    Bildbeschreibung* wuerfelbild_ = nullptr;
};
