// The rules page and the dice page: text printed on a yellow window, opened modally from
// the main window's menu and unloaded when left.
#pragma once

#include <QDialog>
#include <QStringList>

// A page of print lines, repainted whole from the top on every paint; lines that do not
// fit are cut at the window's edge. A screen reader meets each line that is not blank as a
// static text of its own, in the order and at the place printed.
class Infoseite : public QDialog {
    Q_OBJECT

  public:
    // `breite` × `hoehe`: the client area in twips.
    Infoseite(QStringList zeilen, double breite, double hoehe, QWidget* parent);

    // Where the text of a non-blank line starts: five blanks in, in the page's font.
    int einzug() const;

    const QStringList& zeilen() const { return zeilen_; }
    // Where line `i` is printed, in the page's coordinates: from the indent as wide as its
    // text, one line spacing high.
    QRect zeilenort(qsizetype i) const;

  protected:
    // The window manager places a page as it places new windows: QDialog's own showEvent
    // would centre it over the main window.
    void showEvent(QShowEvent* ereignis) override { QWidget::showEvent(ereignis); }
    void paintEvent(QPaintEvent* ereignis) override;

  private:
    QStringList zeilen_;
};

class frm_Regeln : public Infoseite {
  public:
    explicit frm_Regeln(QWidget* parent);
};

class frm_GSW : public Infoseite {
  public:
    explicit frm_GSW(QWidget* parent);
};

// Each shows its page modally over `hauptfenster` and returns once the page is closed; the
// page is deleted then, so nothing of it survives until the next showing.
void regeln_zeigen(QWidget* hauptfenster);
void gsw_zeigen(QWidget* hauptfenster);
