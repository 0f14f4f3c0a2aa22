// The main window as the player meets it: layout, clicks, pixels of the board, the emblem
// and the dice, the factor menu, the flash's wait and every way of ending.
#include "tests/stuetze/dateieintrag.h"
#include "tests/stuetze/fremde_sperre.h"
#include "tests/stuetze/modal.h"
#include "tests/stuetze/spieltisch.h"
#include "tests/stuetze/testdateien.h"
#include "tests/stuetze/zaehlerausgabe.h"

#include "fensterbasis/twips.h"
#include "main_window/frm_dorvak.h"
#include "main_window/zahlenfeld.h"
#include "main_window/zeichenflaeche.h"
#include "stats/datei/statistikdatei.h"
#include "stats/fenster/frm_statistik.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <optional>

using namespace std::chrono_literals;

namespace {

// Expected colours that grabbed pixels must match exactly: an untouched field's inside is
// `neutral`, the board's bare area `hintergrund`, and the emblem is drawn in `lila`.
const QColor neutral(100, 255, 255);
const QColor rot(255, 0, 0);
const QColor gruen(5, 150, 5);
const QColor gelb(255, 255, 0);
const QColor hintergrund(0, 192, 0);
const QColor lila(126, 0, 126);
// Index d belongs to die d + 1. The same colour is expected for that die's pips and frame, and as
// the text colour of its label lbl_w1 to lbl_w3.
const std::array<QColor, 3> wuerfelfarben{QColor(0, 0, 255), QColor(255, 0, 0), QColor(0, 0, 0)};

// Pixel at a logical position of an image grabbed at any device pixel ratio.
QColor pixel(const QImage& bild, QPointF logisch) {
    // Scales the logical point by the ratio and floors each coordinate. With ratio 1.5, logical
    // (10.5, 4) reads device pixel (15, 6), since 15.75 floors to 15. The caller keeps the point
    // inside the image; unlike farbe_nahe, this function does no bounds check.
    const qreal v = bild.devicePixelRatio();
    return bild.pixelColor(static_cast<int>(std::floor(logisch.x() * v)),
                           static_cast<int>(std::floor(logisch.y() * v)));
}

// Both coordinates go through px on their own, so a twips point and a twips size convert alike;
// wuerfelband and the emblem's region rely on that.
QPointF aus_twips(QPointF twips) {
    return px(twips.x(), twips.y());
}

// A one-pixel line drawn without antialiasing lands on either side of its exact position.
bool farbe_nahe(const QImage& bild, QPointF twips, const QColor& farbe) {
    // Searches a square of device pixels around the floored device position, reaching ceil(ratio)
    // pixels to each side: at ratio 1 that is 3 × 3 pixels, at ratio 1.5 or 2 it is 5 × 5. Pixels
    // outside the image are skipped rather than read. It returns true at the first exact match and
    // false if none matches.
    const qreal v = bild.devicePixelRatio();
    const QPointF mitte = aus_twips(twips) * v;
    const int reichweite = static_cast<int>(std::ceil(v));
    for (int dy = -reichweite; dy <= reichweite; ++dy)
        for (int dx = -reichweite; dx <= reichweite; ++dx) {
            const QPoint p(static_cast<int>(std::floor(mitte.x())) + dx,
                           static_cast<int>(std::floor(mitte.y())) + dy);
            if (bild.rect().contains(p) && bild.pixelColor(p) == farbe)
                return true;
        }
    return false;
}

// Comparing these strings instead of QColor makes a failed QCOMPARE print both colours readably.
// Alpha is left out, so only red, green and blue decide equality.
QString farbtext(const QColor& farbe) {
    return QStringLiteral("rgb(%1,%2,%3)").arg(farbe.red()).arg(farbe.green()).arg(farbe.blue());
}

// The path passes through std::string to reach inhalt_von, which takes a QString.
QByteArray dateiinhalt(const std::filesystem::path& pfad) {
    return inhalt_von(QString::fromStdString(pfad.string()));
}

// Pip centres per face, in grid units of 15 twips from a die's drawing origin.
const std::array<std::vector<QPoint>, 9> augenbilder{{
    {{25, 25}},
    {{20, 20}, {30, 30}},
    {{20, 28}, {25, 20}, {30, 28}},
    {{25, 17}, {17, 25}, {25, 33}, {33, 25}},
    {{25, 17}, {17, 25}, {25, 25}, {33, 25}, {25, 33}},
    {{17, 21}, {25, 17}, {33, 21}, {17, 29}, {25, 33}, {33, 29}},
    {{17, 21}, {25, 17}, {33, 21}, {17, 29}, {25, 25}, {33, 29}, {25, 33}},
    {{17, 17}, {25, 17}, {33, 17}, {17, 25}, {33, 25}, {17, 33}, {25, 33}, {33, 33}},
    {{17, 17}, {25, 17}, {33, 17}, {17, 25}, {25, 25}, {33, 25}, {17, 33}, {25, 33}, {33, 33}},
}};

// Drawing origin of each die in twips; a pip's twips position is ursprung[d] + grid point × 15.
// For example, die 1 showing one pip has it at (1040 + 375, 6700 + 375) = (1415, 7075).
const std::array<QPointF, 3> ursprung{QPointF(1040, 6700), QPointF(1520, 6700),
                                      QPointF(2000, 6700)};

// The band below the board that holds the three dice and nothing else.
QRect wuerfelband(qreal v) {
    // The band spans x from 1200 to 2600 and y from 6860 to 7300 twips. The three frames checked
    // in wuerfelbilder, from X + 195 to X + 555, run from 1235 to 2555 across and from 6895 to
    // 7255 down, so all of them lie inside it. toAlignedRect rounds outward, so edge pixels that
    // are only partly covered are included.
    return QRectF(aus_twips({1200, 6860}) * v, aus_twips({1400, 440}) * v).toAlignedRect();
}

// A grab and an image converted from it need not share a pixel format. Converting both sides to
// RGB32 lets QImage's == compare content in one common format.
QImage als_rgb(const QImage& bild) {
    return bild.convertToFormat(QImage::Format_RGB32);
}

// Reads exactly the first three entries; a shorter list would fail in at(). Values are narrowed to
// int16, so rows with 0, 10 and -1 reach the drawing code unchanged.
Augen augen_aus(const QList<int>& werte) {
    return {static_cast<std::int16_t>(werte.at(0)), static_cast<std::int16_t>(werte.at(1)),
            static_cast<std::int16_t>(werte.at(2))};
}

} // namespace

