// The odds against the rules and against the game. A few fields under a few factors, and the
// best field under each factor, are checked against counts worked out here straight from
// the rules, without the game's code; and under each of the eleven factors every field plays
// all 1,296 outcomes of two throws through the game with scripted dice, and the games
// counted are the odds' counts.
#include "tests/stuetze/aufzeichnendes_buch.h"
#include "tests/stuetze/skript_zufallsquelle.h"
#include "tests/stuetze/uhren.h"

#include "core/chancen.h"
#include "core/faktoren.h"
#include "core/spiel.h"

#include <QTest>

#include <algorithm>
#include <vector>

namespace {

// The 1,296 outcomes counted from the rules alone: die 1 and die 2 with the faces printed on
// them, a dice number 9 × (face of die 1) − (face of die 2) per throw, and the three cases
// of a roll. Below or above both, the player holds the fields from p up to the nearer dice
// number (without it), the dice every field from one number to the other.
Chancen nach_den_regeln(int p, float faktor) {
    constexpr int wuerfel_1[] = {1, 2, 5, 6, 7, 9};
    constexpr int wuerfel_2[] = {1, 3, 4, 5, 8, 9};
    std::vector<int> zahlen;
    for (int a : wuerfel_1)
        for (int b : wuerfel_2)
            zahlen.push_back(9 * a - b);
    Chancen c;
    for (int q1 : zahlen)
        for (int q2 : zahlen) {
            const int lo = std::min(q1, q2);
            const int hi = std::max(q1, q2);
            const int wuerfelfelder = hi - lo + 1;
            float spieler = 0; // against the dice's value below; ties are a draw
            float wuerfel = 0;
            if (p == q1 || p == q2) {
                wuerfel = 1; // lost at once
            } else if (p < lo) {
                spieler = static_cast<float>(lo - p);
                wuerfel = static_cast<float>(wuerfelfelder);
            } else if (p > hi) {
                spieler = static_cast<float>(p - hi);
                wuerfel = static_cast<float>(wuerfelfelder);
            } else {
                spieler = faktor * static_cast<float>(p); // rounded to single precision
                wuerfel = static_cast<float>(q1 + q2);
            }
            ++(spieler > wuerfel ? c.gewonnen : spieler < wuerfel ? c.verloren : c.remis);
        }
    return c;
}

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
    void nach_den_regeln_data();
    void nach_den_regeln();
    void bestes_feld_nach_den_regeln_data();
    void bestes_feld_nach_den_regeln();
    void wie_im_spiel_data();
    void wie_im_spiel();
};

void TestChancen::nach_den_regeln_data() {
    QTest::addColumn<int>("feld");
    QTest::addColumn<int>("eintrag");
    // The board's ends, a field no throw makes (2), dice numbers (10, 40, 80), the middle
    // and the fields the best ones are near; under the lowest factor, the default, the
    // highest and one between, where the cases between the dice numbers change sides.
    for (int feld : {0, 2, 10, 40, 41, 71, 75, 80})
        for (int eintrag : {1, 6, 10, 11})
            QTest::addRow("Feld %d, Faktor %.1f", feld, static_cast<double>(faktor_von(eintrag)))
                << feld << eintrag;
}

void TestChancen::nach_den_regeln() {
    QFETCH(int, feld);
    QFETCH(int, eintrag);
    const float faktor = faktor_von(eintrag);
    const Chancen erwartet = ::nach_den_regeln(feld, faktor);
    const Chancen c = chancen(feld, faktor);
    QCOMPARE(c.gewonnen, erwartet.gewonnen);
    QCOMPARE(c.remis, erwartet.remis);
    QCOMPARE(c.verloren, erwartet.verloren);
}

void TestChancen::bestes_feld_nach_den_regeln_data() {
    QTest::addColumn<int>("eintrag");
    QTest::addColumn<int>("bestes");
    QTest::addColumn<int>("gewonnen");
    QTest::addColumn<int>("remis");
    QTest::addColumn<int>("verloren");
    // Worked out apart from the program, by counting the 1,296 outcomes of every field from
    // the rules: up to 1.5 no field beats the lowest, then two fields near the top lead.
    const int beste[][4] = {{0, 612, 9, 675},   {0, 612, 9, 675},   {0, 612, 9, 675},
                            {0, 612, 9, 675},   {0, 612, 9, 675},   {0, 612, 9, 675},
                            {75, 627, 33, 636}, {75, 671, 27, 598}, {71, 725, 19, 552},
                            {71, 777, 19, 500}, {71, 809, 21, 466}};
    for (int k = 1; k <= anzahl_faktoren; ++k) {
        const int* b = beste[k - 1];
        QTest::addRow("Faktor %.1f", static_cast<double>(faktor_von(k)))
            << k << b[0] << b[1] << b[2] << b[3];
    }
}

// The best field has the highest chance to win, a draw counting half; of equal ones the
// lowest field.
void TestChancen::bestes_feld_nach_den_regeln() {
    QFETCH(int, eintrag);
    QFETCH(int, bestes);
    QFETCH(int, gewonnen);
    QFETCH(int, remis);
    QFETCH(int, verloren);
    const float faktor = faktor_von(eintrag);
    const Chancen erwartet{gewonnen, remis, verloren};
    QVERIFY(::nach_den_regeln(bestes, faktor) == erwartet); // the count in this test agrees
    QVERIFY(chancen(bestes, faktor) == erwartet);
    QCOMPARE(bestes_feld(faktor), bestes);
}

void TestChancen::wie_im_spiel_data() {
    QTest::addColumn<int>("eintrag");
    for (int k = 1; k <= anzahl_faktoren; ++k)
        QTest::addRow("Faktor %.1f", static_cast<double>(faktor_von(k))) << k;
}

void TestChancen::wie_im_spiel() {
    QFETCH(int, eintrag);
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
    QCOMPARE(bestes_feld(faktor), bestes_gespielt);
}

QTEST_GUILESS_MAIN(TestChancen)
#include "test_chancen.moc"
