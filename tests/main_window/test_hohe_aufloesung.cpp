// The windows at the device pixel ratio that QT_SCALE_FACTOR sets (1, 1.5 and 2, one CTest
// entry each): sizes stay in logical pixels and fonts in points, and the emblem and the dice
// are drawn at the full ratio, their thin lines one device pixel wide and never blended.
#include "tests/stuetze/spieltisch.h"

#include "fensterbasis/twips.h"
#include "info_pages/infoseiten.h"
#include "main_window/zeichenflaeche.h"
#include "stats/datei/statistikformat.h"
#include "stats/fenster/frm_statistik.h"
#include "stats/fenster/statistikanzeige.h"
#include "tests/stuetze/dateischreiber.h"

#include <QFontInfo>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <functional>

namespace {

using Fensterbau = std::function<std::unique_ptr<QWidget>(Spieltisch&)>;

const QColor hintergrund(0, 192, 0);

QString farbtext(const QColor& farbe) {
    return QStringLiteral("rgb(%1,%2,%3)").arg(farbe.red()).arg(farbe.green()).arg(farbe.blue());
}

} // namespace

class TestHoheAufloesung : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fenstergroessen_data();
    void fenstergroessen();
    void schriften_data();
    void schriften();
    void duenne_linien_data();
    void duenne_linien();

  private:
    qreal verhaeltnis_ = 1;
    std::unique_ptr<Spieltisch> tisch_;
};

void TestHoheAufloesung::initTestCase() {
    bool gelesen = false;
    verhaeltnis_ = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble(&gelesen);
    QVERIFY(gelesen);
    QCOMPARE(qApp->devicePixelRatio(), verhaeltnis_);
}

void TestHoheAufloesung::init() {
    tisch_ = std::make_unique<Spieltisch>();
    // Counts in the statistics window, so its labels have text to size.
    QVERIFY(statistik_schreiben(tisch_->pfad(), {7, 5, 2, 14}));
    QVERIFY(!tisch_->statistik->laden());
}

void TestHoheAufloesung::cleanup() {
    tisch_.reset();
}

void TestHoheAufloesung::fenstergroessen_data() {
    QTest::addColumn<Fensterbau>("bau");
    QTest::addColumn<QSizeF>("twips"); // the client area
    QTest::newRow("Statistik") << Fensterbau([](Spieltisch& t) -> std::unique_ptr<QWidget> {
        return std::make_unique<frm_Statistik>(t.nachspeicherung(), nullptr);
    }) << QSizeF(6450, 3855);
    QTest::newRow("Regeln") << Fensterbau([](Spieltisch&) -> std::unique_ptr<QWidget> {
        return std::make_unique<frm_Regeln>(nullptr);
    }) << QSizeF(7110, 6330);
    QTest::newRow("Grolt'sche Würfel") << Fensterbau([](Spieltisch&) -> std::unique_ptr<QWidget> {
        return std::make_unique<frm_GSW>(nullptr);
    }) << QSizeF(6585, 5640);
}

// The main window's size is checked with its layout in test_hauptfenster.
void TestHoheAufloesung::fenstergroessen() {
    QFETCH(Fensterbau, bau);
    QFETCH(QSizeF, twips);
    const std::unique_ptr<QWidget> fenster = bau(*tisch_);
    fenster->show();
    QVERIFY(QTest::qWaitForWindowExposed(fenster.get()));
    QCOMPARE(fenster->size(), px_groesse(twips.width(), twips.height()));
    const QPixmap bild = fenster->grab();
    QCOMPARE(bild.devicePixelRatio(), verhaeltnis_);
    QCOMPARE(bild.size(), fenster->size() * verhaeltnis_);
}

void TestHoheAufloesung::schriften_data() {
    QTest::addColumn<QString>("fenster"); // "Dorvak" or "Statistik"
    QTest::addColumn<QString>("objekt");
    QTest::addColumn<double>("punkte");
    QTest::addColumn<bool>("fett");
    QTest::newRow("Feld") << "Dorvak"
                          << "40" << 8.25 << false;
    QTest::newRow("Würfeln") << "Dorvak"
                             << "cmd_wuerfeln" << 8.25 << false;
    QTest::newRow("gewählte Zahl") << "Dorvak"
                                   << "txt_ged_Zahl" << 13.5 << true;
    QTest::newRow("Ergebnis") << "Dorvak"
                              << "lbl_gew" << 13.5 << true;
    QTest::newRow("Augen unter dem Würfel") << "Dorvak"
                                            << "lbl_w1" << 13.5 << true;
    QTest::newRow("Zeilenname") << "Statistik"
                                << "lbl_Spiele_0" << 12.0 << true;
    QTest::newRow("Prozent") << "Statistik"
                             << "lbl_Anzahl_4" << 9.75 << false;
    QTest::newRow("OK") << "Statistik"
                        << "cmd_OK" << 13.5 << true;
    QTest::newRow("Löschen") << "Statistik"
                             << "cmd_loeschen" << 8.25 << false;
    QTest::newRow("Regelseite") << "Regeln"
                                << "" << 8.25 << false;
}

