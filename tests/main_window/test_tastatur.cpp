// Playing without a mouse: arrow keys across the board, Space to choose, Return or the
// keypad's Enter to roll from anywhere in the window, and the statistics window left by key.
#include "tests/stuetze/modal.h"
#include "tests/stuetze/spieltisch.h"

#include "stats/fenster/frm_statistik.h"
#include "stats/fenster/statistikanzeige.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

const QColor neutral(100, 255, 255);
const QColor rot(255, 0, 0);

// Presses and releases a key where the keyboard sends it: to the widget with the focus.
bool taste(int taste, Qt::KeyboardModifiers umschalter = Qt::NoModifier) {
    QWidget* ziel = QApplication::focusWidget();
    if (!ziel)
        return false;
    QTest::keyClick(ziel, static_cast<Qt::Key>(taste), umschalter);
    return true;
}

// "r", "l", "o", "u": right, left, up, down.
bool pfeile(const QString& richtungen) {
    for (const QChar r : richtungen) {
        const int t = r == u'r'   ? Qt::Key_Right
                      : r == u'l' ? Qt::Key_Left
                      : r == u'o' ? Qt::Key_Up
                                  : Qt::Key_Down;
        if (!taste(t))
            return false;
    }
    return true;
}

} // namespace

class TestTastatur : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void pfeiltasten_data();
    void pfeiltasten();
    void wuerfeln_mit_taste_data();
    void wuerfeln_mit_taste();
    void ganzes_spiel_mit_tastatur_data();
    void ganzes_spiel_mit_tastatur();

  private:
    // Opens the main window as the active window, as the keyboard needs it.
    frm_Dorvak& oeffnen();
    // The number of the field with the focus, or -1.
    int fokusfeld() const;
    QString text(const char* name) const;

    std::unique_ptr<Spieltisch> tisch_;
};

void TestTastatur::init() {
    tisch_ = std::make_unique<Spieltisch>();
}

void TestTastatur::cleanup() {
    tisch_.reset();
}

frm_Dorvak& TestTastatur::oeffnen() {
    frm_Dorvak& fenster = tisch_->oeffnen();
    fenster.activateWindow();
    if (!QTest::qWaitForWindowActive(&fenster))
        qFatal("das Hauptfenster ist nicht aktiv");
    return fenster;
}

int TestTastatur::fokusfeld() const {
    for (int i = 0; i < anzahl_felder; ++i)
        if (tisch_->feld(i).hasFocus())
            return i;
    return -1;
}

QString TestTastatur::text(const char* name) const {
    const QString objekt = QLatin1String(name);
    if (auto* feld = tisch_->fenster->findChild<QLineEdit*>(objekt))
        return feld->text();
    return kind<QLabel>(*tisch_->fenster, objekt).text();
}

void TestTastatur::pfeiltasten_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("richtungen");
    QTest::addColumn<int>("ziel");
    QTest::newRow("rechts in der Zeile") << 40 << "r" << 41;
    QTest::newRow("links in der Zeile") << 40 << "l" << 39;
    QTest::newRow("hoch in der Spalte") << 40 << "o" << 31;
    QTest::newRow("runter in der Spalte") << 40 << "u" << 49;
    QTest::newRow("rechter Rand, kein Sprung in die nächste Zeile") << 44 << "r" << 44;
    QTest::newRow("linker Rand, kein Sprung in die vorige Zeile") << 36 << "l" << 36;
    QTest::newRow("oberer Rand") << 4 << "o" << 4;
    QTest::newRow("unterer Rand, nicht weiter zu Würfeln") << 76 << "u" << 76;
    QTest::newRow("Ecke oben links") << 0 << "lo" << 0;
    QTest::newRow("Ecke unten rechts") << 80 << "ru" << 80;
    QTest::newRow("quer über das Brett, an den Rändern gestoppt")
        << 0 << "rrrrrrrrrruuuuuuuuuu" << 80;
    QTest::newRow("und zurück") << 80 << "lllllllllooooooooo" << 0;
}

void TestTastatur::pfeiltasten() {
    QFETCH(int, start);
    QFETCH(QString, richtungen);
    QFETCH(int, ziel);
    oeffnen();
    tisch_->feld(start).setFocus(Qt::TabFocusReason);
    QVERIFY(tisch_->feld(start).hasFocus());

    QVERIFY(pfeile(richtungen));

    QCOMPARE(fokusfeld(), ziel);
    // Moving the focus chooses nothing.
    QCOMPARE(text("txt_ged_Zahl"), QString());
    QCOMPARE(tisch_->feld(ziel).farbe(), neutral);
}

