// A field draws its colour, a one-pixel frame (two when pressed) and its number centred in
// its font, the text in the colour that reads on its back colour: numbers of one and two
// digits, dark text on a light field and light on a dark one. CTest runs it at device pixel
// ratios 1, 1.5 and 2.
#include "main_window/zahlenfeld.h"

#include "fensterbasis/twips.h"

#include <QPainter>
#include <QTest>

class TestZahlenfeld : public QObject {
    Q_OBJECT

  private slots:
    void wie_stift_und_drawtext_data();
    void wie_stift_und_drawtext();
};

void TestZahlenfeld::wie_stift_und_drawtext_data() {
    QTest::addColumn<int>("nummer");
    QTest::addColumn<QColor>("farbe");
    QTest::addColumn<QColor>("schrift");
    QTest::addColumn<bool>("gedrueckt");
    const QColor schwarz(Qt::black), weiss(Qt::white);
    QTest::newRow("eine Ziffer, frei") << 0 << QColor(100, 255, 255) << schwarz << false;
    QTest::newRow("eine Ziffer, Würfel") << 7 << QColor(0, 128, 0) << weiss << false;
    QTest::newRow("zwei Ziffern, gewählt") << 40 << QColor(255, 0, 0) << weiss << false;
    QTest::newRow("zwei Ziffern, blinkt") << 71 << QColor(255, 255, 0) << schwarz << false;
    QTest::newRow("gedrückt") << 80 << QColor(100, 255, 255) << schwarz << true;
}

void TestZahlenfeld::wie_stift_und_drawtext() {
    QFETCH(int, nummer);
    QFETCH(QColor, farbe);
    QFETCH(QColor, schrift);
    QFETCH(bool, gedrueckt);
    QWidget flaeche;
    flaeche.setFont(fensterschrift(8.25));
    Zahlenfeld feld(nummer, &flaeche);
    feld.setGeometry(QRect(QPoint(0, 0), feld.sizeHint()));
    feld.farbe_setzen(farbe, QStringLiteral("frei"));
    feld.setDown(gedrueckt);
    const QImage bild = feld.grab().toImage().convertToFormat(QImage::Format_RGB32);

    QImage bezug(bild.size(), QImage::Format_RGB32);
    bezug.setDevicePixelRatio(bild.devicePixelRatio());
    QPainter maler(&bezug);
    maler.setFont(feld.font());
    maler.fillRect(feld.rect(), farbe);
    maler.setPen(QColor(64, 64, 64));
    maler.drawRect(feld.rect().adjusted(0, 0, -1, -1));
    if (gedrueckt)
        maler.drawRect(feld.rect().adjusted(1, 1, -2, -2));
    maler.setPen(schrift);
    maler.drawText(feld.rect(), Qt::AlignCenter, QString::number(nummer));
    maler.end();
    QCOMPARE(bild, bezug);
}

QTEST_MAIN(TestZahlenfeld)
#include "test_zahlenfeld.moc"
