// Seeded random play on the real windows: thousands of field clicks, "Würfeln" clicks, menu
// commands, modal windows left by "OK", the close box or Escape, "Löschen" and ends of the
// program followed by a new session on the same file. Events also come from a timer while a
// roll runs and while modal windows are open, so they land inside the roll's nested event
// loops. After every event and every session the test checks what must always hold.
//
// The seed is printed first; DORVAK_DAUERLAUF_SAAT=<seed> replays a run and
// DORVAK_DAUERLAUF_EREIGNISSE=<n> sets its length.
#include "tests/stuetze/invarianten.h"
#include "tests/stuetze/spieltisch.h"
#include "tests/stuetze/testdateien.h"

#include "info_pages/infoseiten.h"
#include "main_window/frm_dorvak.h"
#include "main_window/zahlenfeld.h"
#include "stats/datei/statistikdatei.h"
#include "stats/fenster/frm_statistik.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cstdio>
#include <deque>
#include <memory>
#include <random>

namespace {

constexpr long standard_ereignisse = 3000;
// A run stops early rather than outlast CI's patience on a slow machine.
constexpr qint64 hoechstdauer_ms = 40'000;

// Draws from the seed in ways fixed here, not by a library's distributions, so that a seed
// replays the same run with every standard library.
class Los {
  public:
    explicit Los(std::uint64_t saat) : generator_(saat) {}
    // 0 <= result < grenze
    int zahl(int grenze) {
        return static_cast<int>(generator_() % static_cast<std::uint64_t>(grenze));
    }
    bool promille(int anteil) { return zahl(1000) < anteil; }
    // Uniform in [0, 1): the top 24 bits fill a float's mantissa exactly.
    float bruch() { return static_cast<float>(generator_() >> 40) * 0x1p-24f; }

  private:
    std::mt19937_64 generator_;
};

class Losquelle final : public Zufallsquelle {
  public:
    explicit Losquelle(std::uint64_t saat) : los_(saat) {}
    void neu_saeen() override {}
    float naechster_wert() override { return los_.bruch(); }

  private:
    Los los_;
};

QByteArray dateiinhalt(const std::filesystem::path& pfad) {
    return inhalt_von(QString::fromStdString(pfad.string()));
}

// The file's bytes for counters the test worked out itself.
QByteArray dateitext(const Spielstatistik& s) {
    return dateitext(QList<qint64>{s.gewonnene_partien, s.verlorene_partien, s.remis_partien,
                                   s.gesamte_partien});
}

// The file's bytes as they can be read in a message.
QString sichtbar(const QByteArray& inhalt) {
    return QString::fromUtf8(inhalt).replace("\r", "\\r").replace("\n", "\\n");
}

QString als_text(const Spielstatistik& s) {
    return QStringLiteral("%1/%2/%3/%4")
        .arg(s.gewonnene_partien)
        .arg(s.verlorene_partien)
        .arg(s.remis_partien)
        .arg(s.gesamte_partien);
}

bool gleiche_ergebnisse(const Spielstatistik& a, const Spielstatistik& b) {
    return a.gewonnene_partien == b.gewonnene_partien &&
           a.verlorene_partien == b.verlorene_partien && a.remis_partien == b.remis_partien;
}

} // namespace

class TestDauerlauf : public QObject {
    Q_OBJECT

  private slots:
    void zufaelliges_spiel();

  private:
    template <typename T> T* kind(const char* name) const {
        T* gefunden = tisch_->fenster->findChild<T*>(QLatin1String(name));
        if (!gefunden)
            qFatal("%s not found", name);
        return gefunden;
    }

    void sitzung_beginnen();
    void sitzung_beenden();
    void ende_pruefen();

    // One event from the test body, between rolls; it may start a roll or open a window.
    void ereignis_zwischen_wuerfen();
    // The timer's tick: while a roll runs or a modal window is open, it now and then
    // schedules an event for ereignis_von_innen. It is not a Modalantwort: it acts inside
    // rolls with no window open too, and its draws from the seed must keep one order.
    void takt();
    void ereignis_von_innen();
    void im_statistikfenster(QDialog& fenster);
    void in_infoseite(QDialog& fenster);
    void im_wurf();

    void feld_klicken();
    void wuerfeln_klicken();
    void menue(const QString& name);
    void modal_menue(const QString& name, const QString& fenstername);
    void beenden(bool ueber_menue);

