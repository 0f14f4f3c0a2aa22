// What a screen reader gets from the game, read through Qt's accessibility interfaces as an
// assistive tool does: each field's number and state, the result of a roll and its dice in
// the description of the statistics window the roll opens, and that window's counts and chart. Qt
// passes change events on only where a platform accessibility bridge is active, which the offscreen
// platform lacks; the checks of events run when this test runs on an X server with the AT-SPI bus.
#include "tests/stuetze/modal.h"
#include "tests/stuetze/spieltisch.h"

#include "stats/datei/statistikformat.h"
#include "stats/fenster/frm_statistik.h"
#include "stats/fenster/statistikanzeige.h"
#include "tests/stuetze/dateischreiber.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace {

QString vorgelesen(QObject* objekt, QAccessible::Text art) {
    QAccessibleInterface* zugang = QAccessible::queryAccessibleInterface(objekt);
    return zugang ? zugang->text(art) : QStringLiteral("<nicht zugänglich>");
}

// A field's state, the part of its description before its odds.
QString zustand_von(const QString& beschreibung) {
    return beschreibung.section(QStringLiteral(". "), 0, 0);
}

// A change as an assistive tool hears of it, with what it reads at that moment.
struct Ansage {
    QAccessible::Event art;
    QObject* objekt;
    QString name;
    QString beschreibung;
};

std::vector<Ansage> ansagen;

void mitschreiben(QAccessibleEvent* ereignis) {
    const QAccessible::Event art = ereignis->type();
    if (art != QAccessible::NameChanged && art != QAccessible::DescriptionChanged)
        return;
    QObject* objekt = ereignis->object();
    ansagen.push_back({art, objekt, vorgelesen(objekt, QAccessible::Name),
                       vorgelesen(objekt, QAccessible::Description)});
}

// Ends every flash at its first look, as UeberspringendeUhr does, and does what a player does
// while the fields flash at its first look in a roll.
class TippendeUhr final : public Uhr {
  public:
    std::chrono::nanoseconds jetzt() override {
        if (auto tun = std::exchange(beim_ersten_blick, nullptr))
            tun();
        return uhr_.jetzt();
    }

    std::function<void()> beim_ersten_blick;

  private:
    UeberspringendeUhr uhr_;
};

QList<int> bereich(int von, int bis) {
    QList<int> felder;
    for (int f = von; f <= bis; ++f)
        felder << f;
    return felder;
}

} // namespace

class TestVorlesen : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void felder_data();
    void felder();
    void ansagen_beim_wurf();
    void wurf_mit_dem_statistikfenster_data();
    void wurf_mit_dem_statistikfenster();
    void namen_nach_dem_wurf();
    void jedes_bedienelement_hat_einen_namen();
    void statistik_ansagen();

  private:
    // Chooses field p and, unless q1 is negative, rolls q1 and q2; the statistics window
    // the roll opens is left with "OK", its accessible description kept in
    // `statistik_beschreibung_`.
    void spielen(int p, int q1 = -1, int q2 = -1);
    // What was announced for `objekt`: descriptions for a field, names otherwise.
    QStringList ansagen_fuer(QObject* objekt, QAccessible::Event art) const;

    TippendeUhr uhr_; // outlives the window of `tisch_`
    std::unique_ptr<Spieltisch> tisch_;
    QString statistik_beschreibung_;
};

void TestVorlesen::initTestCase() {
    QAccessible::installUpdateHandler(mitschreiben);
    // On an X server the AT-SPI bridge comes up with the session bus, shortly after start.
    if (QGuiApplication::platformName() != QStringLiteral("offscreen"))
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
}

void TestVorlesen::init() {
    tisch_ = std::make_unique<Spieltisch>();
    uhr_.beim_ersten_blick = nullptr;
    ansagen.clear();
}

void TestVorlesen::cleanup() {
    tisch_.reset();
}

void TestVorlesen::spielen(int p, int q1, int q2) {
    QTest::mouseClick(&tisch_->feld(p), Qt::LeftButton);
    if (q1 < 0)
        return;
    tisch_->quelle.zahlen(q1, q2);
    Modalantwort statistik(fuer<frm_Statistik>([this](frm_Statistik& f) {
                               statistik_beschreibung_ = f.accessibleDescription();
                               f.accept();
                           }),
                           Modalantwort::Anzahl::alle);
    QTest::mouseClick(&kind<QPushButton>(*tisch_->fenster, QStringLiteral("cmd_wuerfeln")),
                      Qt::LeftButton);
    QVERIFY2(statistik.bericht().isEmpty(), qPrintable(statistik.bericht()));
}

