// The statistics window: the four counters, the success rate and a bar chart, shown
// modally after every game and from the menu; "Löschen" clears the counters and their file.
#pragma once

#include <QDialog>

#include <array>
#include <system_error>

class Balkenbild;
class QLabel;
class Statistikdatei;

class frm_Statistik : public QDialog {
  public:
    // `statistik` must outlive the window.
    frm_Statistik(Statistikdatei& statistik, QWidget* parent);

    // gesamte_partien becomes the sum of the other three; the labels show the counts and
    // the success rate. Screen readers read each count with its row's name ("gewonnen: 7")
    // and the chart as its three counts.
    void statistik_anzeigen();
    void balken_zeichnen();

  protected:
    void showEvent(QShowEvent* ereignis) override;
    void paintEvent(QPaintEvent* ereignis) override;

  private:
    void anordnen();
    void loeschen();
    void speicherfehler_melden(const std::error_code& fehler);

    Statistikdatei& statistik_;
    std::array<QLabel*, 5> lbl_Spiele_{};
    std::array<QLabel*, 5> lbl_Anzahl_{};
    Balkenbild* bild_ = nullptr;
};