// QtTest runs each slot that has a _data partner once per row, with init and cleanup around every
// row. Each row therefore starts from a new Spieltisch and the system locale.
class TestHauptfenster : public QObject {
    Q_OBJECT

  private slots:
    // Sets up the warning check and then the table, so warnings raised while the table is being
    // built also count.
    void init();
    // Drops the table first, then restores the locale, so a row that switched to de_DE cannot
    // change the next row's number formats.
    void cleanup();

    void fenster_beim_start();
    void platz_der_steuerelemente_data();
    void platz_der_steuerelemente();
    void spiel_durch_klicks_data();
    void spiel_durch_klicks();
    void neue_wahl_raeumt_das_brett();
    void wuerfelbilder_data();
    void wuerfelbilder();
    void emblem_data();
    void emblem();
    void feld_behaelt_farbe_im_fokus_data();
    void feld_behaelt_farbe_im_fokus();
    void faktor_data();
    void faktor();
    void warten_data();
    void warten();
    void modales_fenster_haelt_das_blinken_an();
    void beenden_speichert_data();
    void beenden_speichert();
    void beenden_schliesst_offene_fenster_neueste_zuerst();
    void beenden_mitten_im_wurf_zaehlt_nicht();
    void gesperrte_datei_spaeter_gespeichert();
    void waehrend_des_laufs_aufbewahrt_einmal_gemeldet();
    void dateifehler_werden_gemeldet();

  private:
    // Chooses field p and plays one roll with the scripted numbers q1 and q2. It fails the test if
    // a window other than the statistics window needed answering.
    void spielen(int p, int q1, int q2);
    // Grab of the central widget alone: the menu bar is cut off, and the device pixel ratio is
    // kept so logical points map as they do in the widget.
    QImage flaechenbild();
    // Text of the line edit with this object name or, if there is none, of the label with it.
    QString text(const char* name);
    struct Meldung {
        QString text;
        bool fenster_sichtbar = false; // the main window, when the box appeared
    };
    // Runs `ausloesen` and answers the message box it shows, at once or after it returns.
    Meldung meldung_bei(const std::function<void()>& ausloesen);

    std::optional<Spieltisch> tisch_; // a fresh one for each test
    // Passed to oeffnen by the tests that use wall-clock timers against the running flash (after
    // 100 ms and after 150 ms); the other tests call oeffnen without it.
    MonotoneUhr echte_uhr_;
};

namespace {

// Answers every message box while it lives, noting each one's text.
Modalantwort meldungen_sammeln(QStringList& meldungen) {
    // The lambda holds a reference, so the list must outlive the returned Modalantwort. Accepting
    // each box lets the code that opened it carry on.
    return Modalantwort(fuer<QMessageBox>([&meldungen](QMessageBox& box) {
                            meldungen << box.text();
                            box.accept();
                        }),
                        Modalantwort::Anzahl::alle);
}

} // namespace

void TestHauptfenster::init() {
    // Any warning mentioning painter, widget or layout fails the running test, even when every
    // pixel check passes.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("QPainter|QWidget|QLayout")));
    tisch_.emplace();
}

void TestHauptfenster::cleanup() {
    tisch_.reset();
    QLocale::setDefault(QLocale::system());
}

void TestHauptfenster::spielen(int p, int q1, int q2) {
    // The field is chosen before the numbers are scripted and before the roll is clicked.
    QTest::mouseClick(&tisch_->feld(p), Qt::LeftButton);
    // The numbers must be in the source before the roll button is clicked, since the roll draws
    // them from it.
    tisch_->quelle.zahlen(q1, q2);
    // A finished roll shows the statistics window modally; "OK" leaves it, so the click
    // returns. A roll that is ended shows none.
    Modalantwort statistik(fuer<frm_Statistik>([](frm_Statistik& f) { f.accept(); }),
                           Modalantwort::Anzahl::alle);
    // The Modalantwort above already exists when the click runs, so the statistics window shown
    // inside this click is answered and the click returns.
    QTest::mouseClick(&kind<QPushButton>(*tisch_->fenster, QStringLiteral("cmd_wuerfeln")),
                      Qt::LeftButton);
    // A non-empty report means the answering did not go as arranged; it serves as the failure
    // message.
    QVERIFY2(statistik.bericht().isEmpty(), qPrintable(statistik.bericht()));
}

// The whole window is grabbed and then cut down to the central widget. The widget's logical offset
// is scaled to device pixels: with a menu bar 20 pixels high and ratio 2, the cut starts at device
// row 40.
QImage TestHauptfenster::flaechenbild() {
    QWidget& flaeche = *tisch_->fenster->centralWidget();
    const QImage ganz = tisch_->fenster->grab().toImage();
    const qreal v = ganz.devicePixelRatio();
    const QPointF versatz = flaeche.mapTo(tisch_->fenster.get(), QPoint(0, 0));
    QImage bild = ganz.copy(QRectF(versatz * v, QSizeF(flaeche.size()) * v).toAlignedRect());
    // Setting the ratio keeps pixel() and farbe_nahe converting logical positions of the central
    // widget by the grab's own ratio.
    bild.setDevicePixelRatio(v);
    return bild;
}

QString TestHauptfenster::text(const char* name) {
    const QString objekt = QLatin1String(name);
    // A QLineEdit with the name wins; the label is looked up only if there is none.
    if (auto* feld = tisch_->fenster->findChild<QLineEdit*>(objekt))
        return feld->text();
    return kind<QLabel>(*tisch_->fenster, objekt).text();
}

// The box's text and the main window's visibility are noted at the moment the box is shown, then
// the box is accepted.
TestHauptfenster::Meldung TestHauptfenster::meldung_bei(const std::function<void()>& ausloesen) {
    Meldung meldung;
    const QString bericht = modal_bedienen(ausloesen, fuer<QMessageBox>([&](QMessageBox& box) {
                                               meldung.text = box.text();
                                               // The window pointer is tested before use, so a box
                                               // shown while no window is held records false
                                               // instead of dereferencing null.
                                               meldung.fenster_sichtbar =
                                                   tisch_->fenster && tisch_->fenster->isVisible();
                                               box.accept();
                                           }));
    // Without a box, the checks of its text show what happened instead.
    if (!bericht.isEmpty())
        meldung.text = bericht;
    return meldung;
}

