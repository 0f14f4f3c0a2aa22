// What a screen reader meets where the main window draws a picture on its background: an
// invisible child over the drawing, a graphic with a name, so the dice say their faces
// and the emblem says it is a decoration.
#pragma once

#include <QWidget>

class Bildbeschreibung : public QWidget {
    Q_OBJECT

  public:
    // Lies over `ort` (logical pixels) of `eltern`, which draws the picture; it draws
    // nothing itself and lets every click through.
    Bildbeschreibung(const QRect& ort, const QString& name, const QString& beschreibung,
                     QWidget* eltern);
};
