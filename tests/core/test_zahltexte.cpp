// The four number texts.
#include "core/zahltexte.h"

#include <QTest>

#include <limits>

// Checks the texts for integers, single-precision products and percentages, each with the
// separator passed in.
class TestZahltexte : public QObject {
    Q_OBJECT
  private slots:
    void ganze_zahlen_data();
    void ganze_zahlen();
    void einfache_genauigkeit_data();
    void einfache_genauigkeit();
    void prozent_data();
    void prozent();
};

void TestZahltexte::ganze_zahlen_data() {
    QTest::addColumn<qint64>("zahl");
    QTest::addColumn<QString>("dezimal");
    QTest::addColumn<QString>("mit_blank");
    // vorzeichentext puts a blank in front of zero and positive numbers; a negative number keeps
    // only its minus sign, as the next rows show.
    QTest::newRow("null") << qint64{0} << "0"
                          << " 0";
    QTest::newRow("sieben") << qint64{7} << "7"
                            << " 7";
    QTest::newRow("negativ, ohne Leerzeichen") << qint64{-3} << "-3"
                                               << "-3";
    // The qint64 limits must print in full; the minimum has no positive counterpart in qint64.
    QTest::newRow("größter Zähler") << std::numeric_limits<qint64>::max() << "9223372036854775807"
                                    << " 9223372036854775807";
    QTest::newRow("kleinster Zähler")
        << std::numeric_limits<qint64>::min() << "-9223372036854775808"
        << "-9223372036854775808";
}

void TestZahltexte::ganze_zahlen() {
    QFETCH(qint64, zahl);
    QFETCH(QString, dezimal);
    QFETCH(QString, mit_blank);
    QCOMPARE(QString::fromStdString(dezimaltext(zahl)), dezimal);
    QCOMPARE(QString::fromStdString(vorzeichentext(zahl)), mit_blank);
}

void TestZahltexte::einfache_genauigkeit_data() {
    QTest::addColumn<float>("zahl");
    QTest::addColumn<QString>("trennzeichen");
    QTest::addColumn<QString>("text");
    // A product that comes out whole in float prints with no separator and no fraction.
    QTest::newRow("ganzer Wert ohne Trennzeichen") << 1.9f * 10.0f << "."
                                                   << "19";
    QTest::newRow("1.9 x 41") << 1.9f * 41.0f << "."
                              << "77.9";
    QTest::newRow("Komma") << 1.9f * 41.0f << ","
                           << "77,9";
    // 1.1f·3 is not exactly 3.3 in float, yet the text must read 3.3.
    QTest::newRow("1.1 x 3 behält sieben Stellen") << 1.1f * 3.0f << "."
                                                   << "3.3";
    QTest::newRow("1.3 x 79") << 1.3f * 79.0f << "."
                              << "102.7";
    // 2·80 = 160 is the largest product among these rows.
    QTest::newRow("größtes Produkt") << 2.0f * 80.0f << "."
                                     << "160";
}

void TestZahltexte::einfache_genauigkeit() {
    QFETCH(float, zahl);
    QFETCH(QString, trennzeichen);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(einfachtext(zahl, trennzeichen.toStdString())), text);
}

void TestZahltexte::prozent_data() {
    QTest::addColumn<float>("zahl");
    QTest::addColumn<QString>("trennzeichen");
    QTest::addColumn<QString>("text");
    // prozenttext always writes two decimals and drops the zero in front of the separator, so 0
    // gives ".00" and 0.5 gives ".50".
    QTest::newRow("null ohne Ziffer vor dem Komma") << 0.0f << "."
                                                    << ".00";
    // 800/14 = 57.142857… is cut to 57.14.
    QTest::newRow("8 von 14") << 100.0f * 8.0f / 14.0f << "."
                              << "57.14";
    QTest::newRow("Komma") << 100.0f * 8.0f / 14.0f << ","
                           << "57,14";
    QTest::newRow("alle gewonnen") << 100.0f << "."
                                   << "100.00";
    QTest::newRow("unter eins") << 0.5f << "."
                                << ".50";
    // 66.666… rounds up to 66.67.
    QTest::newRow("rundet auf") << 2.0f / 3.0f * 100.0f << "."
                                << "66.67";
    QTest::newRow("negativ unter eins") << -0.25f << "."
                                        << "-.25";
    // The separator U+066B takes more than one byte in UTF-8 and must be inserted whole.
    QTest::newRow("Trennzeichen aus mehreren Bytes") << 12.5f << "\u066b"
                                                     << "12\u066b50";
    // Exact halves go away from zero; a float just below a half stays below.
    QTest::newRow("1 Remis in 16 Spielen") << 100.0f * 0.5f / 16.0f << "."
                                           << "3.13";
    // 12.125 is exact in float, so the half rounds away from zero to 12.13.
    QTest::newRow("12.125") << 12.125f << "."
                            << "12.13";
    QTest::newRow("0.125") << 0.125f << "."
                           << ".13";
    // Away from zero applies to negatives too: −0.125 gives −.13.
    QTest::newRow("negativ, die Hälfte") << -0.125f << "."
                                         << "-.13";
    // 100·100.5/10000 is 1.005 on paper, but the float lies just below the half, so the text is
    // 1.00.
    QTest::newRow("100 gewonnen, 1 Remis in 10000: 1.00499999523 als float")
        << 100.0f * (100.0f + 1.0f / 2.0f) / 10000.0f << "."
        << "1.00";
    // Rounding 99.995 carries into a third integer digit.
    QTest::newRow("Übertrag in eine neue Stelle") << 99.995f << "."
                                                  << "100.00";
    // A value that rounds to zero still keeps its minus sign.
    QTest::newRow("negativ, zu null gerundet, behält das Vorzeichen") << -0.001f << "."
                                                                      << "-.00";
    // The largest float prints as all its integer digits, with no exponent.
    QTest::newRow("größter float") << 3.4028235e38f << "."
                                   << "340282346638528859811704183484516925440.00";
}

void TestZahltexte::prozent() {
    QFETCH(float, zahl);
    QFETCH(QString, trennzeichen);
    QFETCH(QString, text);
    // toStdString hands the separator over as UTF-8 bytes.
    QCOMPARE(QString::fromStdString(prozenttext(zahl, trennzeichen.toStdString())), text);
}

QTEST_APPLESS_MAIN(TestZahltexte)
#include "test_zahltexte.moc"