// Checks the state right after opening: title, frame buttons, fixed size, empty result fields,
// every field neutral and numbered, and the menus with factor entry 10 checked.
void TestHauptfenster::fenster_beim_start() {
    frm_Dorvak& fenster = tisch_->oeffnen();
    QCOMPARE(fenster.windowTitle(), QStringLiteral("Dorvak"));
    QVERIFY(fenster.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!fenster.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!fenster.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes keep the window from being resized.
    QCOMPARE(fenster.minimumSize(), fenster.maximumSize());
    QCOMPARE(fenster.centralWidget()->size(), px_groesse(7695, 8355));
    // The central widget must start on the pixel row right below the menu bar.
    QCOMPARE(fenster.centralWidget()->geometry().top(), fenster.menuBar()->geometry().bottom() + 1);

    for (const char* name : {"txt_ged_Zahl", "txt_Wurf_1", "txt_Wurf_2", "lbl_Spieler",
                             "lbl_Wuerfel", "lbl_gew", "lbl_w1", "lbl_w2", "lbl_w3"})
        QVERIFY2(text(name).isEmpty(), name);
    QCOMPARE(kind<QPushButton>(fenster, QStringLiteral("cmd_wuerfeln")).text(),
             QStringLiteral("Würfeln"));

    const QImage bild = flaechenbild();
    // Each field is sampled at (6, 6) logical pixels inside its top-left corner, which keeps the
    // focus outline and the edges out of the sample.
    for (int i = 0; i < anzahl_felder; ++i) {
        QCOMPARE(tisch_->feld(i).text(), QString::number(i));
        QCOMPARE(tisch_->feld(i).accessibleName(), QString::number(i));
        QCOMPARE(farbtext(pixel(bild, tisch_->feld(i).geometry().topLeft() + QPointF(6, 6))),
                 farbtext(neutral));
    }
    QCOMPARE(farbtext(pixel(bild, aus_twips({7000, 8000}))), farbtext(hintergrund));

    QStringList menues;
    // Top-level menu titles in order, with their access-key ampersands.
    for (QAction* eintrag : fenster.menuBar()->actions())
        menues << eintrag->text();
    QCOMPARE(menues,
             QStringList({"&Spiel", "S&tatistik", "&Regeln", "&Grolt'sche Würfel", "&Optionen"}));
    QStringList spiel;
    for (QAction* eintrag : kind<QMenu>(fenster, QStringLiteral("mnu_Spiel")).actions())
        spiel << eintrag->text();
    QCOMPARE(spiel, QStringList({"&beenden"}));
    QStringList faktoren;
    // A checked entry gets " *" appended, so the comparison below also proves that entry 10 alone
    // is checked at start.
    for (QAction* eintrag : kind<QMenu>(fenster, QStringLiteral("mnu_Optionen")).actions())
        faktoren << eintrag->text() + (eintrag->isChecked() ? " *" : "");
    QCOMPARE(faktoren, QStringList({"Faktor &1 = 1.0", "Faktor &2 = 1.1", "Faktor &3 = 1.2",
                                    "Faktor &4 = 1.3", "Faktor &5 = 1.4", "Faktor &6 = 1.5",
                                    "Faktor &7 = 1.6", "Faktor &8 = 1.7", "Faktor &9 = 1.8",
                                    "Faktor &10 = 1.9 *", "Faktor &11 = 2.0"}));
    // An exact float comparison; the window stores 1.9f itself.
    QCOMPARE(fenster.zustand().faktor, 1.9f);
}

void TestHauptfenster::platz_der_steuerelemente_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    // Fields run along rows: 8 is top right, 9 starts the second row.
    QTest::newRow("feld 0") << "0" << QRect(1200, 240, 495, 495);
    // The fields sit on a 600-twip pitch in rows of 9. Field 40 is row 4, column 4, so x = 1200 +
    // 4 × 600 = 3600 and y = 240 + 4 × 600 = 2640; field 80 is row 8, column 8, so (6000, 5040).
    QTest::newRow("feld 8") << "8" << QRect(6000, 240, 495, 495);
    QTest::newRow("feld 9") << "9" << QRect(1200, 840, 495, 495);
    QTest::newRow("feld 40") << "40" << QRect(3600, 2640, 495, 495);
    QTest::newRow("feld 80") << "80" << QRect(6000, 5040, 495, 495);
    QTest::newRow("txt_Wurf_2") << "txt_Wurf_2" << QRect(2400, 5640, 495, 435);
    QTest::newRow("lbl_Wuerfel") << "lbl_Wuerfel" << QRect(5160, 5640, 855, 495);
    QTest::newRow("cmd_wuerfeln") << "cmd_wuerfeln" << QRect(1200, 6240, 1695, 495);
    QTest::newRow("lbl_gew") << "lbl_gew" << QRect(3720, 6240, 2295, 495);
    QTest::newRow("lbl_w3") << "lbl_w3" << QRect(2160, 7320, 375, 375);
}

// A name that parses as an integer is taken as a field number and looked up through feld(); any
// other name as an object name.
void TestHauptfenster::platz_der_steuerelemente() {
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    tisch_->oeffnen();
    bool ist_feld = false;
    const int nummer = name.toInt(&ist_feld);
    QWidget& element = ist_feld ? tisch_->feld(nummer) : kind<QWidget>(*tisch_->fenster, name);
    // The parent check makes the geometry relative to the central widget, which is the frame the
    // expected twips are given in.
    QCOMPARE(element.parentWidget(), tisch_->fenster->centralWidget());
    QCOMPARE(element.geometry(), px_geometrie(twips.x(), twips.y(), twips.width(), twips.height()));
}

void TestHauptfenster::spiel_durch_klicks_data() {
    QTest::addColumn<int>("p");
    QTest::addColumn<int>("q1");
    QTest::addColumn<int>("q2");
    QTest::addColumn<QList<int>>("rote");
    QTest::addColumn<QList<int>>("gruene");
    QTest::addColumn<QStringList>("texte"); // lbl_gew, lbl_Spieler, lbl_Wuerfel
    QTest::addColumn<QString>("sprache");
    QTest::addColumn<QByteArray>("datei"); // after this first game on a new file

    // Four counter lines ending in CRLF. A win raises the first and last line and a loss the
    // second and last, as a won game also turns 3, 4, 5, 12 into 4, 4, 5, 13 further down.
    const QByteArray gewonnen = "1\r\n0\r\n0\r\n1\r\n";
    const QByteArray verloren = "0\r\n1\r\n0\r\n1\r\n";
    QList<int> spieler;
    // Fields 10 to 39 are 30 fields shown red; the dice range 40 to 45 is 6 fields shown green.
    // That gives the "30" and "6" expected in the first row.
    for (int f = 10; f <= 39; ++f)
        spieler << f;
    QTest::newRow("unter beiden, Spieler gewinnt")
        << 10 << 40 << 45 << spieler << QList<int>{40, 41, 42, 43, 44, 45}
        << QStringList{"Gewonnen!", "30", "6"} << "C" << gewonnen;
    // A choice equal to the first number colours no field red, shows 13 and 50 green, and ends
    // with "Verloren" without the exclamation mark and with both count labels empty.
    QTest::newRow("gleich einer Würfelzahl") << 13 << 13 << 50 << QList<int>{} << QList<int>{13, 50}
                                             << QStringList{"Verloren", "", ""} << "C" << verloren;
    // With the starting factor 1.9, the choice 41 gives 41 × 1.9 = 77.9 against 37 + 42 = 79, so
    // the game is lost. The de_DE row differs only in the decimal comma.
    QTest::newRow("dazwischen, Produkt mit Punkt")
        << 41 << 37 << 42 << QList<int>{41} << QList<int>{37, 42}
        << QStringList{"Verloren!", "77.9", "79"} << "C" << verloren;
    QTest::newRow("dazwischen, Produkt mit deutschem Komma")
        << 41 << 37 << 42 << QList<int>{41} << QList<int>{37, 42}
        << QStringList{"Verloren!", "77,9", "79"} << "de_DE" << verloren;
}

