// A display box of the main window: a line edit in an exact back colour with black text and
// a two-pixel sunken border, lit from the top left. Colour and border come from its palette
// and its own painting, so no style sheet has to be parsed and applied at the start.
#pragma once

#include <QColor>
#include <QLineEdit>

class Textfeld : public QLineEdit {
    Q_OBJECT

  public:
    Textfeld(const QColor& hintergrund, QWidget* eltern = nullptr);

  protected:
    void paintEvent(QPaintEvent* ereignis) override;
};
