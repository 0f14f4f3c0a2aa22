// A field's tooltip gives its odds under the factor now chosen, in the locale's numbers; it
// follows a change of factor at once and never shows while a roll runs.
#include "tests/stuetze/modal.h"
#include "tests/stuetze/spieltisch.h"

#include "stats/fenster/frm_statistik.h"

#include <QAction>
#include <QHelpEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>

namespace {

// What a pointer resting on the field asks for.
bool tooltip_anfragen(Zahlenfeld& feld) {
    QHelpEvent frage(QEvent::ToolTip, feld.rect().center(), feld.mapToGlobal(feld.rect().center()));
    QCoreApplication::sendEvent(&feld, &frage);
    return QToolTip::isVisible();
}

} // namespace

class TestFeldchancen : public QObject {
    Q_OBJECT

  private slots:
    void init() { tisch_ = std::make_unique<Spieltisch>(); }
    void cleanup() {
        QToolTip::hideText();
        tisch_.reset();
        QLocale::setDefault(QLocale::system());
    }
    void tooltip_data();
    void tooltip();
    void kein_tooltip_im_wurf();

  private:
    std::unique_ptr<Spieltisch> tisch_;
};

void TestFeldchancen::tooltip_data() {
    QTest::addColumn<QString>("sprache");
    QTest::addColumn<int>("eintrag"); // the factor menu's entry
    QTest::addColumn<int>("feld");
    QTest::addColumn<QString>("text");

    // Field 71 under 1.9 wins 777, draws 19 and loses 500 of the 1,296 outcomes.
    QTest::newRow("Faktor beim Start")
        << "C" << 10 << 71
        << "Feld 71 bei Faktor 1.9: gewonnen 59.95 %, remis 1.47 %, verloren 38.58 %";
    QTest::newRow("deutsches Komma")
        << "de_DE" << 10 << 71
        << "Feld 71 bei Faktor 1,9: gewonnen 59,95 %, remis 1,47 %, verloren 38,58 %";
    QTest::newRow("nach einem Wechsel des Faktors")
        << "de_DE" << 11 << 71
        << "Feld 71 bei Faktor 2,0: gewonnen 62,42 %, remis 1,62 %, verloren 35,96 %";
    QTest::newRow("Feld 0 bei Faktor 1.0")
        << "C" << 1 << 0
        << "Feld 0 bei Faktor 1.0: gewonnen 47.22 %, remis 0.69 %, verloren 52.08 %";
}

void TestFeldchancen::tooltip() {
    QFETCH(QString, sprache);
    QFETCH(int, eintrag);
    QFETCH(int, feld);
    QFETCH(QString, text);
    QLocale::setDefault(QLocale(sprache));
    frm_Dorvak& fenster = tisch_->oeffnen();
    QVERIFY(tooltip_anfragen(tisch_->feld(feld)));
    if (eintrag != 10) {
        fenster.findChild<QAction*>(QStringLiteral("mnu_F%1").arg(eintrag))->trigger();
        QVERIFY(tooltip_anfragen(tisch_->feld(feld)));
    }
    QCOMPARE(QToolTip::text(), text);
}

// A tooltip asked for in the middle of a roll does not appear, and one that shows when the
// roll starts goes.
void TestFeldchancen::kein_tooltip_im_wurf() {
    tisch_->oeffnen();
    QTest::mouseClick(&tisch_->feld(10), Qt::LeftButton);
    QVERIFY(tooltip_anfragen(tisch_->feld(30)));

    bool gezeigt_im_wurf = true;
    bool war_weg_im_wurf = false;
    bool im_wurf = false;
    QTimer::singleShot(0, this, [&] {
        im_wurf = tisch_->fenster->zustand().wurf_laeuft;
        war_weg_im_wurf = !QToolTip::isVisible();
        gezeigt_im_wurf = tooltip_anfragen(tisch_->feld(30));
    });
    Modalantwort statistik(fuer<frm_Statistik>([](frm_Statistik& f) { f.close(); }),
                           Modalantwort::Anzahl::alle);
    tisch_->quelle.zahlen(40, 45);
    QTest::mouseClick(&kind<QPushButton>(*tisch_->fenster, QStringLiteral("cmd_wuerfeln")),
                      Qt::LeftButton);
    QVERIFY2(statistik.bericht().isEmpty(), qPrintable(statistik.bericht()));
    QVERIFY(im_wurf);
    QVERIFY(war_weg_im_wurf);
    QVERIFY(!gezeigt_im_wurf);
    QVERIFY(tooltip_anfragen(tisch_->feld(30))); // after the roll, again
}

QTEST_MAIN(TestFeldchancen)
#include "test_feldchancen.moc"