void TestHauptfenster::spiel_durch_klicks() {
    QFETCH(int, p);
    QFETCH(int, q1);
    QFETCH(int, q2);
    QFETCH(QList<int>, rote);
    QFETCH(QList<int>, gruene);
    QFETCH(QStringList, texte);
    QFETCH(QString, sprache);
    QFETCH(QByteArray, datei);
    // The locale is set before the window opens, so the labels format the product with it.
    QLocale::setDefault(QLocale(sprache));
    frm_Dorvak& fenster = tisch_->oeffnen();
    // A copy of the counters, so the checks below can compare before and after.
    const Spielstatistik vorher = fenster.zaehler();

    spielen(p, q1, q2);

    const QImage bild = flaechenbild();
    for (int i = 0; i < anzahl_felder; ++i) {
        // Red is checked before green, so a field in both lists is expected red.
        const QColor erwartet = rote.contains(i) ? rot : gruene.contains(i) ? gruen : neutral;
        const QPointF innen = tisch_->feld(i).geometry().topLeft() + QPointF(6, 6);
        QVERIFY2(pixel(bild, innen) == erwartet,
                 qPrintable(
                     QStringLiteral("Feld %1 zeigt %2").arg(i).arg(farbtext(pixel(bild, innen)))));
    }
    QCOMPARE(text("txt_ged_Zahl"), QString::number(p));
    QCOMPARE(text("txt_Wurf_1"), QString::number(q1));
    QCOMPARE(text("txt_Wurf_2"), QString::number(q2));
    QCOMPARE((QStringList{text("lbl_gew"), text("lbl_Spieler"), text("lbl_Wuerfel")}), texte);

    // The faces of the second throw, drawn and named under the dice.
    const auto [k1, k2] = SkriptZufallsquelle::positionen_fuer(q2);
    const Augen augen{augenzahl(1, k1), augenzahl(2, k2), augenzahl(3, 1)};
    for (std::size_t d = 0; d < 3; ++d) {
        const QString name = QStringLiteral("lbl_w%1").arg(d + 1);
        QCOMPARE(kind<QLabel>(fenster, name).text(), QString::number(augen[d]));
        QCOMPARE(kind<QLabel>(fenster, name).palette().color(QPalette::WindowText),
                 wuerfelfarben[d]);
        // Every pip of the face must be drawn in its die's colour.
        for (const QPoint& auge : augenbilder[static_cast<std::size_t>(augen[d] - 1)])
            QCOMPARE(farbtext(pixel(bild, aus_twips(ursprung[d] + auge * 15))),
                     farbtext(wuerfelfarben[d]));
    }

    const Spielstatistik& nachher = fenster.zaehler();
    // Exactly one more game is counted in total. The win count grows by one only in rows whose
    // result is "Gewonnen!", because the bool converts to Zaehler 1 or 0.
    QCOMPARE(nachher.gewonnene_partien + nachher.verlorene_partien + nachher.remis_partien,
             vorher.gewonnene_partien + vorher.verlorene_partien + vorher.remis_partien + 1);
    QCOMPARE(nachher.gewonnene_partien - vorher.gewonnene_partien,
             Zaehler{texte.first() == "Gewonnen!"});
    // Saved as it was counted, before the statistics window opened.
    QCOMPARE(dateiinhalt(tisch_->pfad()), datei);
}

// After a won game, choosing field 50 resets every colour except the new choice. The result label
// keeps the previous game's text.
void TestHauptfenster::neue_wahl_raeumt_das_brett() {
    frm_Dorvak& fenster = tisch_->oeffnen();
    spielen(10, 40, 45);
    QTest::mouseClick(&tisch_->feld(50), Qt::LeftButton);

    const QImage bild = flaechenbild();
    for (int i = 0; i < anzahl_felder; ++i)
        QCOMPARE(farbtext(pixel(bild, tisch_->feld(i).geometry().topLeft() + QPointF(6, 6))),
                 farbtext(i == 50 ? rot : neutral));
    QCOMPARE(text("txt_ged_Zahl"), QStringLiteral("50"));
    QCOMPARE(text("lbl_gew"), QStringLiteral("Gewonnen!"));
    QCOMPARE(fenster.zustand().ged_Zahl, 50);
}

void TestHauptfenster::wuerfelbilder_data() {
    // alt is drawn first from an empty state, then neu replaces it; {0, 0, 0} as alt draws nothing
    // first.
    QTest::addColumn<QList<int>>("alt");
    QTest::addColumn<QList<int>>("neu");
    QTest::newRow("erster Wurf") << QList<int>{0, 0, 0} << QList<int>{9, 3, 2};
    QTest::newRow("alle Augen wechseln") << QList<int>{9, 8, 7} << QList<int>{1, 2, 3};
    QTest::newRow("volle über dünne") << QList<int>{1, 9, 2} << QList<int>{4, 5, 6};
    QTest::newRow("dünne über volle") << QList<int>{8, 9, 7} << QList<int>{5, 1, 4};
    QTest::newRow("gleiche Augen") << QList<int>{6, 6, 6} << QList<int>{6, 6, 6};
    QTest::newRow("Werte außerhalb 1..9 zeichnen nichts")
        << QList<int>{7, 8, 9} << QList<int>{0, 10, -1};
}