void TestHoheAufloesung::schriften() {
    QFETCH(QString, fenster);
    QFETCH(QString, objekt);
    QFETCH(double, punkte);
    QFETCH(bool, fett);
    std::unique_ptr<QWidget> eigenes;
    QWidget* element = nullptr;
    if (fenster == "Dorvak") {
        frm_Dorvak& haupt = tisch_->oeffnen();
        bool ist_feld = false;
        const int nummer = objekt.toInt(&ist_feld);
        element = ist_feld ? &tisch_->feld(nummer) : &kind<QWidget>(haupt, objekt);
    } else {
        if (fenster == "Statistik")
            eigenes = std::make_unique<frm_Statistik>(tisch_->nachspeicherung(), nullptr);
        else
            eigenes = std::make_unique<frm_Regeln>(nullptr);
        eigenes->show();
        QVERIFY(QTest::qWaitForWindowExposed(eigenes.get()));
        element = objekt.isEmpty() ? eigenes.get() : &kind<QWidget>(*eigenes, objekt);
    }
    const QFont schrift = element->font();
    QCOMPARE(schrift.pointSizeF(), punkte);
    QCOMPARE(schrift.bold(), fett);
    // Points become logical pixels at the logical DPI, whatever the device pixel ratio.
    QCOMPARE(QFontInfo(schrift).pixelSize(), qRound(punkte * element->logicalDpiY() / 72.0));
}

void TestHoheAufloesung::duenne_linien_data() {
    QTest::addColumn<QPointF>("von"); // twips in the client area
    QTest::addColumn<QPointF>("bis"); // straight across the line
    QTest::addColumn<QColor>("farbe");
    // Column x = 350 meets the base line at y = 1500 and no other part of the emblem.
    QTest::newRow("Emblem, Grundlinie")
        << QPointF(350, 1400) << QPointF(350, 1600) << QColor(126, 0, 126);
    // Die 1 (origin 1040, 6700): the frame's top side at y = 6895, above its highest pips.
    QTest::newRow("Würfel 1, oberer Rand")
        << QPointF(1415, 6850) << QPointF(1415, 6905) << QColor(0, 0, 255);
    // Die 2 (origin 1520, 6700): the frame's left side at x = 1715, left of its pips.
    QTest::newRow("Würfel 2, linker Rand")
        << QPointF(1670, 7075) << QPointF(1730, 7075) << QColor(255, 0, 0);
}

void TestHoheAufloesung::duenne_linien() {
    QFETCH(QPointF, von);
    QFETCH(QPointF, bis);
    QFETCH(QColor, farbe);
    frm_Dorvak& fenster = tisch_->oeffnen();
    fenster.wuerfel_anzeigen({}, {9, 9, 9});
    QWidget& flaeche = *fenster.centralWidget();
    const QImage bild = flaeche.grab().toImage();
    QCOMPARE(bild.devicePixelRatio(), verhaeltnis_);
    QCOMPARE(bild.size(), flaeche.size() * verhaeltnis_);

    // Device pixels along the path: the line's colour exactly once, the back colour else.
    const QPoint a = (px(von.x(), von.y()) * verhaeltnis_).toPoint();
    const QPoint b = (px(bis.x(), bis.y()) * verhaeltnis_).toPoint();
    const QPoint schritt = a.x() == b.x() ? QPoint(0, 1) : QPoint(1, 0);
    int treffer = 0;
    for (QPoint p = a; p != b + schritt; p += schritt) {
        const QColor c = bild.pixelColor(p);
        QVERIFY2(c == farbe || c == hintergrund,
                 qPrintable(
                     QStringLiteral("Pixel %1,%2 ist %3").arg(p.x()).arg(p.y()).arg(farbtext(c))));
        treffer += c == farbe;
    }
    QCOMPARE(treffer, 1);
}

QTEST_MAIN(TestHoheAufloesung)
#include "test_hohe_aufloesung.moc"
