// The statistics window: the four counters, the success rate and a bar chart, shown
// modally after every game and from the menu; "Löschen" clears the counters and their file.
// A "Löschen" shows its zeros only once they are in the file: while another program holds
// the file's lock, the window says that it waits and offers to give up.
#pragma once

#include "core/spielstatistik.h"

#include <QDialog>

#include <array>
#include <system_error>

class Balkenbild;
class Nachspeicherung;
class QLabel;
class QPushButton;
class Statistikdatei;

class frm_Statistik : public QDialog {
  public:
    // `nachspeicherung` must outlive the window; it retries a "Löschen" that waits.
    frm_Statistik(Nachspeicherung& nachspeicherung, QWidget* parent);

    // gesamte_partien becomes the sum of the other three; the labels show the counts and
    // the success rate. Screen readers read each count with its row's name ("gewonnen: 7")
    // and the chart as its three counts.
    void statistik_anzeigen();
    void balken_zeichnen();

    // Leaving the window while a "Löschen" waits gives it up.
    void done(int ergebnis) override;

  protected:
    void showEvent(QShowEvent* ereignis) override;
    void paintEvent(QPaintEvent* ereignis) override;

  private:
    void anordnen();
    void loeschen();
    void geloescht(const std::error_code& fehler);
    void warten(bool an, const QString& text);
    void nachsehen();
    void aufgeben();
    void speicherfehler_melden(const std::error_code& fehler);

    const Statistikdatei& statistik_; // what its reports, errors and path say
    Nachspeicherung& nachspeicherung_;
    Spielstatistik gezeigt_; // the counts the labels and the chart show
    std::array<QLabel*, 5> lbl_Spiele_{};
    std::array<QLabel*, 5> lbl_Anzahl_{};
    Balkenbild* bild_ = nullptr;
    QPushButton* cmd_OK_ = nullptr;
    QPushButton* cmd_loeschen_ = nullptr;
    QLabel* lbl_warten_ = nullptr;        // what a waiting or given-up "Löschen" is doing
    QPushButton* cmd_aufgeben_ = nullptr; // gives a waiting "Löschen" up
    bool loeschen_wartet_ = false;        // a "Löschen" waits for the lock
};