void TestHauptfenster::wuerfelbilder() {
    QFETCH(QList<int>, alt);
    QFETCH(QList<int>, neu);
    frm_Dorvak& fenster = tisch_->oeffnen();
    // The second call is what this test examines: it must erase the alt faces while drawing the
    // neu ones.
    fenster.wuerfel_anzeigen({}, augen_aus(alt));
    fenster.wuerfel_anzeigen(augen_aus(alt), augen_aus(neu));
    const QImage bild = flaechenbild();
    const qreal v = bild.devicePixelRatio();

    for (std::size_t d = 0; d < 3; ++d) {
        const int augen = neu.at(static_cast<qsizetype>(d));
        // Out-of-range faces must leave everything in the background colour, both where pips would
        // be and at the frame.
        const QColor farbe = augen >= 1 && augen <= 9 ? wuerfelfarben[d] : hintergrund;
        const std::vector<QPoint> keine;
        const auto& pips =
            augen >= 1 && augen <= 9 ? augenbilder[static_cast<std::size_t>(augen - 1)] : keine;
        for (const QPoint& auge : pips)
            QCOMPARE(farbtext(pixel(bild, aus_twips(ursprung[d] + auge * 15))), farbtext(farbe));
        // Grid points at least 5 units from every pip of the face stay back colour.
        for (int a = 17; a <= 33; a += 4)
            for (int b = 17; b <= 33; b += 4) {
                // Grid points run 17, 21, …, 33 in both directions, 25 points in all. A point
                // closer than 5 units to a pip is skipped. For face 1, with its pip at (25, 25),
                // the point (25, 21) is 4 units away and skipped, while (21, 21) at about 5.66
                // units must show background.
                const bool frei = std::all_of(pips.begin(), pips.end(), [&](const QPoint& p) {
                    return std::hypot(p.x() - a, p.y() - b) >= 5;
                });
                // Every free grid point must show plain background, which catches a leftover pip
                // of the old face.
                if (frei)
                    QCOMPARE(farbtext(pixel(bild, aus_twips(ursprung[d] + QPointF(a, b) * 15))),
                             farbtext(hintergrund));
            }
        // The frame square from (X + 195, Y + 195) to (X + 555, Y + 555).
        for (const QPointF& rand : {QPointF(195, 375), QPointF(555, 375), QPointF(375, 195),
                                    QPointF(375, 555), QPointF(195, 195), QPointF(555, 555)})
            QVERIFY2(farbe_nahe(bild, ursprung[d] + rand, farbe),
                     qPrintable(QStringLiteral("Würfel %1, Rand bei %2, %3")
                                    .arg(d + 1)
                                    .arg(rand.x())
                                    .arg(rand.y())));
    }

    // Erasing the old faces leaves no trace: the band looks as if only `neu` had been drawn.
    Zeichenflaeche frisch;
    // A fresh drawing surface of the same size that shows only neu is the reference for the erased
    // band.
    frisch.resize(fenster.centralWidget()->size());
    frisch.wuerfel_anzeigen(augen_aus(neu));
    const QImage vergleich = frisch.grab().toImage();
    // Equal ratios make wuerfelband(v) pick the same device rectangle in both images.
    QCOMPARE(vergleich.devicePixelRatio(), v);
    // The bands must match pixel for pixel.
    QCOMPARE(als_rgb(bild.copy(wuerfelband(v))), als_rgb(vergleich.copy(wuerfelband(v))));
}

// bogen gives a point on a circle of radius m = 200√3 (about 346.4 twips) centred at (600 − m,
// 1500); angle 0 gives (600, 1500). The drawn rows at 5.7, 0.8 and 1.58 rad against the undrawn
// ones at 5.45, 1.75 and 3.9 rad bound the arc from about 5.6 rad through 0 to 1.58 rad.
void TestHauptfenster::emblem_data() {
    QTest::addColumn<QPointF>("twips");
    QTest::addColumn<bool>("gezeichnet");
    const auto bogen = [](double winkel) {
        const double m = 200 * std::sqrt(3.0);
        return QPointF(600 - m + m * std::cos(winkel), 1500 - m * std::sin(winkel));
    };
    QTest::newRow("Kreis oben") << QPointF(600, 1100) << true;
    QTest::newRow("Kreis links") << QPointF(400, 1300) << true;
    QTest::newRow("Kreis rechts") << QPointF(800, 1300) << true;
    QTest::newRow("Grundlinie rechts") << QPointF(940, 1500) << true;
    QTest::newRow("linke Seite, Mitte") << QPointF(426.8, 1200) << true;
    QTest::newRow("Pfeilschaft") << QPointF(725, 1083.5) << true;
    QTest::newRow("Pfeil links") << QPointF(680, 1060.2) << true;
    QTest::newRow("Pfeil unten") << QPointF(754.2, 1088.2) << true;
    QTest::newRow("Bogen bei 0.8 rad") << bogen(0.8) << true;
    QTest::newRow("Bogen unter der Grundlinie") << bogen(5.7) << true;
    QTest::newRow("Bogenende bei 1.58 rad") << bogen(1.58) << true;
    QTest::newRow("kein Bogen nach 1.58 rad") << bogen(1.75) << false;
    QTest::newRow("kein Bogen vor 5.6 rad") << bogen(5.45) << false;
    QTest::newRow("kein Bogen auf der anderen Seite") << bogen(3.9) << false;
    QTest::newRow("Kreismitte") << QPointF(600, 1300) << false;
    QTest::newRow("dritte Seite fehlt") << QPointF(877.1, 1380) << false;
}

// Drawn points are checked with farbe_nahe's tolerance. Undrawn points must be background exactly
// at their pixel.
void TestHauptfenster::emblem() {
    QFETCH(QPointF, twips);
    QFETCH(bool, gezeichnet);
    frm_Dorvak& fenster = tisch_->oeffnen();
    const QImage bild = flaechenbild();
    if (gezeichnet)
        QVERIFY(farbe_nahe(bild, twips, lila));
    else
        QCOMPARE(farbtext(pixel(bild, aus_twips(twips))), farbtext(hintergrund));

    // Covered and uncovered, the window still shows the emblem and the dice.
    fenster.wuerfel_anzeigen({}, {9, 9, 9});
    // The emblem's region starts at (150, 860) twips and is 900 × 900 twips, scaled and rounded
    // outward like wuerfelband.
    const qreal v = bild.devicePixelRatio();
    const QRect emblembereich =
        QRectF(aus_twips({150, 860}) * v, aus_twips({900, 900}) * v).toAlignedRect();
    const QImage vorher = flaechenbild();
    // Hiding and showing makes the window repaint after being exposed again. The emblem and the
    // dice drawn before must come back unchanged.
    fenster.hide();
    fenster.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenster));
    const QImage nachher = flaechenbild();
    QCOMPARE(als_rgb(nachher.copy(emblembereich)), als_rgb(vorher.copy(emblembereich)));
    QCOMPARE(als_rgb(nachher.copy(wuerfelband(v))), als_rgb(vorher.copy(wuerfelband(v))));
}