QStringList TestVorlesen::ansagen_fuer(QObject* objekt, QAccessible::Event art) const {
    QStringList texte;
    for (const Ansage& a : ansagen)
        if (a.objekt == objekt && a.art == art)
            texte << (art == QAccessible::DescriptionChanged ? zustand_von(a.beschreibung)
                                                             : a.name);
    return texte;
}

void TestVorlesen::felder_data() {
    QTest::addColumn<int>("p");  // -1: no choice
    QTest::addColumn<int>("q1"); // -1: no roll
    QTest::addColumn<int>("q2");
    QTest::addColumn<int>("neue_wahl"); // after the roll; -1: none
    QTest::addColumn<QList<int>>("gewaehlt");
    QTest::addColumn<QList<int>>("spieler");
    QTest::addColumn<QList<int>>("wuerfel");

    QTest::newRow("beim Start") << -1 << -1 << -1 << -1 << QList<int>{} << QList<int>{}
                                << QList<int>{};
    QTest::newRow("gewählt") << 40 << -1 << -1 << -1 << QList<int>{40} << QList<int>{}
                             << QList<int>{};
    QTest::newRow("unter beiden: Felder für Spieler und Würfel")
        << 10 << 40 << 45 << -1 << QList<int>{} << bereich(10, 39) << bereich(40, 45);
    QTest::newRow("dazwischen: die Wahl bleibt gewählt")
        << 41 << 37 << 42 << -1 << QList<int>{41} << QList<int>{} << QList<int>{37, 42};
    QTest::newRow("gleich einer Würfelzahl")
        << 13 << 13 << 50 << -1 << QList<int>{} << QList<int>{} << QList<int>{13, 50};
    QTest::newRow("neue Wahl nach dem Wurf")
        << 10 << 40 << 45 << 70 << QList<int>{70} << QList<int>{} << QList<int>{};
}

void TestVorlesen::felder() {
    QFETCH(int, p);
    QFETCH(int, q1);
    QFETCH(int, q2);
    QFETCH(int, neue_wahl);
    QFETCH(QList<int>, gewaehlt);
    QFETCH(QList<int>, spieler);
    QFETCH(QList<int>, wuerfel);
    tisch_->oeffnen();
    if (p >= 0)
        spielen(p, q1, q2);
    if (neue_wahl >= 0)
        spielen(neue_wahl);

    for (int i = 0; i < anzahl_felder; ++i) {
        Zahlenfeld& feld = tisch_->feld(i);
        const QString zustand = gewaehlt.contains(i)  ? QStringLiteral("gewählt")
                                : spieler.contains(i) ? QStringLiteral("Spieler")
                                : wuerfel.contains(i) ? QStringLiteral("Würfel")
                                                      : QStringLiteral("frei");
        QCOMPARE(vorgelesen(&feld, QAccessible::Name), QString::number(i));
        const QString beschreibung = vorgelesen(&feld, QAccessible::Description);
        QVERIFY2(
            zustand_von(beschreibung) == zustand,
            qPrintable(
                QStringLiteral("Feld %1: „%2“, erwartet „%3“").arg(i).arg(beschreibung, zustand)));
        // With a screen reader listening, the odds follow the state.
        if (QAccessible::isActive())
            QVERIFY2(beschreibung.startsWith(
                         zustand + QStringLiteral(". Feld %1 bei Faktor 1.9: gewonnen ").arg(i)),
                     qPrintable(beschreibung));
    }
}

void TestVorlesen::ansagen_beim_wurf() {
    if (!QAccessible::isActive())
        QSKIP("keine Brücke zur Barrierefreiheit auf dieser Plattform: Qt gibt keine Änderungen "
              "weiter");
    frm_Dorvak& fenster = tisch_->oeffnen();
    auto& lbl_gew = kind<QLabel>(fenster, QStringLiteral("lbl_gew"));

    ansagen.clear();

    // Player 3..4, dice 5..9: lost, 2 fields against 5.
    spielen(3, 5, 9);

    // Each field tells each change of its state once, however often a flash repaints it.
    const std::map<int, QStringList> erwartet{
        {3, {"gewählt", "blinkt", "Spieler"}}, {4, {"blinkt", "Spieler"}},
        {5, {"Würfel", "blinkt", "Würfel"}},   {7, {"blinkt", "Würfel"}},
        {9, {"Würfel", "blinkt", "Würfel"}},   {10, {}},
    };
    for (const auto& [i, beschreibungen] : erwartet)
        QVERIFY2(ansagen_fuer(&tisch_->feld(i), QAccessible::DescriptionChanged) == beschreibungen,
                 qPrintable(QStringLiteral("Feld %1: %2")
                                .arg(i)
                                .arg(ansagen_fuer(&tisch_->feld(i), QAccessible::DescriptionChanged)
                                         .join(", "))));

    // lbl_gew tells every phase as it reads.
    QCOMPARE(ansagen_fuer(&lbl_gew, QAccessible::NameChanged).join(u'|'),
             QStringList({"Spielstand: Spieler", "Spielstand: Würfel", "Spielstand: Verloren!"})
                 .join(u'|'));
}

