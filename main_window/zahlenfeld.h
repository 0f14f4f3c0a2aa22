// One field of the board: a button that shows its back colour exactly, whatever the style
// and whether or not it has the focus, because the colour tells who owns the field.
#pragma once

#include <QAbstractButton>
#include <QColor>

class Zahlenfeld : public QAbstractButton {
    Q_OBJECT

  public:
    // Caption and accessible name are the field's number.
    explicit Zahlenfeld(int nummer, QWidget* eltern = nullptr);

    // The text colour follows, black or white, whichever reads better on it.
    void farbe_setzen(const QColor& farbe);
    QColor farbe() const { return farbe_; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* ereignis) override;

  private:
    QColor farbe_{Qt::white};
    QColor textfarbe_{Qt::black};
};