    void zaehlen(const QString& ereignis);
    void verletzt(const QString& was);
    // Everything that must hold after an event; settles a roll that has ended.
    void pruefen();
    void wurf_abrechnen();

    std::unique_ptr<Spieltisch> tisch_; // the folder and the window of each session
    std::unique_ptr<Los> los_;
    std::unique_ptr<Losquelle> quelle_;
    std::unique_ptr<ZufallsSprungUhr> uhr_;
    QTimer stoerer_;
    bool aktion_anhaengig_ = false;
    long letzter_blick_ = -1;

    Spielstatistik modell_;      // won, lost, drawn as they must be
    QByteArray datei_erwartet_;  // the file's bytes as they must be
    Spielstatistik gespeichert_; // what the last end saved, for the next session to read
    bool sitzung_endet_ = false; // the main window has closed
    bool wurf_offen_ = false;    // a roll started and not yet settled
    int zahl_im_wurf_ = 0;       // the player's number when that roll started
    QStringList stapel_;         // modal windows the timer opened, oldest first

    long ereignisse_ = 0;
    long soll_ = standard_ereignisse;
    long im_wurf_ = 0;
    long sitzungen_ = 0;
    long beendet_ = 0;
    long abgebrochen_ = 0;
    int tiefe_ = 0;
    QString tiefste_kette_;
    std::deque<QString> verlauf_; // the latest events, for a failure's report
    QString verletzung_;
};