void TestTastatur::wuerfeln_mit_taste_data() {
    QTest::addColumn<int>("taste");
    QTest::addColumn<Qt::KeyboardModifiers>("umschalter");
    QTest::addColumn<QString>("fokus"); // object name, or empty for the chosen field
    QTest::newRow("Eingabetaste auf dem gewählten Feld")
        << int(Qt::Key_Return) << Qt::KeyboardModifiers() << "";
    QTest::newRow("Enter des Ziffernblocks im Textfeld")
        << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << "txt_Wurf_1";
    QTest::newRow("Eingabetaste auf Würfeln")
        << int(Qt::Key_Return) << Qt::KeyboardModifiers() << "cmd_wuerfeln";
}

void TestTastatur::wuerfeln_mit_taste() {
    QFETCH(int, taste);
    QFETCH(Qt::KeyboardModifiers, umschalter);
    QFETCH(QString, fokus);
    frm_Dorvak& fenster = oeffnen();
    tisch_->feld(41).setFocus(Qt::TabFocusReason);
    QVERIFY(::taste(Qt::Key_Space));
    if (!fokus.isEmpty())
        kind<QWidget>(fenster, fokus).setFocus(Qt::TabFocusReason);
    tisch_->quelle.zahlen(37, 42);
    // Leaves the statistics window the roll opens.
    Modalantwort statistik(fuer<frm_Statistik>([](frm_Statistik& f) { f.accept(); }),
                           Modalantwort::Anzahl::alle);

    QVERIFY(::taste(taste, umschalter));
    QVERIFY2(statistik.bericht().isEmpty(), qPrintable(statistik.bericht()));

    QCOMPARE(text("txt_Wurf_1"), QStringLiteral("37"));
    QCOMPARE(text("lbl_gew"), QStringLiteral("Verloren!"));
    QCOMPARE(fenster.zaehler().verlorene_partien, Zaehler{1});
}

void TestTastatur::ganzes_spiel_mit_tastatur_data() {
    QTest::addColumn<int>("wurftaste");
    QTest::addColumn<Qt::KeyboardModifiers>("umschalter");
    QTest::addColumn<int>("ok_taste");
    QTest::newRow("Eingabetaste, OK mit Eingabetaste")
        << int(Qt::Key_Return) << Qt::KeyboardModifiers() << int(Qt::Key_Return);
    QTest::newRow("Enter des Ziffernblocks, OK mit Leertaste")
        << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << int(Qt::Key_Space);
}

void TestTastatur::ganzes_spiel_mit_tastatur() {
    QFETCH(int, wurftaste);
    QFETCH(Qt::KeyboardModifiers, umschalter);
    QFETCH(int, ok_taste);
    frm_Dorvak& fenster = oeffnen();

    // The board's first field has the focus when the window opens; arrows lead on to 40.
    QCOMPARE(fokusfeld(), 0);
    QVERIFY(pfeile("rrrruuuu"));
    QCOMPARE(fokusfeld(), 40);
    QVERIFY(taste(Qt::Key_Space));
    QCOMPARE(text("txt_ged_Zahl"), QStringLiteral("40"));
    QCOMPARE(tisch_->feld(40).farbe(), rot);

    // The statistics window opens with the focus on "OK", which the key presses.
    tisch_->quelle.zahlen(60, 62);
    QString fokus_im_fenster;
    Modalantwort ok(fuer<frm_Statistik>([&](frm_Statistik& statistik) {
        QWidget* fokus = QApplication::focusWidget();
        if (!fokus || !statistik.isAncestorOf(fokus))
            return false;
        fokus_im_fenster = fokus->objectName();
        QTest::keyClick(fokus, static_cast<Qt::Key>(ok_taste));
        return true;
    }));
    QVERIFY(taste(wurftaste, umschalter));
    QVERIFY2(ok.abwarten(), qPrintable(ok.bericht()));

    QCOMPARE(fokus_im_fenster, QStringLiteral("cmd_OK"));
    QCOMPARE(text("lbl_gew"), QStringLiteral("Gewonnen!"));
    QCOMPARE(fenster.zaehler().gewonnene_partien, Zaehler{1});
    auto* statistik = fenster.findChild<frm_Statistik*>();
    QVERIFY2(statistik, "OK lässt das Fenster geladen, alles andere entlädt es");
    QVERIFY(!statistik->isVisible());

    // Back on the board where the player left it: the next number is one key away. The
    // offscreen platform has no window manager to activate the main window again.
    fenster.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&fenster));
    QCOMPARE(fokusfeld(), 40);
    QVERIFY(pfeile("l"));
    QVERIFY(taste(Qt::Key_Space));
    QCOMPARE(text("txt_ged_Zahl"), QStringLiteral("39"));
    QCOMPARE(tisch_->feld(39).farbe(), rot);
    QCOMPARE(tisch_->feld(40).farbe(), neutral);
    QCOMPARE(tisch_->feld(60).farbe(), neutral);
}

QTEST_MAIN(TestTastatur)
#include "test_tastatur.moc"
