// The statistics window: the four counters, the success rate and a bar chart, shown
// modally after every game and from the menu; "Löschen" clears the counters and their file.
#pragma once

#include "stats/datei/spielstatistik.h"

#include <QDialog>
#include <QFrame>
#include <QPointer>
#include <QRect>

#include <array>
#include <filesystem>

class QLabel;
class QPushButton;

// The chart of won, lost and drawn games, drawn from the three counts on every paint.
class Balkenbild : public QFrame {
  public:
    // `statistik` must outlive the widget.
    Balkenbild(const Spielstatistik& statistik, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* ereignis) override;

  private:
    const Spielstatistik& statistik_;
};

class frm_Statistik : public QDialog {
  public:
    // The window reads and clears `statistik` and writes it to `datei` on "Löschen"; both
    // must outlive it.
    frm_Statistik(Spielstatistik& statistik, std::filesystem::path datei, QWidget* parent);

    // gesamte_partien becomes the sum of the other three; the labels show the counts and
    // the success rate, a draw counting half. Screen readers read each count with its row's
    // name ("gewonnen: 7") and the chart as its three counts.
    void statistik_anzeigen();
    void balken_zeichnen();

  protected:
    void paintEvent(QPaintEvent* ereignis) override;

  private:
    void loeschen();
    void speicherfehler_melden(const std::error_code& fehler);

    Spielstatistik& statistik_;
    std::filesystem::path datei_;
    std::array<QLabel*, 5> lbl_Anzahl_{};
    Balkenbild* bild_ = nullptr;
};

// Loads frm_Statistik on its first show and places it then, keeps it while "OK" hides it,
// and loads it anew after it was closed any other way (close box, Escape, the program's end).
class Statistikanzeige {
  public:
    // The window is a child of `hauptfenster`; all three arguments must outlive this object.
    Statistikanzeige(QWidget& hauptfenster, Spielstatistik& statistik, std::filesystem::path datei);
    ~Statistikanzeige();
    Statistikanzeige(const Statistikanzeige&) = delete;
    Statistikanzeige& operator=(const Statistikanzeige&) = delete;

    // Shows the window modally; returns when it is hidden or closed. Does nothing while
    // the window is already shown.
    void zeigen();

    // The loaded window, or nullptr.
    frm_Statistik* fenster() const { return fenster_; }

  private:
    void laden();

    QWidget& hauptfenster_;
    Spielstatistik& statistik_;
    std::filesystem::path datei_;
    QPointer<frm_Statistik> fenster_;
};

// The outer frame `rahmen` moved just far enough to lie wholly inside `verfuegbar`; when it
// is larger than that, its top left corner stays visible.
QRect ganz_sichtbar(QRect rahmen, const QRect& verfuegbar);