void TestVorlesen::wurf_mit_dem_statistikfenster_data() {
    QTest::addColumn<int>("p");
    QTest::addColumn<int>("q1");
    QTest::addColumn<int>("q2");
    QTest::addColumn<QString>("ergebnis"); // as the screen reader says it
    QTest::addColumn<QString>("getippt");  // over the first dice number while fields flash

    QTest::newRow("gewonnen") << 10 << 40 << 45 << QStringLiteral("Gewonnen!") << QString();
    QTest::newRow("verloren") << 3 << 5 << 9 << QStringLiteral("Verloren!") << QString();
    QTest::newRow("remis") << 0 << 5 << 9 << QStringLiteral("Remis!") << QString();
    QTest::newRow("gleich einer Würfelzahl, ohne Ausrufezeichen")
        << 13 << 13 << 50 << QStringLiteral("Verloren.") << QString();
    QTest::newRow("eine Zahl in der ersten Würfelzahl getippt")
        << 10 << 40 << 45 << QStringLiteral("Gewonnen!") << QStringLiteral("99");
}

// A screen reader speaks the statistics window, which takes the focus when a roll ends, with
// its description: the result, the two dice numbers and the three dice of the roll, whatever
// the player typed into the text boxes meanwhile. Opened from the menu the window has nothing
// to announce.
void TestVorlesen::wurf_mit_dem_statistikfenster() {
    QFETCH(int, p);
    QFETCH(int, q1);
    QFETCH(int, q2);
    QFETCH(QString, ergebnis);
    QFETCH(QString, getippt);
    frm_Dorvak& fenster = tisch_->oeffnen(uhr_);
    auto& txt_Wurf_1 = kind<QLineEdit>(fenster, QStringLiteral("txt_Wurf_1"));
    if (!getippt.isEmpty())
        uhr_.beim_ersten_blick = [&] {
            QTest::keySequence(&txt_Wurf_1, QKeySequence::SelectAll);
            QTest::keyClicks(&txt_Wurf_1, getippt);
        };
    spielen(p, q1, q2);
    QCOMPARE(txt_Wurf_1.text(), getippt.isEmpty() ? QString::number(q1) : getippt);
    if (!QAccessible::isActive()) {
        // Without a screen reader nothing is put together.
        QCOMPARE(statistik_beschreibung_, QString());
        return;
    }
    const auto [k1, k2] = SkriptZufallsquelle::positionen_fuer(q2);
    QCOMPARE(statistik_beschreibung_,
             QStringLiteral("%1 Würfelzahlen %2 und %3. Würfel 1: %4, Würfel 2: %5, Würfel 3: %6.")
                 .arg(ergebnis)
                 .arg(q1)
                 .arg(q2)
                 .arg(augenzahl(1, k1))
                 .arg(augenzahl(2, k2))
                 .arg(augenzahl(3, 1)));

    Modalantwort statistik(fuer<frm_Statistik>([this](frm_Statistik& f) {
        statistik_beschreibung_ = f.accessibleDescription();
        f.accept();
    }));
    fenster.findChild<QAction*>(QStringLiteral("mnu_Statistik"))->trigger();
    QVERIFY2(statistik.bericht().isEmpty(), qPrintable(statistik.bericht()));
    QCOMPARE(statistik_beschreibung_, QString());
}

