// The dice set and the two dice numbers of a roll.
#include "tests/stuetze/aufzeichnende_ansicht.h"
#include "tests/stuetze/skript_zufallsquelle.h"

#include <QTest>

#include <cmath>
#include <set>

// Checks the dice set and the throw helpers against a scripted source, so each result follows from
// the values queued in SkriptZufallsquelle.
class TestWuerfel : public QObject {
    Q_OBJECT
  private slots:
    void jede_zahl_kommt_genau_aus_einem_wurf();
    void wuerfelsatz_traegt_jede_zahl_zweimal();
    void wert_knapp_unter_eins_gibt_position_sechs();
    void zahlen_wuerfeln_data();
    void zahlen_wuerfeln();
};

void TestWuerfel::jede_zahl_kommt_genau_aus_einem_wurf() {
    // The number of a throw is 9 times the first die's face minus the second's, so with faces 1 to
    // 9 it lies between 9·1−9 = 0 and 9·9−1 = 80.
    const std::set<int> erwartet{0,  1,  4,  5,  6,  8,  9,  10, 13, 14, 15, 17,
                                 36, 37, 40, 41, 42, 44, 45, 46, 49, 50, 51, 53,
                                 54, 55, 58, 59, 60, 62, 72, 73, 76, 77, 78, 80};
    std::set<int> erreicht;
    for (int k1 = 1; k1 <= 6; ++k1)
        for (int k2 = 1; k2 <= 6; ++k2) {
            // A fresh source for each pair holds only this one scripted roll.
            SkriptZufallsquelle quelle;
            quelle.wurf(k1, k2);
            const Augen augen = wuerfel_werfen(quelle);
            erreicht.insert(9 * augen[0] - augen[1]);
        }
    // 36 position pairs give 36 different numbers: each has probability 1/36.
    QCOMPARE(erreicht, erwartet);
}

void TestWuerfel::wuerfelsatz_traegt_jede_zahl_zweimal() {
    // Indices 0 to 9 so a face indexes directly; at() throws on any face outside that range.
    std::array<int, 10> anzahl{};
    for (const auto& wuerfel : Wuerfelsatz) {
        int summe = 0;
        for (int augen : wuerfel) {
            ++anzahl.at(static_cast<std::size_t>(augen));
            summe += augen;
        }
        // Each die's faces add up to 30.
        QCOMPARE(summe, 30);
    }
    // Across the whole set, each number 1 to 9 appears on exactly two faces.
    for (int zahl = 1; zahl <= 9; ++zahl)
        QCOMPARE(anzahl.at(static_cast<std::size_t>(zahl)), 2);
}

void TestWuerfel::wert_knapp_unter_eins_gibt_position_sechs() {
    SkriptZufallsquelle quelle;
    // The largest float below 1 must still map to the last position and 0 to the first, as the
    // expected faces show.
    const float knapp = std::nextafter(1.0f, 0.0f);
    quelle.werte = {knapp, 0.0f, knapp};
    const Augen augen = wuerfel_werfen(quelle);
    QCOMPARE(augen, (Augen{augenzahl(1, 6), augenzahl(2, 1), augenzahl(3, 6)}));
    // That pair gives 80, the largest number in the expected set.
    QCOMPARE(9 * augen[0] - augen[1], 80);
}

void TestWuerfel::zahlen_wuerfeln_data() {
    QTest::addColumn<int>("q1");
    QTest::addColumn<int>("q2");
    // Rows cover both ends of the range, two equal numbers and two neighbours.
    QTest::newRow("größte und kleinste") << 80 << 0;
    QTest::newRow("gleiche Zahlen") << 36 << 36;
    QTest::newRow("Mitte des Bretts") << 41 << 42;
}

void TestWuerfel::zahlen_wuerfeln() {
    QFETCH(int, q1);
    QFETCH(int, q2);
    WarteUhr uhr;
    AufzeichnendeAnsicht ansicht(uhr);
    SkriptZufallsquelle quelle;
    quelle.zahlen(q1, q2);
    Augen augen{};
    // The leading :: calls the free function, not this test slot of the same name; augen is left
    // holding the faces of the second throw.
    const Wurfzahlen zahlen = ::zahlen_wuerfeln(quelle, ansicht, augen);
    QCOMPARE(zahlen, (Wurfzahlen{static_cast<std::int16_t>(q1), static_cast<std::int16_t>(q2)}));
    QCOMPARE(9 * augen[0] - augen[1], q2); // the second throw stays
    QCOMPARE(ansicht.text(Anzeige::txt_Wurf_1), std::to_string(q1));
    QCOMPARE(ansicht.text(Anzeige::txt_Wurf_2), std::to_string(q2));
    // An empty script means the third die's value was used up on each throw as well.
    QVERIFY(quelle.werte.empty()); // die 3 is thrown each time
}

QTEST_APPLESS_MAIN(TestWuerfel)
#include "test_wuerfel.moc"
