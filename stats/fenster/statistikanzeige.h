// Shows the statistics window: loads it on its first show and places it then, keeps it while
// "OK" hides it, and loads it anew after it was closed any other way (close box, Escape, the
// program's end).
#pragma once

#include <QPointer>
#include <QRect>
#include <QString>

class QWidget;
class Nachspeicherung;
class frm_Statistik;

class Statistikanzeige {
  public:
    // The window is a child of `hauptfenster`; both arguments must outlive this object.
    Statistikanzeige(QWidget& hauptfenster, Nachspeicherung& nachspeicherung);
    ~Statistikanzeige();
    Statistikanzeige(const Statistikanzeige&) = delete;
    Statistikanzeige& operator=(const Statistikanzeige&) = delete;

    // Shows the window modally; returns when it is hidden or closed. Does nothing while
    // the window is already shown. `ansage` becomes the window's accessible description,
    // which a screen reader speaks as the window takes the focus; empty, there is none.
    void zeigen(const QString& ansage = {});

    // The loaded window, or nullptr.
    frm_Statistik* fenster() const;

  private:
    void laden();

    QWidget& hauptfenster_;
    Nachspeicherung& nachspeicherung_;
    QPointer<frm_Statistik> fenster_;
};

// The outer frame `rahmen` moved just far enough to lie wholly inside `verfuegbar`; when it
// is larger than that, its top left corner stays visible.
QRect ganz_sichtbar(QRect rahmen, const QRect& verfuegbar);
