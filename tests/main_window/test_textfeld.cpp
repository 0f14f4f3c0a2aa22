// The display box lays its text out in the font it was given while it was empty, however
// the text arrives, before it paints again: a click into the text finds the same place as in
// a box that had the font from the start.
#include "main_window/textfeld.h"

#include <QPushButton>
#include <QTest>

class TestTextfeld : public QObject {
    Q_OBJECT

  private slots:
    void schrift_nach_dem_leeren_start_data();
    void schrift_nach_dem_leeren_start();
};

void TestTextfeld::schrift_nach_dem_leeren_start_data() {
    QTest::addColumn<QString>("weg"); // how the box gets its text
    QTest::newRow("Text vom Spiel") << "setText";
    QTest::newRow("eingefügt") << "insert";
    QTest::newRow("getippt") << "tippen";
}

void TestTextfeld::schrift_nach_dem_leeren_start() {
    QFETCH(QString, weg);
    // Both boxes inherit a small font from the window and get a large one on the screen:
    // `feld` while it is empty, `bezug` while it holds a text. The focus is elsewhere.
    QWidget fenster;
    QFont klein = fenster.font();
    klein.setPointSizeF(6);
    fenster.setFont(klein);
    QPushButton knopf(&fenster);
    knopf.setGeometry(0, 140, 160, 20);
    Textfeld feld(Qt::green, &fenster);
    Textfeld bezug(Qt::green, &fenster);
    feld.setGeometry(0, 0, 160, 60);
    bezug.setGeometry(0, 70, 160, 60);
    fenster.resize(160, 160);
    fenster.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenster));
    knopf.setFocus();
    QVERIFY(!feld.hasFocus());
    QFont gross = klein;
    gross.setPointSizeF(24);
    gross.setBold(true);
    feld.setFont(gross);
    bezug.setText(QStringLiteral("x"));
    bezug.setFont(gross);
    bezug.clear();
    QCOMPARE(feld.font(), gross);

    const QString text = QStringLiteral("12.5");
    for (Textfeld* kasten : {&feld, &bezug}) {
        if (weg == "setText") {
            kasten->setText(text);
        } else if (weg == "insert") {
            kasten->insert(text);
        } else {
            fenster.activateWindow();
            kasten->setFocus();
            QTRY_VERIFY(kasten->hasFocus());
            QTest::keyClicks(kasten, text);
        }
    }
    QCOMPARE(feld.text(), text);
    for (int x = 0; x < feld.width(); x += 4) {
        const QPoint punkt(x, feld.height() / 2);
        QCOMPARE(feld.cursorPositionAt(punkt), bezug.cursorPositionAt(punkt));
    }
}

QTEST_MAIN(TestTextfeld)
#include "test_textfeld.moc"
