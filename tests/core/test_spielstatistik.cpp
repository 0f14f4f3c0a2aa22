// What the windows compute from the four counters: the success rate, a draw counting half,
// and the total, both held at the counter type's limits whatever the file held.
#include "core/spielstatistik.h"

#include <QTest>

#include <limits>

Q_DECLARE_METATYPE(Spielstatistik)

namespace {

constexpr Zaehler groesster = std::numeric_limits<Zaehler>::max();
constexpr Zaehler kleinster = std::numeric_limits<Zaehler>::min();

} // namespace

class TestSpielstatistik : public QObject {
    Q_OBJECT

  private slots:
    void erfolgsquote_data();
    void erfolgsquote();
};

void TestSpielstatistik::erfolgsquote_data() {
    QTest::addColumn<Spielstatistik>("zaehler");
    QTest::addColumn<float>("quote");
    QTest::addColumn<Zaehler>("gesamt");

    QTest::newRow("keine Spiele") << Spielstatistik{} << 0.0f << Zaehler{0};
    QTest::newRow("7 gewonnen, 5 verloren, 2 remis")
        << Spielstatistik{7, 5, 2, 0} << 100.0f * 8.0f / 14.0f << Zaehler{14};
    QTest::newRow("nur gewonnen") << Spielstatistik{1, 0, 0, 0} << 100.0f << Zaehler{1};
    QTest::newRow("nur remis zählt halb") << Spielstatistik{0, 0, 3, 0} << 50.0f << Zaehler{3};
    QTest::newRow("ein Remis in 16 Spielen")
        << Spielstatistik{0, 15, 1, 0} << 3.125f << Zaehler{16};
    // Only an edited file has these: the rate stays 0 for a total that is not positive, and
    // the total stays at the type's limits instead of wrapping.
    QTest::newRow("negative Summe") << Spielstatistik{-1, 0, 0, 5} << 0.0f << Zaehler{-1};
    QTest::newRow("negativer Zähler")
        << Spielstatistik{5, -2, 0, 0} << 100.0f * 5.0f / 3.0f << Zaehler{3};
    // The total held at the limit is the won count itself: every game reads as won.
    QTest::newRow("Summe am oberen Anschlag")
        << Spielstatistik{groesster, groesster, 0, 0} << 100.0f << groesster;
    QTest::newRow("Summe am unteren Anschlag")
        << Spielstatistik{kleinster, kleinster, 0, 0} << 0.0f << kleinster;
}

void TestSpielstatistik::erfolgsquote() {
    QFETCH(Spielstatistik, zaehler);
    QFETCH(float, quote);
    QFETCH(Zaehler, gesamt);
    QCOMPARE(gesamt_berechnen(zaehler), gesamt);
    QCOMPARE(::erfolgsquote(zaehler), quote);
}

QTEST_GUILESS_MAIN(TestSpielstatistik)
#include "test_spielstatistik.moc"
