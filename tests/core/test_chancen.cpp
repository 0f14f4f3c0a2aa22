// The odds of every field agree with the real roll: under each of the eleven factors, each
// field plays all 1,296 outcomes of two throws through the game with scripted dice, and
// the games counted are the odds' counts.
#include "tests/stuetze/aufzeichnendes_buch.h"
#include "tests/stuetze/skript_zufallsquelle.h"
#include "tests/stuetze/uhren.h"

#include "core/chancen.h"
#include "core/faktoren.h"
#include "core/spiel.h"

#include <QTest>

namespace {

// A view that only moves the clock on when the game waits, so a flash costs nothing.
class StummeAnsicht final : public Spielansicht {
  public:
    explicit StummeAnsicht(WarteUhr& uhr) : uhr_(uhr) {}
    void feld_faerben(int, Farbe) override {}
    void anzeige_setzen(Anzeige, std::string_view) override {}
    bool ereignisse_abarbeiten(std::chrono::nanoseconds hoechstens) override {
        uhr_.warten(hoechstens);
        return true;
    }
    void wuerfel_anzeigen(const Augen&, const Augen&) override {}
    void statistik_zeigen() override {}

  private:
    WarteUhr& uhr_;
};

// The games a field wins, draws and loses when it plays every outcome once.
Chancen gespielt(Spiel& spiel, SkriptZufallsquelle& quelle, const AufzeichnendesBuch& buch,
                 int feld) {
    const Spielstatistik vorher = buch.zaehler();
    for (int a1 = 1; a1 <= 6; ++a1)
        for (int a2 = 1; a2 <= 6; ++a2)
            for (int b1 = 1; b1 <= 6; ++b1)
                for (int b2 = 1; b2 <= 6; ++b2) {
                    spiel.feld_waehlen(feld);
                    quelle.wurf(a1, a2);
                    quelle.wurf(b1, b2);
                    spiel.wurf_ausfuehren();
                }
    const Spielstatistik& nachher = buch.zaehler();
    return {static_cast<int>(nachher.gewonnene_partien - vorher.gewonnene_partien),
            static_cast<int>(nachher.remis_partien - vorher.remis_partien),
            static_cast<int>(nachher.verlorene_partien - vorher.verlorene_partien)};
}

} // namespace

class TestChancen : public QObject {
    Q_OBJECT

  private slots:
    void wie_im_spiel_data();
    void wie_im_spiel();
};

void TestChancen::wie_im_spiel_data() {
    QTest::addColumn<int>("eintrag");
    QTest::addColumn<int>("bestes"); // the best field, found by hand from the played counts
    const std::array<int, anzahl_faktoren> beste{0, 0, 0, 0, 0, 0, 75, 75, 71, 71, 71};
    for (int k = 1; k <= anzahl_faktoren; ++k)
        QTest::addRow("Faktor %.1f", static_cast<double>(faktor_von(k)))
            << k << beste[static_cast<std::size_t>(k - 1)];
}

void TestChancen::wie_im_spiel() {
    QFETCH(int, eintrag);
    QFETCH(int, bestes);
    WarteUhr uhr;
    StummeAnsicht ansicht(uhr);
    SkriptZufallsquelle quelle;
    AufzeichnendesBuch buch;
    Spiel spiel(ansicht, quelle, uhr, buch, ".");
    spiel.spiel_starten();
    const float faktor = faktor_von(eintrag);
    spiel.faktor_setzen(faktor);

    int bester_wert = -1;
    int bestes_gespielt = -1;
    for (int feld = 0; feld < anzahl_felder; ++feld) {
        const Chancen aus_dem_spiel = gespielt(spiel, quelle, buch, feld);
        const Chancen c = chancen(feld, faktor);
        QVERIFY2(c == aus_dem_spiel, qPrintable(QStringLiteral("Feld %1: %2/%3/%4 statt %5/%6/%7")
                                                    .arg(feld)
                                                    .arg(c.gewonnen)
                                                    .arg(c.remis)
                                                    .arg(c.verloren)
                                                    .arg(aus_dem_spiel.gewonnen)
                                                    .arg(aus_dem_spiel.remis)
                                                    .arg(aus_dem_spiel.verloren)));
        QCOMPARE(c.gewonnen + c.remis + c.verloren, ausgaenge);
        if (2 * c.gewonnen + c.remis > bester_wert) {
            bester_wert = 2 * c.gewonnen + c.remis;
            bestes_gespielt = feld;
        }
    }
    QCOMPARE(bestes_gespielt, bestes);
    QCOMPARE(bestes_feld(faktor), bestes);
}

QTEST_GUILESS_MAIN(TestChancen)
#include "test_chancen.moc"