void TestHauptfenster::feld_behaelt_farbe_im_fokus_data() {
    QTest::addColumn<int>("nummer");
    QTest::addColumn<QString>("weg");     // how the field comes to the focus
    // An invalid QColor() means the field is left uncoloured before it takes the focus.
    QTest::addColumn<QColor>("gefaerbt"); // the colour the game gives it first, if valid
    QTest::addColumn<QColor>("farbe");
    QTest::newRow("frei, Tabulator") << 40 << "tab" << QColor() << neutral;
    QTest::newRow("Mausklick wählt") << 40 << "maus" << QColor() << rot;
    QTest::newRow("Leertaste wählt") << 40 << "leertaste" << QColor() << rot;
    QTest::newRow("frei, Pfeiltaste vom Nachbarn") << 41 << "pfeil" << QColor() << neutral;
    QTest::newRow("Spielerfeld, Tabulator") << 40 << "tab" << rot << rot;
    QTest::newRow("Würfelfeld, Pfeiltaste") << 41 << "pfeil" << gruen << gruen;
    QTest::newRow("blinkend, Tabulator") << 40 << "tab" << gelb << gelb;
}

void TestHauptfenster::feld_behaelt_farbe_im_fokus() {
    QFETCH(int, nummer);
    QFETCH(QString, weg);
    QFETCH(QColor, gefaerbt);
    QFETCH(QColor, farbe);
    tisch_->oeffnen();
    if (gefaerbt.isValid())
        tisch_->fenster->feld_faerben(nummer, rgb(static_cast<std::uint8_t>(gefaerbt.red()),
                                                  static_cast<std::uint8_t>(gefaerbt.green()),
                                                  static_cast<std::uint8_t>(gefaerbt.blue())));

    // A mouse click both focuses the field and chooses it, so the expected colour is red.
    if (weg == "maus") {
        QTest::mouseClick(&tisch_->feld(nummer), Qt::LeftButton);
    } else if (weg == "pfeil") {
        // The left neighbour takes the focus first; the Right key must move the focus on to the
        // field under test without choosing it.
        tisch_->feld(nummer - 1).setFocus(Qt::TabFocusReason);
        QTest::keyClick(&tisch_->feld(nummer - 1), Qt::Key_Right);
    } else {
        tisch_->feld(nummer).setFocus(Qt::TabFocusReason);
        if (weg == "leertaste")
            QTest::keyClick(&tisch_->feld(nummer), Qt::Key_Space);
    }
    // QTRY_VERIFY waits, since focus changes can arrive through the event queue.
    QTRY_VERIFY(tisch_->feld(nummer).hasFocus());
    const QImage mit_fokus = tisch_->feld(nummer).grab().toImage();
    // The button takes the focus, so the second grab shows the same field without it.
    kind<QPushButton>(*tisch_->fenster, QStringLiteral("cmd_wuerfeln")).setFocus();
    QVERIFY(!tisch_->feld(nummer).hasFocus());
    const QImage ohne_fokus = tisch_->feld(nummer).grab().toImage();

    // Inside the outline the field keeps its exact colour, focused or not; the outline
    // alone tells the focus.
    for (const QImage& bild : {mit_fokus, ohne_fokus})
        for (const QPointF innen : {QPointF(6, 6), QPointF(26, 6), QPointF(6, 26), QPointF(26, 26)})
            QCOMPARE(farbtext(pixel(bild, innen)), farbtext(farbe));
    // The images must differ, or the focus would not show at all.
    QVERIFY2(als_rgb(mit_fokus) != als_rgb(ohne_fokus), "Fokus nicht sichtbar");
}

void TestHauptfenster::faktor_data() {
    QTest::addColumn<int>("eintrag");
    QTest::addColumn<float>("faktor");
    QTest::addColumn<int>("p");
    QTest::addColumn<int>("q1");
    QTest::addColumn<int>("q2");
    QTest::addColumn<QString>("ergebnis");
    // Products against sums: 40 × 1.0 = 40 against 36 + 44 = 80 is a loss, 10 × 1.9 = 19 against 6
    // + 13 = 19 a draw, 40 × 2.0 = 80 against 80 a draw, and 41 × 2.0 = 82 against 79 a win.
    QTest::newRow("1.0: 40 gegen 80") << 1 << 1.0f << 40 << 36 << 44 << "Verloren!";
    QTest::newRow("1.2: 48 gegen 80") << 3 << 1.2f << 40 << 36 << 44 << "Verloren!";
    QTest::newRow("1.9: 19 gegen 19") << 10 << 1.9f << 10 << 6 << 13 << "Remis!";
    QTest::newRow("2.0: 80 gegen 80") << 11 << 2.0f << 40 << 36 << 44 << "Remis!";
    QTest::newRow("2.0: 82 gegen 79") << 11 << 2.0f << 41 << 37 << 42 << "Gewonnen!";
}

void TestHauptfenster::faktor() {
    QFETCH(int, eintrag);
    QFETCH(float, faktor);
    QFETCH(int, p);
    QFETCH(int, q1);
    QFETCH(int, q2);
    QFETCH(QString, ergebnis);
    frm_Dorvak& fenster = tisch_->oeffnen();
    // Choosing entry 2 first makes the tested choice a switch from another entry, even for entry
    // 10, which is checked at start.
    kind<QAction>(fenster, QStringLiteral("mnu_F2")).trigger();
    kind<QAction>(fenster, QStringLiteral("mnu_F%1").arg(eintrag)).trigger();

    QStringList angehakt;
    for (QAction* a : kind<QMenu>(fenster, QStringLiteral("mnu_Optionen")).actions())
        if (a->isChecked())
            angehakt << a->objectName();
    // Exactly one entry may be checked afterwards: the one chosen last.
    QCOMPARE(angehakt, QStringList{QStringLiteral("mnu_F%1").arg(eintrag)});
    QCOMPARE(fenster.zustand().faktor, faktor);

    spielen(p, q1, q2);
    QCOMPARE(text("lbl_gew"), ergebnis);
}

void TestHauptfenster::warten_data() {
    QTest::addColumn<qint64>("nanosekunden");
    QTest::addColumn<qint64>("mindestens_ms");
    QTest::newRow("nichts warten") << qint64{0} << qint64{0};
    QTest::newRow("eine Nanosekunde wird eine Millisekunde") << qint64{1} << qint64{1};
    // A wait of 70,000,001 ns must last at least 71 ms, so any fraction of a millisecond counts as
    // a whole one.
    QTest::newRow("eine Blinkdauer") << qint64{70'000'001} << qint64{71};
    QTest::newRow("lange") << qint64{300'000'000} << qint64{300};
}

