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
    // A font set while the box is empty and without the focus reaches the line edit's text
    // layout only once it has text or paints with the focus: until then it shows nothing but
    // its box, and the font's glyphs need not be loaded before the window's first paint.
    // font() returns the new font at once.
    void changeEvent(QEvent* ereignis) override;
    void paintEvent(QPaintEvent* ereignis) override;

  private:
    bool nur_kasten() const; // no text and no focus: the line edit would draw nothing
    void schrift_nachreichen();

    bool schrift_offen_ = false; // font() differs from the one the text layout has
};