void TestDauerlauf::zufaelliges_spiel() {
    std::uint64_t saat = std::random_device{}();
    saat = saat << 32 | std::random_device{}();
    bool ok = false;
    if (const auto text = qEnvironmentVariable("DORVAK_DAUERLAUF_SAAT"); !text.isEmpty()) {
        saat = text.toULongLong(&ok);
        QVERIFY2(ok, "DORVAK_DAUERLAUF_SAAT muss eine ganze Zahl sein");
    }
    if (const auto text = qEnvironmentVariable("DORVAK_DAUERLAUF_EREIGNISSE"); !text.isEmpty()) {
        soll_ = text.toLong(&ok);
        QVERIFY2(ok && soll_ > 0, "DORVAK_DAUERLAUF_EREIGNISSE muss eine positive Zahl sein");
    }
    std::printf("seed %llu (DORVAK_DAUERLAUF_SAAT=%llu replays this run), %ld events\n",
                static_cast<unsigned long long>(saat), static_cast<unsigned long long>(saat),
                soll_);
    std::fflush(stdout);

    tisch_ = std::make_unique<Spieltisch>();
    los_ = std::make_unique<Los>(saat);
    quelle_ = std::make_unique<Losquelle>(saat ^ 0x5eed'd1ce);
    uhr_ = std::make_unique<ZufallsSprungUhr>(saat ^ 0x5eed'c10c);
    connect(&stoerer_, &QTimer::timeout, this, &TestDauerlauf::takt);
    stoerer_.start(0);

    QElapsedTimer dauer;
    dauer.start();
    sitzung_beginnen();
    bool gekuerzt = false;
    while (ereignisse_ < soll_ && verletzung_.isEmpty()) {
        if (dauer.elapsed() > hoechstdauer_ms) {
            gekuerzt = true;
            break;
        }
        ereignis_zwischen_wuerfen();
        pruefen();
        if (sitzung_endet_ && verletzung_.isEmpty())
            sitzung_beenden();
    }
    // The last session ends too, and one more reads its file back and ends.
    if (verletzung_.isEmpty()) {
        beenden(false);
        sitzung_beenden();
    }
    if (verletzung_.isEmpty()) {
        beenden(false);
        ende_pruefen();
    }
    stoerer_.stop();

    std::printf("events %ld (%ld of them inside a roll), sessions %ld, rolls finished %ld, "
                "aborted %ld, deepest nesting inside a roll: %d event loops (%s), %lld ms%s\n",
                ereignisse_, im_wurf_, sitzungen_, beendet_, abgebrochen_, tiefe_,
                qPrintable(tiefste_kette_), static_cast<long long>(dauer.elapsed()),
                gekuerzt ? ", stopped early" : "");
    std::fflush(stdout);
    if (!verletzung_.isEmpty()) {
        QString verlauf;
        for (const QString& e : verlauf_)
            verlauf += "\n  " + e;
        QFAIL(qPrintable(QStringLiteral("%1\nletzte Ereignisse:%2\nwiederholen mit "
                                        "DORVAK_DAUERLAUF_SAAT=%3")
                             .arg(verletzung_, verlauf)
                             .arg(saat)));
    }
    QVERIFY(beendet_ > 0);
}

void TestDauerlauf::sitzung_beginnen() {
    tisch_->oeffnen(*quelle_, *uhr_);
    sitzung_endet_ = false;
    ++sitzungen_;
    if (sitzungen_ == 1) {
        datei_erwartet_ = dateitext(Spielstatistik{});
    } else if (!(tisch_->fenster->zaehler() == gespeichert_)) {
        verletzt("die neue Sitzung las " + als_text(tisch_->fenster->zaehler()) +
                 ", die letzte speicherte " + als_text(gespeichert_));
    }
    pruefen();
}

// Checks the end and starts the next session on the same folder.
void TestDauerlauf::sitzung_beenden() {
    ende_pruefen();
    if (!verletzung_.isEmpty())
        return;
    tisch_->sitzung_beenden();
    const QWidgetList uebrig = QApplication::topLevelWidgets();
    if (!uebrig.isEmpty())
        verletzt(QStringLiteral("%1 Fenster überleben ihr Hauptfenster").arg(uebrig.size()));
    sitzung_beginnen();
}

void TestDauerlauf::ende_pruefen() {
    if (tisch_->fenster->isVisible())
        verletzt("das Hauptfenster ist nach seinem Ende noch zu sehen");
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            verletzt("ein Fenster bleibt nach dem Ende offen: " + w->windowTitle());
    if (!(tisch_->fenster->zaehler() == gespeichert_))
        verletzt("die Zähler änderten sich nach dem Ende");
    pruefen();
    const QStringList im_ordner = eintraege(tisch_->ordner.path());
    if (im_ordner != QStringList{QStringLiteral("Dorvak_.dat")})
        verletzt("im Ordner steht " + im_ordner.join(", "));
}

void TestDauerlauf::ereignis_zwischen_wuerfen() {
    const int wahl = los_->zahl(1000);
    if (wahl < 350)
        feld_klicken();
    else if (wahl < 700)
        wuerfeln_klicken();
    else if (wahl < 780)
        modal_menue(QStringLiteral("mnu_Statistik"), QStringLiteral("Statistik"));
    else if (wahl < 820)
        modal_menue(QStringLiteral("mnu_Regeln"), QStringLiteral("Regeln"));
    else if (wahl < 860)
        modal_menue(QStringLiteral("mnu_GroltWuerfel"), QStringLiteral("Grolt'sche Würfel"));
    else if (wahl < 990)
        menue(QStringLiteral("mnu_F%1").arg(1 + los_->zahl(11)));
    else
        beenden(wahl >= 995);
}

void TestDauerlauf::takt() {
    if (!tisch_ || !tisch_->fenster || aktion_anhaengig_)
        return;
    QWidget* oben = QApplication::activeModalWidget();
    if (sitzung_endet_) {
        // Nothing may open once the main window has closed; closing it lets the test go on.
        if (oben) {
            verletzt("ein Fenster öffnete sich nach dem Ende: " + oben->windowTitle());
            oben->close();
        }
        return;
    }
    const bool wurf = tisch_->fenster->zustand().wurf_laeuft;
    if (wurf) {
        const int ebenen = QThread::currentThread()->loopLevel();
        if (ebenen > tiefe_) {
            tiefe_ = ebenen;
            tiefste_kette_ = QStringLiteral("roll");
            for (qsizetype w = 0; w < ebenen - stapel_.size(); ++w)
                tiefste_kette_ += QStringLiteral(" → its wait");
            for (const QString& name : std::as_const(stapel_))
                tiefste_kette_ += " → " + name;
        }
    }
    if (!verletzung_.isEmpty()) {
        // Only unwind, so the test body gets control back.
        if (oben)
            oben->close();
        return;
    }
    int anteil = 0;
    if (oben) {
        anteil = 250; // modal windows are left soon
    } else if (wurf && uhr_->blicke != letzter_blick_) {
        // At most one draw per step of the roll, however long the window waits meanwhile,
        // so that a seed replays the same run.
        letzter_blick_ = uhr_->blicke;
        anteil = 30;
    }
    if (anteil == 0 || !los_->promille(anteil))
        return;
    // From a timer of its own, so that a modal window it opens gets this timer's events.
    aktion_anhaengig_ = true;
    QTimer::singleShot(0, this, [this] {
        aktion_anhaengig_ = false;
        if (tisch_->fenster && !sitzung_endet_ && verletzung_.isEmpty())
            ereignis_von_innen();
    });
}

void TestDauerlauf::ereignis_von_innen() {
    // A roll that ended since the last event is settled before this one can change a counter.
    pruefen();
    QWidget* oben = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(oben)) {
        verletzt("unerwartete Meldung: " + box->text());
        box->close();
    } else if (auto* statistik = dynamic_cast<frm_Statistik*>(oben)) {
        im_statistikfenster(*statistik);
    } else if (auto* seite = dynamic_cast<Infoseite*>(oben)) {
        in_infoseite(*seite);
    } else if (!oben && tisch_->fenster->zustand().wurf_laeuft) {
        im_wurf();
    } else {
        return;
    }
    pruefen();
}

void TestDauerlauf::im_statistikfenster(QDialog& fenster) {
    const int wahl = los_->zahl(100);
    if (wahl < 30) {
        zaehlen("Statistik: OK");
        fenster.findChild<QPushButton*>(QStringLiteral("cmd_OK"))->click();
    } else if (wahl < 53) {
        zaehlen("Statistik: Schließfeld");
        fenster.close();
    } else if (wahl < 76) {
        zaehlen("Statistik: Escape");
        QTest::keyClick(&fenster, Qt::Key_Escape);
    } else if (wahl < 98) {
        zaehlen("Statistik: Löschen");
        fenster.findChild<QPushButton*>(QStringLiteral("cmd_loeschen"))->click();
        modell_ = {};
        datei_erwartet_ = dateitext(Spielstatistik{});
    } else {
        beenden(wahl == 99);
    }
}

void TestDauerlauf::in_infoseite(QDialog& fenster) {
    const int wahl = los_->zahl(100);
    if (wahl < 49) {
        zaehlen(fenster.windowTitle() + ": Schließfeld");
        fenster.close();
    } else if (wahl < 98) {
        zaehlen(fenster.windowTitle() + ": Escape");
        QTest::keyClick(&fenster, Qt::Key_Escape);
    } else {
        beenden(wahl == 99);
    }
}

void TestDauerlauf::im_wurf() {
    const int wahl = los_->zahl(100);
    if (wahl < 25)
        feld_klicken();
    else if (wahl < 50)
        wuerfeln_klicken();
    else if (wahl < 65)
        modal_menue(QStringLiteral("mnu_Statistik"), QStringLiteral("Statistik"));
    else if (wahl < 72)
        modal_menue(QStringLiteral("mnu_Regeln"), QStringLiteral("Regeln"));
    else if (wahl < 79)
        modal_menue(QStringLiteral("mnu_GroltWuerfel"), QStringLiteral("Grolt'sche Würfel"));
    else if (wahl < 97)
        menue(QStringLiteral("mnu_F%1").arg(1 + los_->zahl(11)));
    else
        beenden(wahl == 99);
}

void TestDauerlauf::feld_klicken() {
    const int i = los_->zahl(anzahl_felder);
    zaehlen(QStringLiteral("Feld %1").arg(i));
    QTest::mouseClick(kind<QButtonGroup>("cmd_Zahlenfelder")->button(i), Qt::LeftButton);
}

void TestDauerlauf::wuerfeln_klicken() {
    zaehlen(QStringLiteral("Würfeln"));
    const Spielzustand& z = tisch_->fenster->zustand();
    if (!z.wahl_offen && !z.wurf_laeuft) {
        wurf_offen_ = true;
        zahl_im_wurf_ = z.ged_Zahl;
        letzter_blick_ = -1;
    }
    QTest::mouseClick(kind<QPushButton>("cmd_wuerfeln"), Qt::LeftButton);
}

void TestDauerlauf::menue(const QString& name) {
    zaehlen(name);
    tisch_->fenster->findChild<QAction*>(name)->trigger();
}

void TestDauerlauf::modal_menue(const QString& name, const QString& fenstername) {
    zaehlen(name);
    stapel_.append(fenstername);
    tisch_->fenster->findChild<QAction*>(name)->trigger();
    stapel_.removeLast();
}

// The close box and the menu; a logout or a signal ends through the same close().
void TestDauerlauf::beenden(bool ueber_menue) {
    zaehlen(ueber_menue ? "&beenden" : "Schließfeld");
    sitzung_endet_ = true;
    if (ueber_menue)
        kind<QAction>("mnu_exit")->trigger();
    else
        tisch_->fenster->close();
    // Every counted game and "Löschen" was saved at once: the end has nothing to add to the file.
    gespeichert_ = tisch_->fenster->zaehler();
}

void TestDauerlauf::zaehlen(const QString& ereignis) {
    ++ereignisse_;
    const bool wurf = tisch_->fenster->zustand().wurf_laeuft;
    im_wurf_ += wurf;
    verlauf_.push_back(
        QStringLiteral("%1 %2%3 [%4]")
            .arg(ereignisse_)
            .arg(ereignis, wurf ? " (im Wurf)" : "", als_text(tisch_->fenster->zaehler())));
    if (verlauf_.size() > 25)
        verlauf_.pop_front();
}

void TestDauerlauf::verletzt(const QString& was) {
    if (verletzung_.isEmpty())
        verletzung_ = QStringLiteral("nach Ereignis %1: %2").arg(ereignisse_).arg(was);
}

void TestDauerlauf::wurf_abrechnen() {
    wurf_offen_ = false;
    const QString ergebnis = kind<QLabel>("lbl_gew")->text();
    Spielstatistik erwartet = modell_;
    if (ergebnis == "Gewonnen!")
        zaehler_erhoehen(erwartet.gewonnene_partien);
    else if (ergebnis == "Verloren!" || ergebnis == "Verloren")
        zaehler_erhoehen(erwartet.verlorene_partien);
    else if (ergebnis == "Remis!")
        zaehler_erhoehen(erwartet.remis_partien);

    const bool fertig = !(erwartet == modell_);
    if (fertig) {
        ++beendet_;
    } else {
        ++abgebrochen_;
        // Only the end of the program stops a roll.
        if (!sitzung_endet_)
            verletzt("ein Wurf brach ohne Ende ab und zeigt " + ergebnis);
    }
    const Spielstatistik& ist = tisch_->fenster->zaehler();
    if (const std::string fehler = zaehler_verletzt(modell_, ist, fertig ? 1 : 0); !fehler.empty())
        verletzt(QString::fromStdString(fehler));
    if (!gleiche_ergebnisse(ist, erwartet))
        verletzt(QStringLiteral("ein %1 Wurf (%2) ließ die Zähler bei %3 statt %4")
                     .arg(fertig ? "beendeter" : "abgebrochener", ergebnis, als_text(ist),
                          als_text(erwartet)));
    modell_ = erwartet;
    // A counted game is saved before the statistics window opens.
    if (fertig) {
        Spielstatistik gespeichert = erwartet;
        gespeichert.gesamte_partien = gesamt_berechnen(gespeichert);
        datei_erwartet_ = dateitext(gespeichert);
    }

    // The board shows who owns each field: a click meanwhile must not have reset it.
    const Spielzustand& z = tisch_->fenster->zustand();
    if (fertig) {
        std::array<Farbe, anzahl_felder> gezeigt{};
        for (int f = 0; f < anzahl_felder; ++f) {
            const QColor farbe = tisch_->feld(f).farbe();
            gezeigt[static_cast<std::size_t>(f)] = rgb(static_cast<std::uint8_t>(farbe.red()),
                                                       static_cast<std::uint8_t>(farbe.green()),
                                                       static_cast<std::uint8_t>(farbe.blue()));
        }
        if (const std::string fehler = farben_verletzt(z, gezeigt); !fehler.empty())
            verletzt(QString::fromStdString(fehler));
    }

    // A region game shows the sizes of the regions it marked on the board.
    const int lo = std::min(z.wurf_zahl[0], z.wurf_zahl[1]);
    const int hi = std::max(z.wurf_zahl[0], z.wurf_zahl[1]);
    if (fertig && (z.ged_Zahl < lo || z.ged_Zahl > hi)) {
        const auto s = std::count(z.spielfeld.begin(), z.spielfeld.end(), Besitzer::spieler);
        const auto w = std::count(z.spielfeld.begin(), z.spielfeld.end(), Besitzer::wuerfel);
        const QString gezeigt =
            kind<QLabel>("lbl_Spieler")->text() + "/" + kind<QLabel>("lbl_Wuerfel")->text();
        if (gezeigt != QStringLiteral("%1/%2").arg(s).arg(w))
            verletzt(QStringLiteral("die Bereiche %1/%2 von %3 zu %4 und %5 werden als %6 gezeigt")
                         .arg(s)
                         .arg(w)
                         .arg(z.ged_Zahl)
                         .arg(lo)
                         .arg(hi)
                         .arg(gezeigt));
    }
}

void TestDauerlauf::pruefen() {
    const Spielzustand& z = tisch_->fenster->zustand();
    if (wurf_offen_ && !z.wurf_laeuft)
        wurf_abrechnen();
    if (wurf_offen_ && (z.ged_Zahl != zahl_im_wurf_ ||
                        kind<QLineEdit>("txt_ged_Zahl")->text() != QString::number(zahl_im_wurf_)))
        verletzt(QStringLiteral("die Zahl des Spielers wechselte im Wurf von %1 zu %2")
                     .arg(zahl_im_wurf_)
                     .arg(kind<QLineEdit>("txt_ged_Zahl")->text()));
    if (!wurf_offen_ && !gleiche_ergebnisse(tisch_->fenster->zaehler(), modell_))
        verletzt("die Zähler sind " + als_text(tisch_->fenster->zaehler()) + " statt " +
                 als_text(modell_));
    if (const std::string fehler = besitz_verletzt(z); !fehler.empty())
        verletzt(QString::fromStdString(fehler));

    if (const QByteArray inhalt = dateiinhalt(tisch_->pfad()); inhalt != datei_erwartet_)
        verletzt(QStringLiteral("die Datei hält „%1“ statt „%2“")
                     .arg(sichtbar(inhalt), sichtbar(datei_erwartet_)));

    // What the statistics window shows once it paints; before its first exposure it shows
    // nothing at all.
    auto* statistik = dynamic_cast<frm_Statistik*>(QApplication::activeModalWidget());
    if (statistik && statistik->windowHandle() && statistik->windowHandle()->isExposed()) {
        statistik->repaint();
        std::array<Zaehler, 4> gezeigt{};
        for (std::size_t i = 0; i < gezeigt.size(); ++i)
            gezeigt[i] = statistik->findChild<QLabel*>(QStringLiteral("lbl_Anzahl_%1").arg(i))
                             ->text()
                             .trimmed()
                             .toLongLong();
        const Spielstatistik als_statistik{gezeigt[0], gezeigt[1], gezeigt[2], gezeigt[3]};
        if (const std::string fehler = summe_verletzt(als_statistik); !fehler.empty())
            verletzt(QString::fromStdString(fehler));
        if (!gleiche_ergebnisse(als_statistik, tisch_->fenster->zaehler()))
            verletzt("das Statistikfenster zeigt " + als_text(als_statistik) + " für " +
                     als_text(tisch_->fenster->zaehler()));
    }

    const QList<QAction*> angehakt = [this] {
        QList<QAction*> liste;
        for (QAction* a : tisch_->fenster->findChildren<QAction*>())
            if (a->isChecked())
                liste << a;
        return liste;
    }();
    const int eintrag = qRound(z.faktor * 10.0f) - 9;
    if (angehakt.size() != 1 || angehakt[0]->objectName() != QStringLiteral("mnu_F%1").arg(eintrag))
        verletzt(QStringLiteral("Faktor %1 mit %2 angehakten Einträgen")
                     .arg(z.faktor)
                     .arg(angehakt.size()));

    // Between events of the test body every window opened meanwhile is gone again.
    if (QThread::currentThread()->loopLevel() == 0 && !z.wurf_laeuft) {
        if (QApplication::activeModalWidget())
            verletzt("ein modales Fenster bleibt offen: " +
                     QApplication::activeModalWidget()->windowTitle());
        // The statistics window stays loaded after "OK"; a page goes once it is left.
        int statistikfenster = 0;
        for (QDialog* fenster : tisch_->fenster->findChildren<QDialog*>()) {
            if (dynamic_cast<frm_Statistik*>(fenster))
                ++statistikfenster;
            else
                verletzt("ein Fenster bleibt geladen: " + fenster->windowTitle());
        }
        if (statistikfenster > 1)
            verletzt("Statistikfenster häufen sich");
    }
}

QTEST_MAIN(TestDauerlauf)
#include "test_dauerlauf.moc"
