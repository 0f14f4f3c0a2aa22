// The main window: the board, the roll button, the displays and the menus. It hosts the
// game, carries out its game view and ends the program.
#pragma once

#include "core/chancen.h"
#include "core/faktoren.h"
#include "core/spiel.h"

#include <QAccessible>
#include <QMainWindow>

#include <array>
#include <memory>
#include <optional>
#include <vector>

struct Ladebericht;
class QActionGroup;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class Nachspeicherung;
class Statistikanzeige;
class Statistikdatei;
class Zahlenfeld;
class Zeichenflaeche;

class frm_Dorvak : public QMainWindow,
                   public Spielansicht,
                   private QAccessible::ActivationObserver {
    Q_OBJECT

  public:
    // The dice source, the clock and the statistics file must outlive the window. The
    // counters are loaded now and saved when the window closes.
    frm_Dorvak(Zufallsquelle& quelle, Uhr& uhr, Statistikdatei& statistik,
               QWidget* eltern = nullptr);
    ~frm_Dorvak() override;

    const Spielzustand& zustand() const { return spiel_.zustand(); }
    // The counters as the windows show them.
    Spielstatistik zaehler() const;

    void feld_faerben(int i, Farbe farbe) override;
    void anzeige_setzen(Anzeige element, std::string_view text) override;
    bool ereignisse_abarbeiten(std::chrono::nanoseconds hoechstens) override;
    void wuerfel_anzeigen(const Augen& alt, const Augen& neu) override;
    void statistik_zeigen() override;

    // Factor entry k (1..11): the factor 0.9 + k / 10, and the check mark on entry k only.
    void faktor_waehlen(int k);

  protected:
    void showEvent(QShowEvent* ereignis) override;
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;
    // Every way of ending (menu, close box, logout) comes through here.
    void closeEvent(QCloseEvent* ereignis) override;

  private:
    // The controls, by the names the game gives them.
    struct Steuerelemente {
        QButtonGroup* cmd_Zahlenfelder = nullptr; // ids 0..80
        std::array<Zahlenfeld*, anzahl_felder> felder{};
        QLineEdit* txt_ged_Zahl = nullptr;
        QLineEdit* txt_Wurf_1 = nullptr;
        QLineEdit* txt_Wurf_2 = nullptr;
        QLabel* lbl_Spieler = nullptr;
        QLabel* lbl_Wuerfel = nullptr;
        QLabel* lbl_gew = nullptr;
        std::array<QLabel*, 3> lbl_w{}; // lbl_w1..lbl_w3
        QPushButton* cmd_wuerfeln = nullptr;
        QActionGroup* mnu_Optionen = nullptr; // the factor entries mnu_F1..mnu_F11
    };

    void felder_anlegen(QWidget* flaeche);
    void anzeigen_anlegen(QWidget* flaeche);
    void menues_anlegen();

    void wuerfeln();
    QString chancentext(int feld);
    void chancen_vorlesen();
    // What a screen reader says when a roll has ended: result, dice numbers, dice.
    QString wurfansage() const;
    // A screen reader came or went: the fields' descriptions gain or lose their odds.
    void accessibilityActiveChanged(bool aktiv) override;

    // Saves the counters, closes the other windows and quits; a roll under way stops at its
    // next wait and counts nothing.
    void speichern_und_beenden();
    void andere_fenster_schliessen();
    void ladefehler_melden();
    // Tells what the last save found: its failure, once until a save works, and a file it
    // kept aside, once.
    void dateibefund_melden();
    std::vector<Ladebericht> neue_dateibefunde();

    Statistikdatei& statistik_;
    std::unique_ptr<Nachspeicherung> nachspeicherung_; // retries a save the lock held up
    Spiel spiel_;
    std::unique_ptr<Statistikanzeige> statistikanzeige_;
    bool ladefehler_gemeldet_ = false;     // told once the window is visible
    bool speicherfehler_gemeldet_ = false; // the last failed save of a game was told
    int bericht_gemeldet_ = 0;             // the store's report last told, by its number
    bool endet_ = false;
    bool wuerfelt_ = false; // the window has called the game's roll and it has not returned
    int faktor_eintrag_ = faktor_anfang;
    std::optional<std::array<Chancen, anzahl_felder>> chancen_; // for that factor, once asked

    Zeichenflaeche* flaeche_ = nullptr;
    Steuerelemente elemente_;
};
