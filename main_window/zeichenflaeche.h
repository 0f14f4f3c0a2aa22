// The main window's client area: its back colour, the emblem and the dice of the last throw,
// kept in an off-screen image so that they survive every repaint.
#pragma once

#include "core/spielansicht.h"

#include <QImage>
#include <QWidget>

class Zeichenflaeche : public QWidget {
    Q_OBJECT

  public:
    explicit Zeichenflaeche(QWidget* eltern = nullptr);

    // Erases the faces `alt` and draws `neu` (0 for a die not drawn).
    void wuerfel_anzeigen(const Augen& alt, const Augen& neu);

  protected:
    void paintEvent(QPaintEvent* ereignis) override;

  private:
    // Builds the image anew at this pixel ratio from what has been drawn so far; since
    // erasing restores exactly the back colour, that equals drawing it step by step.
    void bild_neu_anlegen(qreal verhaeltnis);

    QImage bild_;
    bool emblem_gezeichnet_ = false; // since the first paint
    Augen augen_{};                  // faces on the image now
};