// The zero-delay timer can only run if the wait handles pending events, so gelaufen proves that it
// does.
void TestHauptfenster::warten() {
    QFETCH(qint64, nanosekunden);
    QFETCH(qint64, mindestens_ms);
    frm_Dorvak& fenster = tisch_->oeffnen();
    bool gelaufen = false;
    QTimer::singleShot(0, this, [&] { gelaufen = true; });

    QElapsedTimer uhr;
    uhr.start();
    fenster.ereignisse_abarbeiten(std::chrono::nanoseconds{nanosekunden});
    const qint64 verstrichen = uhr.elapsed();

    QVERIFY(gelaufen);
    QVERIFY2(verstrichen >= mindestens_ms, qPrintable(QString::number(verstrichen)));
    // Only against a wait that never returns; that waiting sleeps instead of polling is
    // measured by bench/blinken.cpp.
    QVERIFY2(verstrichen < mindestens_ms + 30000, qPrintable(QString::number(verstrichen)));
}

void TestHauptfenster::modales_fenster_haelt_das_blinken_an() {
    // The real clock lets the flash take real time, so the dialog timer at 100 ms fires while the
    // roll is still running.
    frm_Dorvak& fenster = tisch_->oeffnen(echte_uhr_);
    // Snapshot of every field's current colour, in field order.
    const auto farben = [this] {
        std::array<QColor, anzahl_felder> f;
        for (int i = 0; i < anzahl_felder; ++i)
            f[static_cast<std::size_t>(i)] = tisch_->feld(i).farbe();
        return f;
    };
    std::array<QColor, anzahl_felder> beim_oeffnen;
    std::array<QColor, anzahl_felder> beim_schliessen;
    bool war_offen = false;
    // A menu command mid-roll opens its window from inside the flash's wait.
    QTimer::singleShot(100, &fenster, [&] {
        // The dialog's timers use the dialog as their context, so they cannot fire after it is
        // gone.
        QDialog fenster_im_wurf(&fenster);
        QTimer::singleShot(20, &fenster_im_wurf, [&] { beim_oeffnen = farben(); });
        QTimer::singleShot(400, &fenster_im_wurf, [&] {
            beim_schliessen = farben();
            fenster_im_wurf.accept();
        });
        war_offen = true;
        fenster_im_wurf.exec();
    });

    spielen(0, 5, 9);

    QVERIFY(war_offen);
    // Equal colours 20 ms and 400 ms after opening mean the flash stood still while the modal
    // dialog was open.
    QVERIFY(beim_oeffnen == beim_schliessen);
    QCOMPARE(text("lbl_gew"), QStringLiteral("Remis!"));
    // After the dialog closes, the roll still runs to its end and counts one draw.
    QCOMPARE(fenster.zaehler().remis_partien, Zaehler{1});
}

void TestHauptfenster::beenden_speichert_data() {
    QTest::addColumn<QString>("weg");
    QTest::addColumn<bool>("datei_loeschen");
    QTest::newRow("Schließfeld") << "schliessen" << false;
    QTest::newRow("Menü, Datei inzwischen gelöscht") << "menue" << true;
    QTest::newRow("Tasten Alt+S, B") << "tasten" << false;
}

void TestHauptfenster::beenden_speichert() {
    QFETCH(QString, weg);
    QFETCH(bool, datei_loeschen);
    frm_Dorvak& fenster = tisch_->oeffnen();
    spielen(10, 40, 45);
    QCOMPARE(fenster.zaehler().gewonnene_partien, Zaehler{1});
    // With the file deleted, the saved counts can only come from the save made on ending.
    if (datei_loeschen)
        QVERIFY(std::filesystem::remove(tisch_->pfad()));

    if (weg == "schliessen") {
        fenster.close();
    } else if (weg == "menue") {
        kind<QAction>(fenster, QStringLiteral("mnu_exit")).trigger();
    } else {
        // Access keys need the active window; a window the roll opened may have had that.
        fenster.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&fenster));
        QTest::keyClick(&fenster, Qt::Key_S, Qt::AltModifier);
        // Alt+S opens the "&Spiel" menu as a popup; B then triggers its "&beenden" entry.
        QTRY_VERIFY(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_B);
    }

    // Polled, since ending through the menu popup may finish only after later events.
    QTRY_VERIFY(!fenster.isVisible());
    // The one game, won, also where the file had gone and the end wrote it anew.
    QCOMPARE(dateiinhalt(tisch_->pfad()), QByteArray("1\r\n0\r\n0\r\n1\r\n"));
}

// Two nested modal dialogs are open when the main window closes. The newer one must finish before
// the older one, and the empty counters are still written.
void TestHauptfenster::beenden_schliesst_offene_fenster_neueste_zuerst() {
    frm_Dorvak& fenster = tisch_->oeffnen();
    QStringList geschlossen;
    QDialog aelter(&fenster);
    QDialog neuer(&aelter);
    connect(&aelter, &QDialog::finished, this, [&] { geschlossen << "älter"; });
    connect(&neuer, &QDialog::finished, this, [&] { geschlossen << "neuer"; });
    // The older dialog's event loop opens the newer one, and the newer one's event loop closes the
    // main window; each exec call blocks until its dialog finishes.
    QTimer::singleShot(0, &aelter, [&] {
        QTimer::singleShot(0, &neuer, [&] { fenster.close(); });
        neuer.exec();
    });
    aelter.exec();

    QCOMPARE(geschlossen, QStringList({"neuer", "älter"}));
    QVERIFY(!fenster.isVisible());
    QCOMPARE(dateiinhalt(tisch_->pfad()), QByteArray("0\r\n0\r\n0\r\n0\r\n"));
}