// Each display reads as what it is and what it shows, and the drawn dice say their faces.
void TestVorlesen::namen_nach_dem_wurf() {
    frm_Dorvak& fenster = tisch_->oeffnen();
    auto* wuerfelbild = fenster.findChild<QWidget*>(QStringLiteral("Wuerfelbild"));
    QVERIFY(wuerfelbild);
    QCOMPARE(vorgelesen(wuerfelbild, QAccessible::Name),
             QStringLiteral("Würfel: noch nicht geworfen"));
    spielen(10, 40, 45);

    const auto [k1, k2] = SkriptZufallsquelle::positionen_fuer(45);
    const std::map<QString, QString> erwartet{
        {"txt_ged_Zahl", "Gewählte Zahl"},
        {"txt_Wurf_1", "Erste Würfelzahl"},
        {"txt_Wurf_2", "Zweite Würfelzahl"},
        {"lbl_gew", "Spielstand: Gewonnen!"},
        {"lbl_Spieler", "Spieler: 30"},
        {"lbl_Wuerfel", "Würfel: 6"},
        {"lbl_w1", QStringLiteral("Würfel 1: %1").arg(augenzahl(1, k1))},
        {"lbl_w2", QStringLiteral("Würfel 2: %1").arg(augenzahl(2, k2))},
        {"lbl_w3", QStringLiteral("Würfel 3: %1").arg(augenzahl(3, 1))},
        {"Wuerfelbild", QStringLiteral("Würfel: %1, %2, %3")
                            .arg(augenzahl(1, k1))
                            .arg(augenzahl(2, k2))
                            .arg(augenzahl(3, 1))},
    };
    for (const auto& [objekt, name] : erwartet)
        QCOMPARE(vorgelesen(fenster.findChild<QWidget*>(objekt), QAccessible::Name), name);
    // A text box reads its number as its value, beside its name.
    QAccessibleInterface* wurf = QAccessible::queryAccessibleInterface(
        fenster.findChild<QWidget*>(QStringLiteral("txt_Wurf_2")));
    QCOMPARE(wurf->text(QAccessible::Value), QStringLiteral("45"));
    QCOMPARE(QAccessible::queryAccessibleInterface(wuerfelbild)->role(), QAccessible::Graphic);
}

// Every control a screen reader can reach by the keyboard has a name, the picture parts
// of the background read as graphics.
void TestVorlesen::jedes_bedienelement_hat_einen_namen() {
    frm_Dorvak& fenster = tisch_->oeffnen();
    QStringList ohne_namen;
    for (QWidget* widget : fenster.findChildren<QWidget*>()) {
        QAccessibleInterface* zugang = QAccessible::queryAccessibleInterface(widget);
        if (!zugang || !widget->isVisible())
            continue;
        if (zugang->state().focusable && zugang->text(QAccessible::Name).isEmpty())
            ohne_namen << widget->objectName() + " (" + widget->metaObject()->className() + ")";
    }
    QVERIFY2(ohne_namen.isEmpty(), qPrintable(ohne_namen.join(", ")));
    auto* emblem = fenster.findChild<QWidget*>(QStringLiteral("Emblem"));
    QVERIFY(emblem);
    QCOMPARE(QAccessible::queryAccessibleInterface(emblem)->role(), QAccessible::Graphic);
    QCOMPARE(vorgelesen(emblem, QAccessible::Description), QStringLiteral("Verzierung"));
}

void TestVorlesen::statistik_ansagen() {
    QVERIFY(statistik_schreiben(tisch_->pfad(), {7, 5, 2, 14}));
    QVERIFY(!tisch_->statistik->laden());
    frm_Statistik f(tisch_->nachspeicherung(), nullptr);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    auto* gewonnen = f.findChild<QLabel*>(QStringLiteral("lbl_Anzahl_0"));
    auto* bild = f.findChild<QWidget*>(QStringLiteral("Bild"));
    QVERIFY(gewonnen && bild);
    QTRY_COMPARE(vorgelesen(gewonnen, QAccessible::Name), QStringLiteral("gewonnen: 7"));
    QCOMPARE(vorgelesen(bild, QAccessible::Name),
             QStringLiteral("Balkendiagramm: 7 gewonnen, 5 verloren, 2 remis"));
    if (!QAccessible::isActive())
        QSKIP("keine Brücke zur Barrierefreiheit auf dieser Plattform: Qt gibt keine Änderungen "
              "weiter");
    ansagen.clear();

    QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("cmd_loeschen")), Qt::LeftButton);

    QCOMPARE(ansagen_fuer(gewonnen, QAccessible::NameChanged), QStringList{"gewonnen: 0"});
    QCOMPARE(ansagen_fuer(bild, QAccessible::NameChanged),
             QStringList{"Balkendiagramm: 0 gewonnen, 0 verloren, 0 remis"});
}

QTEST_MAIN(TestVorlesen)
#include "test_vorlesen.moc"
