// One field of the board: a button that shows its back colour exactly, whatever the style
// and whether or not it has the focus, because the colour tells who owns the field.
#pragma once

#include <QAbstractButton>
#include <QColor>

class Zahlenfeld : public QAbstractButton {
    Q_OBJECT

  public:
    // Caption and accessible name are the field's number. Arrow keys move the focus between
    // the fields of a QButtonGroup, Space chooses the focused one.
    explicit Zahlenfeld(int nummer, QWidget* eltern = nullptr);

    // `bedeutung` says in words what the colour means ("frei", "gewählt", …); screen readers
    // read it as the field's description. The text colour follows the back colour, black or
    // white, whichever reads better on it.
    void farbe_setzen(const QColor& farbe, const QString& bedeutung);
    QColor farbe() const { return farbe_; }

    // Read after the meaning in the description: the field's odds, or nothing.
    void zusatz_setzen(const QString& zusatz);
    const QString& zusatz() const { return zusatz_; }

    int nummer() const { return nummer_; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* ereignis) override;

  private:
    void beschreiben();

    QColor farbe_{Qt::white};
    int nummer_;
    QString bedeutung_;
    QString zusatz_;
    QColor textfarbe_{Qt::black};
};