void TestHauptfenster::beenden_mitten_im_wurf_zaehlt_nicht() {
    // The file holds counts from earlier games before the window opens.
    const QByteArray gespeichert = "3\r\n4\r\n5\r\n12\r\n";
    QVERIFY(datei_anlegen(QString::fromStdString(tisch_->pfad().string()), gespeichert));
    frm_Dorvak& fenster = tisch_->oeffnen(echte_uhr_);
    QString phase;
    // At 150 ms the roll is still in its player phase, shown by the "Spieler" label captured here,
    // when the window is closed.
    QTimer::singleShot(150, &fenster, [&] {
        phase = text("lbl_gew");
        fenster.close();
    });

    spielen(10, 40, 45); // 36 fields would flash for 2.5 s
    // Run to its end, the roll colours 36 fields; stopped by the closing window, fewer.
    int gefaerbt = 0;
    for (int i = 0; i < anzahl_felder; ++i)
        gefaerbt += tisch_->feld(i).farbe() != neutral;
    // Fewer than 36 coloured fields proves the close stopped the roll early.
    QVERIFY2(gefaerbt < 36, qPrintable(QString::number(gefaerbt)));

    QCOMPARE(phase, QStringLiteral("Spieler"));
    QCOMPARE(text("lbl_gew"), QStringLiteral("Spieler"));
    // The interrupted game is neither counted nor saved: counters and file keep the earlier
    // values.
    QCOMPARE(fenster.zaehler(), (Spielstatistik{3, 4, 5, 12}));
    QCOMPARE(dateiinhalt(tisch_->pfad()), gespeichert);
}

// Another program holds the file's lock as a game ends: the statistics window opens at once
// with the game counted and no message, and the window's timer puts the game into the file
// once the lock is free, long before the end.
void TestHauptfenster::gesperrte_datei_spaeter_gespeichert() {
    const QString pfad = QString::fromStdString(tisch_->pfad().string());
    QVERIFY(datei_anlegen(pfad, "3\r\n4\r\n5\r\n12\r\n"));
    frm_Dorvak& fenster = tisch_->oeffnen();
    FremdeSperre andere(pfad);
    // The lock must really be held, or the test would prove nothing.
    QVERIFY(andere.halten());

    spielen(10, 40, 45); // won; a message box in its way would go unanswered and fail it
    // The game is counted in memory at once, while the file still holds the old counts.
    QCOMPARE(fenster.zaehler(), (Spielstatistik{4, 4, 5, 13}));
    QCOMPARE(dateiinhalt(tisch_->pfad()), QByteArray("3\r\n4\r\n5\r\n12\r\n"));

    andere.freigeben();
    // Up to 10 seconds for the window's timer to write the file once the lock is released.
    QTRY_COMPARE_WITH_TIMEOUT(dateiinhalt(tisch_->pfad()), QByteArray("4\r\n4\r\n5\r\n13\r\n"),
                              10000);
    // The window is still open, so the write came from the timer and not from ending.
    QVERIFY(fenster.isVisible());
}

// The file is edited while the game runs so that it no longer reads without loss: the next
// game's save keeps the edited original aside, and the message before its statistics window
// names the kept copy, once; the game after it tells nothing more.
void TestHauptfenster::waehrend_des_laufs_aufbewahrt_einmal_gemeldet() {
    const QString pfad = QString::fromStdString(tisch_->pfad().string());
    QVERIFY(datei_anlegen(pfad, "3\r\n4\r\n5\r\n12\r\n"));
    tisch_->oeffnen();
    // "4,5" on the second line is the edit that does not read back without loss.
    const QByteArray bearbeitet = "3\r\n4,5\r\n5\r\n12\r\n";
    // Rewritten after opening, so the change happens while the game runs.
    QVERIFY(datei_anlegen(pfad, bearbeitet));

    QStringList meldungen;
    Modalantwort antwort = meldungen_sammeln(meldungen);
    spielen(10, 40, 45);
    QCOMPARE(meldungen.size(), 1);
    QVERIFY2(
        meldungen[0].startsWith(QStringLiteral("Die Statistikdatei „Dorvak_.dat“ im Ordner „") +
                                tisch_->ordner.path() +
                                QStringLiteral("“ war nicht so geschrieben, wie Dorvak sie "
                                               "schreibt. Das Original bleibt als "
                                               "„Dorvak_.dat.alt“ erhalten")),
        qPrintable(meldungen[0]));
    // The kept copy holds the edited bytes unchanged.
    QCOMPARE(dateiinhalt(tisch_->pfad().string() + ".alt"), bearbeitet);

    spielen(10, 40, 45);
    // The second game adds no message.
    QCOMPARE(meldungen.size(), 1);

    // An edit the end's save keeps aside is told before the program ends.
    const QByteArray am_ende = "3\r\nabc\r\n0\r\n4\r\n";
    // Another edit that the end's save must keep aside. Since the .alt copy already exists, it
    // goes to .alt-2.
    QVERIFY(datei_anlegen(pfad, am_ende));
    tisch_->fenster->close();
    QCOMPARE(meldungen.size(), 2);
    QVERIFY2(meldungen[1].contains(QStringLiteral("„Dorvak_.dat.alt-2“")),
             qPrintable(meldungen[1]));
    QCOMPARE(dateiinhalt(tisch_->pfad().string() + ".alt-2"), am_ende);
    // No other modal window needed answering during all of this.
    QVERIFY2(antwort.bericht().isEmpty(), qPrintable(antwort.bericht()));
}

void TestHauptfenster::dateifehler_werden_gemeldet() {
    // A directory in the file's place can be neither read nor replaced.
    const Angelegt angelegt = eintrag_anlegen(tisch_->pfad(), Eintrag::verzeichnis());
    // The failure message explains why the directory could not be made.
    QVERIFY2(angelegt, angelegt.fehler.c_str());
    const QString ort = "„Dorvak_.dat“ im Ordner „" + tisch_->ordner.path() + "“";
    // The read error is shown while opening, with the main window already visible; the counters
    // start empty.
    const Meldung lesen = meldung_bei([&] { tisch_->oeffnen(); });
    QVERIFY2(lesen.text.startsWith("Die Statistikdatei " + ort + " konnte nicht gelesen werden: "),
             qPrintable(lesen.text));
    QVERIFY(lesen.fenster_sichtbar);
    QVERIFY(tisch_->fenster->zaehler() == Spielstatistik{});

    // A game whose save fails for the reason the start told is not told again.
    QStringList meldungen;
    {
        // The answerer lives only inside this block, so the closing box below is handled by
        // meldung_bei alone.
        Modalantwort antwort = meldungen_sammeln(meldungen);
        spielen(10, 40, 45);
    }
    QCOMPARE(meldungen, QStringList{});

    // The end tells only what is not in the file: here the game counted meanwhile.
    const Meldung speichern = meldung_bei([&] { tisch_->fenster->close(); });
    QVERIFY2(speichern.text.startsWith("Die Statistik konnte nicht in der Datei " + ort +
                                       " gespeichert werden: "),
             qPrintable(speichern.text));
    QVERIFY(speichern.fenster_sichtbar);
    QVERIFY(!tisch_->fenster->isVisible());
}

// Creates the application and runs every private slot; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestHauptfenster)
#include "test_hauptfenster.moc"
