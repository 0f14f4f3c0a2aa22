// The chart of won, lost and drawn games, drawn from the three counts on every paint.
#pragma once

#include "core/spielstatistik.h"

#include <QFrame>

class Balkenbild : public QFrame {
  public:
    // `statistik` must outlive the widget.
    Balkenbild(const Spielstatistik& statistik, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* ereignis) override;

  private:
    const Spielstatistik& statistik_;
};
