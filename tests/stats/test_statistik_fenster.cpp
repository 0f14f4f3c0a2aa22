// The statistics window as the player sees it: counts, rate, chart pixels, clearing with
// its file, and how the window is placed, hidden and unloaded.
#include "tests/stuetze/fremde_sperre.h"
#include "tests/stuetze/modal.h"
#include "tests/stuetze/testdateien.h"

#include "stats/datei/statistikdatei.h"
#include "stats/datei/statistikformat.h"
#include "stats/fenster/frm_statistik.h"
#include "stats/fenster/nachspeicherung.h"
#include "stats/fenster/statistikanzeige.h"
#include "tests/stuetze/dateischreiber.h"

#include "core/zahltexte.h"
#include "fensterbasis/twips.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace {

const QColor bildfarbe(128, 255, 255);
const QColor rot(255, 0, 0);
const QColor blau(0, 0, 255);
const QColor schwarz(0, 0, 0);

constexpr Zaehler zmax = std::numeric_limits<Zaehler>::max();

// Looks a count label up by its object name "lbl_Anzahl_<i>". When it is absent, the returned
// marker names the label, so a QCOMPARE fails with a readable message instead of dereferencing
// null.
QString anzahltext(const frm_Statistik& f, int i) {
    const auto* label = f.findChild<QLabel*>(QStringLiteral("lbl_Anzahl_%1").arg(i));
    return label ? label->text() : QStringLiteral("<kein lbl_Anzahl_%1>").arg(i);
}

// Returns null when the window has no push button of that object name.
QPushButton* knopf(const QWidget& f, const char* name) {
    return f.findChild<QPushButton*>(QString::fromLatin1(name));
}

// Finds the picture box by object name only. Any QWidget type matches.
QWidget* bild(const QWidget& f) {
    return f.findChild<QWidget*>(QStringLiteral("Bild"));
}

// Chart coordinates as the window promises them: x −0.8 … 3.5 across the picture box's
// drawing area, y 1.1 at its top edge down to −0.1 at its bottom edge; in device pixels of
// a grab of the whole box.
struct Diagrammraster {
    // The picture box's contents rectangle in logical pixels, relative to the box itself, which is
    // also where a grab of the box starts.
    QRectF flaeche;
    // The grab's device pixel ratio. It turns logical coordinates into the grab's pixel indices.
    double verhaeltnis;
    // Example: with left 0, width 200 and ratio 1, x = 0.55 gives (0.55 + 0.8) / 4.3 × 200 ≈ 62.8,
    // floored to column 62. x = −0.8 lands on the left edge and 3.5 on the right edge.
    int spalte(double x) const {
        return qFloor((flaeche.left() + (x + 0.8) / 4.3 * flaeche.width()) * verhaeltnis);
    }
    // Left unrounded so callers compare within a tolerance. Example: top 0, height 120, ratio 1: y
    // = 0 gives 1.1 / 1.2 × 120 = 110, and y = 1.1 gives 0.
    double zeile(double y) const {
        return (flaeche.top() + (1.1 - y) / 1.2 * flaeche.height()) * verhaeltnis;
    }
};

// First and last row of column x holding colour `farbe`; -1 when there is none.
std::pair<int, int> ausdehnung(const QImage& bild, int x, const QColor& farbe) {
    // Scans the whole column. `oben` is set only at the first match and `unten` at every match, so
    // pixels of other colours between them do not split the range.
    int oben = -1, unten = -1;
    for (int y = 0; y < bild.height(); ++y)
        if (bild.pixelColor(x, y) == farbe) {
            if (oben < 0)
                oben = y;
            unten = y;
        }
    return {oben, unten};
}

// Shows the display's window and runs `aktion` on it once it is the active modal window;
// returns what went wrong, empty when the action ran.
QString modal_zeigen(Statistikanzeige& anzeige, const std::function<void(frm_Statistik&)>& aktion) {
    return modal_bedienen([&] { anzeige.zeigen(); }, fuer<frm_Statistik>(aktion));
}

} // namespace

// Each slot gets a fresh temporary folder from init(), builds its statistics file owner and retry
// object in the optionals below, and cleanup() drops them again.
class TestStatistikFenster : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void aufbau();
    void texte_data();
    void texte();
    void vorlesen_data();
    void vorlesen();
    void balken_data();
    void balken();
    void farben_data();
    void farben();
    void lange_zahlen_data();
    void lange_zahlen();
    void loeschen_schreibt_nullen();
    void loeschen_meldet_speicherfehler();
    void loeschen_wartet_auf_die_sperre_data();
    void loeschen_wartet_auf_die_sperre();
    void nachspeichern_data();
    void nachspeichern();
    void ok_behaelt_schliessfeld_entlaedt();
    void platzierung_data();
    void platzierung();
    void verlassen_data();
    void verlassen();

  private:
    std::optional<QTemporaryDir> ordner_; // a fresh one for each test
    // The statistics file's path inside this test's temporary folder. It is only valid after
    // init() has created the folder.
    std::filesystem::path datei() const {
        return std::filesystem::path(ordner_->path().toStdString()) / "Dorvak_.dat";
    }
    // The statistics file's owner with these counters, read from its file.
    Statistikdatei& zaehlerstand(const Spielstatistik& zaehler) {
        // The counters are written to disk first and then read back by a new owner. The window
        // therefore sees exactly what the file holds, including totals that disagree with the
        // counts.
        if (!statistik_schreiben(datei(), zaehler))
            qFatal("die Statistikdatei lässt sich nicht schreiben");
        // emplace destroys any owner left from an earlier call before building the new one.
        statistik_.emplace(datei());
        // A true result from laden() is taken as a failed read.
        if (statistik_->laden())
            qFatal("die Statistikdatei lässt sich nicht lesen");
        return *statistik_;
    }
    // The one retry of the saves of `statistik`, which the windows share.
    Nachspeicherung& nachspeicherung(Statistikdatei& statistik) {
        // The reference stays usable until cleanup() or the next call, which rebuilds the object.
        return nachspeicherung_.emplace(statistik);
    }

    // cleanup() resets nachspeicherung_ before statistik_, the owner it was built from.
    std::optional<Statistikdatei> statistik_;
    std::optional<Nachspeicherung> nachspeicherung_;
};

void TestStatistikFenster::init() {
    // A new folder for every test. Replacing the previous QTemporaryDir removes it and its files.
    ordner_.emplace();
    QVERIFY(ordner_->isValid());
    // Every warning fails, but the offscreen platform's note on a message box's fixed size.
    QTest::failOnWarning(
        QRegularExpression(QStringLiteral("^(?!This plugin does not support propagateSizeHints)")));
}

void TestStatistikFenster::cleanup() {
    nachspeicherung_.reset();
    statistik_.reset();
    // texte and vorlesen change the default locale. It is restored here so later tests format
    // numbers with the system's separator.
    QLocale::setDefault(QLocale::system());
}

void TestStatistikFenster::aufbau() {
    // No parent: the window is a top-level one of its own.
    frm_Statistik f(nachspeicherung(zaehlerstand({})), nullptr);
    QCOMPARE(f.windowTitle(), QStringLiteral("Statistik"));
    QVERIFY(!f.windowIcon().pixmap(32).isNull());
    QCOMPARE(f.size(), QSize(430, 257)); // 6450 × 3855 twips
    const QStringList beschriftungen{"gewonnen", "verloren", "remis", "Spiele", "Prozent:"};
    for (int i = 0; i < beschriftungen.size(); ++i) {
        const auto* label = f.findChild<QLabel*>(QStringLiteral("lbl_Spiele_%1").arg(i));
        QVERIFY(label);
        QCOMPARE(label->text(), beschriftungen[i]);
        // A label at least as wide as its size hint shows its caption uncut.
        QVERIFY2(label->width() >= label->sizeHint().width(), "Beschriftung abgeschnitten");
    }
}

void TestStatistikFenster::texte_data() {
    QTest::addColumn<Spielstatistik>("zaehler");
    QTest::addColumn<QLocale>("sprache");
    QTest::addColumn<QStringList>("erwartet"); // lbl_Anzahl(0..4)
    QTest::addColumn<Zaehler>("gesamt");

    const QLocale c = QLocale::c();
    // With no games, each count has a leading space where a sign would go, and the rate shows
    // ".00" with no digit before the separator.
    QTest::newRow("keine Spiele") << Spielstatistik{} << c
                                  << QStringList{" 0", " 0", " 0", " 0", ".00"} << Zaehler{0};
    QTest::newRow("7 5 2") << Spielstatistik{7, 5, 2, 14} << c
                           << QStringList{" 7", " 5", " 2", " 14", "57.14"} << Zaehler{14};
    QTest::newRow("nur gewonnen") << Spielstatistik{1, 0, 0, 1} << c
                                  << QStringList{" 1", " 0", " 0", " 1", "100.00"} << Zaehler{1};
    QTest::newRow("deutsches Komma")
        << Spielstatistik{7, 5, 2, 14} << QLocale(QLocale::German, QLocale::Germany)
        << QStringList{" 7", " 5", " 2", " 14", "57,14"} << Zaehler{14};
    // The file's total of 99 is ignored. The window recomputes 3 + 1 + 0 = 4 and shows a rate of 3
    // / 4 = 75.00.
    QTest::newRow("falsche Summe aus der Datei")
        << Spielstatistik{3, 1, 0, 99} << c << QStringList{" 3", " 1", " 0", " 4", "75.00"}
        << Zaehler{4};
    // A negative count takes the sign's place, so "-1" has no leading space. The recomputed total
    // of −1 is not positive, so the rate stays ".00" rather than −1 / −1.
    QTest::newRow("negative Summe aus der Datei")
        << Spielstatistik{-1, 0, 0, 5} << c << QStringList{"-1", " 0", " 0", "-1", ".00"}
        << Zaehler{-1};
    // zmax + 1 + 0 does not overflow. The total is held at zmax, and the rate zmax / zmax becomes
    // 100.00.
    QTest::newRow("Summe am Anschlag") << Spielstatistik{zmax, 1, 0, 0} << c
                                       << QStringList{" " + QString::number(zmax), " 1", " 0",
                                                      " " + QString::number(zmax), "100.00"}
                                       << zmax;
}

void TestStatistikFenster::texte() {
    QFETCH(Spielstatistik, zaehler);
    QFETCH(QLocale, sprache);
    QFETCH(QStringList, erwartet);
    QFETCH(Zaehler, gesamt);
    QLocale::setDefault(sprache);

    Statistikdatei& statistik = zaehlerstand(zaehler);
    frm_Statistik f(nachspeicherung(statistik), nullptr);
    // Before the first paint the count labels are still empty.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(anzahltext(f, i), QString());
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // The first paint recomputes the total and fills the labels.
    QTRY_COMPARE(anzahltext(f, 4), erwartet[4]);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(anzahltext(f, i), erwartet[i]);
    // The recomputed total is also stored in the owner's counters, not only shown.
    QCOMPARE(statistik.zaehler().gesamte_partien, gesamt);
}

void TestStatistikFenster::vorlesen_data() {
    QTest::addColumn<Spielstatistik>("zaehler");
    QTest::addColumn<QLocale>("sprache");
    QTest::addColumn<QStringList>("erwartet"); // lbl_Anzahl(0..4), then Bild

    QTest::newRow("keine Spiele") << Spielstatistik{} << QLocale::c()
                                  << QStringList{"gewonnen: 0",
                                                 "verloren: 0",
                                                 "remis: 0",
                                                 "Spiele: 0",
                                                 "Prozent: 0.00",
                                                 "Balkendiagramm: 0 gewonnen, 0 verloren, 0 remis"};
    QTest::newRow("7 5 2, deutsches Komma")
        << Spielstatistik{7, 5, 2, 14} << QLocale(QLocale::German, QLocale::Germany)
        << QStringList{"gewonnen: 7",    "verloren: 5",
                       "remis: 2",       "Spiele: 14",
                       "Prozent: 57,14", "Balkendiagramm: 7 gewonnen, 5 verloren, 2 remis"};
    // 1 / 200 is 0.5 %. Read aloud it gets a leading "0", unlike the shown ".50".
    QTest::newRow("unter einem Prozent, deutsches Komma")
        << Spielstatistik{1, 199, 0, 200} << QLocale(QLocale::German, QLocale::Germany)
        << QStringList{"gewonnen: 1",   "verloren: 199",
                       "remis: 0",      "Spiele: 200",
                       "Prozent: 0,50", "Balkendiagramm: 1 gewonnen, 199 verloren, 0 remis"};
    // −1 / 199 ≈ −0.5025 %, read as "-0.50".
    QTest::newRow("negativ aus der Datei")
        << Spielstatistik{-1, 200, 0, 199} << QLocale::c()
        << QStringList{"gewonnen: -1",   "verloren: 200",
                       "remis: 0",       "Spiele: 199",
                       "Prozent: -0.50", "Balkendiagramm: -1 gewonnen, 200 verloren, 0 remis"};
    QTest::newRow("falsche Summe aus der Datei")
        << Spielstatistik{3, 1, 0, 99} << QLocale::c()
        << QStringList{"gewonnen: 3",    "verloren: 1",
                       "remis: 0",       "Spiele: 4",
                       "Prozent: 75.00", "Balkendiagramm: 3 gewonnen, 1 verloren, 0 remis"};
}

// Screen readers read each count with its row's name and the rate with a digit before the
// separator, where the window shows ".00"; the chart as its counts. Read here through Qt's
// accessibility interfaces as an assistive tool would; "Löschen" renews both. The captions,
// which the counts' names repeat, and the line read as invisible, so a review of the window
// skips them.
void TestStatistikFenster::vorlesen() {
    QFETCH(Spielstatistik, zaehler);
    QFETCH(QLocale, sprache);
    QFETCH(QStringList, erwartet);
    QLocale::setDefault(sprache);
    frm_Statistik f(nachspeicherung(zaehlerstand(zaehler)), nullptr);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // Collects the accessible names of the five count labels and the picture box, in that order. A
    // missing widget yields a marker string, so the comparison shows which one failed.
    const auto vorgelesen = [&f] {
        QStringList namen;
        for (int i = 0; i < 5; ++i)
            namen << QStringLiteral("lbl_Anzahl_%1").arg(i);
        namen << QStringLiteral("Bild");
        QStringList texte;
        for (const QString& name : namen) {
            QAccessibleInterface* a =
                QAccessible::queryAccessibleInterface(f.findChild<QWidget*>(name));
            texte << (a ? a->text(QAccessible::Name) : QStringLiteral("<%1 fehlt>").arg(name));
        }
        return texte;
    };
    // The names are set when the window first paints, so the comparison is retried until then.
    QTRY_COMPARE(vorgelesen(), erwartet);
    for (const char* name : {"lbl_Spiele_0", "lbl_Spiele_1", "lbl_Spiele_2", "lbl_Spiele_3",
                             "lbl_Spiele_4", "Line1"}) {
        QAccessibleInterface* a =
            QAccessible::queryAccessibleInterface(f.findChild<QWidget*>(QLatin1String(name)));
        // Each caption and the line must report the invisible state.
        QVERIFY2(a && a->state().invisible, name);
    }

    // After clearing, the rate is read with the current locale's decimal point: "0.00" in the C
    // locale, "0,00" in German.
    QTest::mouseClick(knopf(f, "cmd_loeschen"), Qt::LeftButton);
    QCOMPARE(vorgelesen(), QStringList({"gewonnen: 0", "verloren: 0", "remis: 0", "Spiele: 0",
                                        "Prozent: 0" + sprache.decimalPoint() + "00",
                                        "Balkendiagramm: 0 gewonnen, 0 verloren, 0 remis"}));
}

void TestStatistikFenster::balken_data() {
    QTest::addColumn<Spielstatistik>("zaehler");
    QTest::addColumn<double>("gew"); // expected bar heights in chart units; 0: no bar
    QTest::addColumn<double>("verl");
    QTest::addColumn<double>("rem");

    QTest::newRow("keine Spiele") << Spielstatistik{} << 0.0 << 0.0 << 0.0;
    // Shares of the total 14: 7 / 14 = 0.5, 5 / 14 ≈ 0.357, 2 / 14 = 1 / 7.
    QTest::newRow("7 5 2") << Spielstatistik{7, 5, 2, 14} << 0.5 << 5.0 / 14 << 1.0 / 7;
    QTest::newRow("nur gewonnen") << Spielstatistik{1, 0, 0, 1} << 1.0 << 0.0 << 0.0;
    QTest::newRow("nur remis") << Spielstatistik{0, 0, 3, 3} << 0.0 << 0.0 << 1.0;
    // Counters edited in the file: shares are held to 0 … 1, a non-positive total draws nothing.
    QTest::newRow("negativer Zähler") << Spielstatistik{5, -2, 0, 3} << 1.0 << 0.0 << 0.0;
    QTest::newRow("negative Summe") << Spielstatistik{-1, 0, 0, 0} << 0.0 << 0.0 << 0.0;
    // The total is held at zmax, as in texte, so both zmax / zmax shares are 1.
    QTest::newRow("Summe am Anschlag") << Spielstatistik{zmax, zmax, 0, 0} << 1.0 << 1.0 << 0.0;
}

void TestStatistikFenster::balken() {
    QFETCH(Spielstatistik, zaehler);
    QFETCH(double, gew);
    QFETCH(double, verl);
    QFETCH(double, rem);

    frm_Statistik f(nachspeicherung(zaehlerstand(zaehler)), nullptr);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QWidget* b = bild(f);
    QVERIFY(b);
    // Only the picture box is grabbed, so grab coordinates start at the box's own origin, as
    // `raster` expects.
    const QImage grab = b->grab().toImage();
    const Diagrammraster raster{QRectF(b->contentsRect()), grab.devicePixelRatio()};
    // The grab must have the window's ratio, or pixel indices from `raster` would miss the
    // drawing.
    QCOMPARE(grab.devicePixelRatio(), f.devicePixelRatio());

    // Only rows that expect no bar and whose recomputed total is not positive take this branch.
    // For them the whole drawing area must be plain background, with no bars and no scale.
    if (gew == 0 && verl == 0 && rem == 0 && gesamt_berechnen(zaehler) <= 0) {
        // The drawing area's corners converted to device pixels of the grab.
        const QRect innen(QPointF(raster.flaeche.topLeft() * raster.verhaeltnis).toPoint(),
                          QPointF(raster.flaeche.bottomRight() * raster.verhaeltnis).toPoint());
        // The loops stop before the area's last row and column.
        for (int y = innen.top(); y < innen.bottom(); ++y)
            for (int x = innen.left(); x < innen.right(); ++x)
                QCOMPARE(grab.pixelColor(x, y), bildfarbe);
        return;
    }

    // One column through each bar, clear of the scale marks; the fill lies inside the outline.
    struct Balken {
        double x;
        QColor fuellung;
        double hoehe;
    };
    // Two device pixels plus one for rounding: 3 at ratio 1, 5 at ratio 2.
    const double toleranz = 2 * raster.verhaeltnis + 1;
    for (const Balken& balken :
         {Balken{0.55, rot, gew}, Balken{1.45, blau, verl}, Balken{2.5, schwarz, rem}}) {
        const int x = raster.spalte(balken.x);
        const auto [oben, unten] = ausdehnung(grab, x, balken.fuellung);
        // For a missing bar, red or blue must not appear anywhere in its column. Black is not
        // checked, because black is also the colour of the chart's lines.
        if (balken.hoehe == 0) {
            if (balken.fuellung != schwarz)
                QCOMPARE(oben, -1);
        } else {
            // The fill's first row must lie near the row of the bar's height in chart units.
            QVERIFY2(qAbs(oben - raster.zeile(balken.hoehe)) <= toleranz,
                     qPrintable(QStringLiteral("%1: Oberkante bei %2, erwartet %3")
                                    .arg(balken.fuellung.name())
                                    .arg(oben)
                                    .arg(raster.zeile(balken.hoehe))));
            // The fill's last row must lie near the row of chart height 0.
            QVERIFY2(qAbs(unten - raster.zeile(0)) <= toleranz,
                     qPrintable(QStringLiteral("%1: Unterkante bei %2, erwartet %3")
                                    .arg(balken.fuellung.name())
                                    .arg(unten)
                                    .arg(raster.zeile(0))));
        }
        // Drawn straight onto the widget, so even at a device pixel ratio of 2 every pixel
        // of the column has one of the chart's exact colours: nothing is scaled or blurred.
        // Lines are cosmetic: one device pixel thick at every ratio.
        int schwarz_am_stueck = 0;
        // Rows from the first whole device row inside the drawing area up to just before its last.
        for (int y = qCeil(raster.flaeche.top() * raster.verhaeltnis);
             y < qFloor(raster.flaeche.bottom() * raster.verhaeltnis); ++y) {
            const QColor farbe = grab.pixelColor(x, y);
            QVERIFY2(
                farbe == bildfarbe || farbe == schwarz || farbe == balken.fuellung,
                qPrintable(QStringLiteral("Pixel %1,%2 ist %3").arg(x).arg(y).arg(farbe.name())));
            // Counts consecutive black pixels down the column. For the red and blue columns, a run
            // longer than one pixel would be a line thicker than one device pixel. The black bar's
            // own fill is a long black run, so it is exempt.
            schwarz_am_stueck = farbe == schwarz ? schwarz_am_stueck + 1 : 0;
            if (balken.fuellung != schwarz)
                QVERIFY2(schwarz_am_stueck <= 1,
                         qPrintable(QStringLiteral("Linie bei %1,%2").arg(x).arg(y)));
        }
    }
}

void TestStatistikFenster::farben_data() {
    QTest::addColumn<QPointF>("ort"); // twips in the client area
    QTest::addColumn<QColor>("farbe");

    QTest::newRow("Fenster") << QPointF(60, 60) << QColor(0, 255, 0);
    QTest::newRow("lbl_Spiele(0)") << QPointF(1400, 560) << QColor(0, 255, 0);
    QTest::newRow("Line1") << QPointF(1200, 2160) << QColor(0, 0, 0);
    QTest::newRow("cmd_OK") << QPointF(800, 2840) << QColor(224, 224, 224);
    QTest::newRow("cmd_loeschen") << QPointF(2100, 2950) << QColor(192, 192, 0);
    QTest::newRow("Bild") << QPointF(3000, 400) << bildfarbe;
}

void TestStatistikFenster::farben() {
    QFETCH(QPointF, ort);
    QFETCH(QColor, farbe);

    frm_Statistik f(nachspeicherung(zaehlerstand({})), nullptr);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    const QImage grab = f.grab().toImage();
    // Dividing by 15 turns twips into logical pixels, and the ratio turns those into device
    // pixels. Example: (1400, 560) at ratio 1 gives (93.3, 37.3), rounded to (93, 37).
    const QPoint pixel = (ort / 15 * grab.devicePixelRatio()).toPoint();
    QCOMPARE(grab.pixelColor(pixel), farbe);
}

void TestStatistikFenster::lange_zahlen_data() {
    QTest::addColumn<Spielstatistik>("zaehler");
    QTest::addColumn<bool>("wie_gezeichnet"); // fits in every face: drawn place and size

    // Shadows the file-level constant with the same value.
    constexpr Zaehler zmax = std::numeric_limits<Zaehler>::max();
    constexpr Zaehler zmin = std::numeric_limits<Zaehler>::min();
    QTest::newRow("eine Ziffer") << Spielstatistik{7, 5, 2, 14} << true;
    QTest::newRow("fünf Ziffern") << Spielstatistik{10000, 23456, 34567, 68023} << false;
    // The three counts add up to 7037035803, the stored total.
    QTest::newRow("zehn Ziffern") << Spielstatistik{1234567890, 2345678901, 3456789012, 7037035803}
                                  << false;
    QTest::newRow("zwanzig Zeichen") << Spielstatistik{zmin, zmax, -1, 0} << false;
    // Edited counters whose total is 1: the rate has 21 digits.
    QTest::newRow("Prozent aus bearbeiteten Zählern")
        << Spielstatistik{zmax, -(zmax - 1), 0, 1} << false;
}

// Every count and the rate are shown whole, whatever their length: labels grow, the chart
// moves right and the window grows, and no control overlaps another.
void TestStatistikFenster::lange_zahlen() {
    QFETCH(Spielstatistik, zaehler);
    QFETCH(bool, wie_gezeichnet);
    frm_Statistik f(nachspeicherung(zaehlerstand(zaehler)), nullptr);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // The rate label filling up shows that the first paint has run and all labels carry their
    // texts.
    QTRY_VERIFY(!anzahltext(f, 4).isEmpty());

    // Read after the window has recomputed the total, so the expected total is the recomputed one,
    // not the file's.
    const Spielstatistik& s = statistik_->zaehler();
    const std::array<Zaehler, 4> zahlen{s.gewonnene_partien, s.verlorene_partien, s.remis_partien,
                                        s.gesamte_partien};
    for (std::size_t i = 0; i < zahlen.size(); ++i)
        QCOMPARE(anzahltext(f, int(i)), QString::fromStdString(vorzeichentext(zahlen[i])));
    // Only direct children are checked, so parts inside a control are not compared against each
    // other.
    const QList<QWidget*> elemente = f.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* element : elemente) {
        if (const auto* label = qobject_cast<const QLabel*>(element))
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
        // Every control must lie wholly inside the window.
        QVERIFY2(f.rect().contains(element->geometry()), qPrintable(element->objectName()));
        // Every pair is compared in both orders; a control is skipped against itself.
        for (const QWidget* anderes : elemente)
            QVERIFY2(element == anderes || !element->geometry().intersects(anderes->geometry()),
                     qPrintable(element->objectName() + " / " + anderes->objectName()));
    }
    // Whether a count needs more than its drawn width depends on the face the machine gives
    // (five digits fit in one sans-serif face and not in another): measured with the face in
    // use, the window keeps its drawn size exactly when every count fits.
    bool zu_breit = false;
    for (int i = 0; i < 5; ++i) {
        const QLabel* label = f.findChild<QLabel*>(QStringLiteral("lbl_Anzahl_%1").arg(i));
        // The drawn widths in twips, converted with px: 855 for the four counts, 975 for the rate.
        const int gezeichnet = qRound(px(i < 4 ? 855 : 975));
        zu_breit |= QFontMetrics(label->font()).horizontalAdvance(label->text()) > gezeichnet;
    }
    if (wie_gezeichnet)
        QVERIFY(!zu_breit);
    // When every text fits, the window keeps its drawn layout to the pixel.
    if (!zu_breit) {
        QCOMPARE(f.size(), QSize(430, 257));
        QCOMPARE(bild(f)->geometry(), px_geometrie(2880, 240, 3255, 3015));
        for (int i = 0; i < 5; ++i)
            QCOMPARE(f.findChild<QLabel*>(QStringLiteral("lbl_Anzahl_%1").arg(i))->geometry(),
                     px_geometrie(1560, i < 4 ? 240 + 480 * i : 2280, i < 4 ? 855 : 975,
                                  i < 4 ? 375 : 255));
    } else {
        // Otherwise the window must at least be wider than its drawn 430 pixels.
        QVERIFY(f.width() > 430);
    }
}

void TestStatistikFenster::loeschen_schreibt_nullen() {
    Statistikdatei& statistik = zaehlerstand({7, 5, 2, 14});
    frm_Statistik f(nachspeicherung(statistik), nullptr);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QTRY_COMPARE(anzahltext(f, 3), QStringLiteral(" 14"));

    // The click clears synchronously. The checks below run without waiting.
    QTest::mouseClick(knopf(f, "cmd_loeschen"), Qt::LeftButton);

    QCOMPARE(statistik.zaehler(), Spielstatistik{});
    // Four zero counters, each followed by CR LF.
    QCOMPARE(inhalt_von(QString::fromStdString(datei().string())),
             QByteArray("0\r\n0\r\n0\r\n0\r\n"));
    QCOMPARE(anzahltext(f, 0), QStringLiteral(" 0"));
    QCOMPARE(anzahltext(f, 3), QStringLiteral(" 0"));
    QCOMPARE(anzahltext(f, 4), QStringLiteral(".00"));
    const QImage grab = bild(f)->grab().toImage();
    // With zero games the centre of the picture box shows only background, so no bar is left from
    // before.
    const QPoint mitte = QPointF(bild(f)->rect().center() * grab.devicePixelRatio()).toPoint();
    QCOMPARE(grab.pixelColor(mitte), bildfarbe);
    // A successful save opens no message box.
    QVERIFY(!QApplication::activeModalWidget());
}

void TestStatistikFenster::loeschen_meldet_speicherfehler() {
    Statistikdatei& statistik = zaehlerstand({7, 5, 2, 14});
    // Replacing the file with a folder of the same name makes the save after "Löschen" fail.
    QVERIFY(std::filesystem::remove(datei()));
    QVERIFY(std::filesystem::create_directory(datei()));
    frm_Statistik f(nachspeicherung(statistik), nullptr);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));

    QTest::mouseClick(knopf(f, "cmd_loeschen"), Qt::LeftButton);

    // The counters are cleared in memory and on screen even though the file could not be written.
    QCOMPARE(statistik.zaehler(), Spielstatistik{});
    QCOMPARE(anzahltext(f, 3), QStringLiteral(" 0"));
    QPointer<QMessageBox> meldung;
    // The warning may open after the click returns, so its appearance is awaited. The QPointer
    // turns null once the box is deleted.
    QTRY_VERIFY((meldung = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())));
    QCOMPARE(meldung->icon(), QMessageBox::Warning);
    QVERIFY2(
        meldung->text().startsWith(QStringLiteral("Die Statistik konnte nicht in der Datei „")),
        qPrintable(meldung->text()));
    QVERIFY2(
        meldung->text().contains(QStringLiteral("Dorvak_.dat“ im Ordner „%1“ gespeichert werden: ")
                                     .arg(ordner_->path())),
        qPrintable(meldung->text()));
    // Confirming the warning closes it, and the box is then deleted.
    meldung->button(QMessageBox::Ok)->click();
    QTRY_VERIFY(!meldung); // deleted when closed
    // The statistics window stays open after the warning.
    QVERIFY(f.isVisible());
}

void TestStatistikFenster::loeschen_wartet_auf_die_sperre_data() {
    QTest::addColumn<QString>(
        "ausgang");                      // "frei": the lock is given back; "aufgeben"; "schliessen"
    QTest::addColumn<QString>("anzahl"); // the count of games shown afterwards
    QTest::addColumn<QByteArray>("datei");

    // The file's content before clearing; it remains when the zeros are never saved.
    const QByteArray alt = "7\r\n5\r\n2\r\n14\r\n";
    QTest::newRow("Sperre wird frei") << "frei"
                                      << " 0" << QByteArray("0\r\n0\r\n0\r\n0\r\n");
    QTest::newRow("aufgegeben") << "aufgeben"
                                << " 14" << alt;
    QTest::newRow("Fenster geschlossen") << "schliessen"
                                         << " 14" << alt;
}

// While another program holds the lock, "Löschen" shows no zeros and says that it waits; the
// zeros come once they are in the file, and giving up (or leaving the window) keeps the counts.
// The window grows for the explanation only while it waits.
void TestStatistikFenster::loeschen_wartet_auf_die_sperre() {
    QFETCH(QString, ausgang);
    QFETCH(QString, anzahl);
    QFETCH(QByteArray, datei);
    Statistikdatei& statistik = zaehlerstand({7, 5, 2, 14});
    const QString pfad = QString::fromStdString(this->datei().string());
    FremdeSperre andere(pfad);
    // Another program now holds the file's lock, so the save after "Löschen" has to wait.
    QVERIFY(andere.halten());
    frm_Statistik f(nachspeicherung(statistik), nullptr);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    const QSize vorher = f.size();

    QTest::mouseClick(knopf(f, "cmd_loeschen"), Qt::LeftButton);
    // While it waits, the old total is still shown.
    QCOMPARE(anzahltext(f, 3), QStringLiteral(" 14"));
    auto* warten = f.findChild<QLabel*>(QStringLiteral("lbl_warten"));
    QVERIFY(warten && warten->isVisible());
    QVERIFY2(warten->text().contains(QStringLiteral("wartet")), qPrintable(warten->text()));
    QVERIFY(knopf(f, "cmd_aufgeben")->isVisible());
    // OK is disabled while the save waits.
    QVERIFY(!knopf(f, "cmd_OK")->isEnabled());
    // Nothing has been written yet.
    QCOMPARE(inhalt_von(pfad), QByteArray("7\r\n5\r\n2\r\n14\r\n"));
    // The whole explanation shows, inside the window, and the disabled buttons draw their
    // text lighter than the enabled one does (how dark a glyph's darkest pixel gets depends on
    // the face the machine gives).
    QVERIFY2(warten->height() >= warten->heightForWidth(warten->width()),
             qPrintable(QStringLiteral("%1 < %2")
                            .arg(warten->height())
                            .arg(warten->heightForWidth(warten->width()))));
    QVERIFY(f.rect().contains(warten->geometry()));
    // The lowest lightness of any pixel in a grab of the widget. It stands for how dark its text
    // is drawn.
    const auto dunkelstes = [](QWidget* widget) {
        const QImage bild = widget->grab().toImage();
        int hell = 255;
        for (int y = 0; y < bild.height(); ++y)
            for (int x = 0; x < bild.width(); ++x)
                hell = std::min(hell, bild.pixelColor(x, y).lightness());
        return hell;
    };
    // Only "aufgeben" is enabled, so its darkest pixel must be darker than those of the two
    // disabled buttons.
    const int aktiv = dunkelstes(knopf(f, "cmd_aufgeben"));
    QCOMPARE_LT(aktiv, dunkelstes(knopf(f, "cmd_OK")));
    QCOMPARE_LT(aktiv, dunkelstes(knopf(f, "cmd_loeschen")));

    if (ausgang == u"frei") {
        andere.freigeben();
        // The retried save runs asynchronously once the lock is free, so the zeros are awaited.
        QTRY_COMPARE(anzahltext(f, 3), anzahl);
        QVERIFY(!warten->isVisible());
    } else if (ausgang == u"aufgeben") {
        QTest::mouseClick(knopf(f, "cmd_aufgeben"), Qt::LeftButton);
        QCOMPARE(anzahltext(f, 3), anzahl);
        // After giving up, the explanation says that nothing was deleted. Only then is the lock
        // freed, so a save that came too late would show in the file check below.
        QVERIFY2(warten->text().contains(QStringLiteral("Nicht gelöscht")),
                 qPrintable(warten->text()));
        andere.freigeben();
    } else {
        // Closing while the save waits. Freeing the lock afterwards must not write the zeros, and
        // the total stays 14.
        f.close();
        andere.freigeben();
        QCOMPARE(statistik.zaehler().gesamte_partien, Zaehler{14});
    }
    // In every outcome, the waiting state ends: its button is hidden, nothing is pending, the file
    // holds what the row expects, and the window is back to its earlier size.
    QVERIFY(!knopf(f, "cmd_aufgeben")->isVisible());
    QVERIFY(!statistik.ausstehend());
    QCOMPARE(inhalt_von(pfad), datei);
    QCOMPARE(f.size(), vorher);
    f.close();
    // Shown again, the window must not grow back to its waiting size.
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QCOMPARE(f.size(), vorher);
}

void TestStatistikFenster::nachspeichern_data() {
    QTest::addColumn<bool>("gesperrt");   // another program holds the lock at the game
    QTest::addColumn<QString>("ausgang"); // "frei": the lock is given back; "anhalten"
    QTest::addColumn<QByteArray>("datei");
    QTest::addColumn<bool>("menue"); // the menu's „Statistik“ refreshes after the game

    const QByteArray alt = "7\r\n5\r\n2\r\n14\r\n";
    const QByteArray neu = "8\r\n5\r\n2\r\n15\r\n";
    // Without a lock the save succeeds at once: no retry runs and no try is reported.
    QTest::newRow("Sperre frei") << false << "frei" << neu << false;
    QTest::newRow("Sperre wird frei") << true << "frei" << neu << false;
    QTest::newRow("angehalten") << true << "anhalten" << alt << false;
    QTest::newRow("aus dem Menü, Sperre wird frei") << true << "frei" << neu << true;
}

// A save the lock held up is tried again until one no longer waits, and then no more; what
// reacts to a try runs after it and sees its outcome.
void TestStatistikFenster::nachspeichern() {
    QFETCH(bool, gesperrt);
    QFETCH(QString, ausgang);
    QFETCH(QByteArray, datei);
    QFETCH(bool, menue);
    Statistikdatei& statistik = zaehlerstand({7, 5, 2, 14});
    const QString pfad = QString::fromStdString(this->datei().string());
    FremdeSperre andere(pfad);
    if (gesperrt)
        QVERIFY(andere.halten());
    Nachspeicherung& wiederholung = nachspeicherung(statistik);
    QObject kontext;
    std::vector<bool> gesehen; // whether the save still waited, at each try
    // The callback is tied to `kontext` and records, at each try, whether the save still waited.
    wiederholung.nach_jedem_versuch(&kontext, [&] { gesehen.push_back(statistik.wartet()); });

    // Counts a won game in memory. A successful save turns the file into 8, 5, 2, 15.
    statistik.partie_zaehlen(Ergebnis::gewonnen);
    // The menu's path starts the retry through auffrischen(), the game's path through anstossen().
    if (menue)
        wiederholung.auffrischen();
    else
        wiederholung.anstossen();
    // A retry runs only while the lock held up the save.
    QCOMPARE(wiederholung.laeuft(), gesperrt);

    if (ausgang == u"frei") {
        andere.freigeben();
        QTRY_VERIFY(!wiederholung.laeuft());
        // Tries are reported only when a retry ran, and the last try must be the one that no
        // longer waited.
        QCOMPARE(gesehen.empty(), !gesperrt);
        if (gesperrt)
            QVERIFY(!gesehen.back());
    } else {
        // Stopping the retry leaves the save pending and the file at its old content.
        wiederholung.anhalten();
        QVERIFY(!wiederholung.laeuft());
        QVERIFY(statistik.ausstehend());
    }
    QCOMPARE(inhalt_von(pfad), datei);
}

void TestStatistikFenster::ok_behaelt_schliessfeld_entlaedt() {
    QWidget haupt;
    haupt.resize(300, 200);
    haupt.move(400, 150);
    haupt.show();
    QVERIFY(QTest::qWaitForWindowExposed(&haupt));
    Statistikdatei& statistik = zaehlerstand({7, 5, 2, 14});
    Statistikanzeige anzeige(haupt, nachspeicherung(statistik));
    // Nothing is loaded before the first showing.
    QCOMPARE(anzeige.fenster(), nullptr);

    QPoint ort;
    QCOMPARE(modal_zeigen(anzeige,
                          [&](frm_Statistik& f) {
                              ort = f.pos();
                              QTest::mouseClick(knopf(f, "cmd_OK"), Qt::LeftButton);
                          }),
             QString());
    // Placed 180 pixels to the left of the main window at the same height: 400 − 180 = 220.
    QCOMPARE(ort, QPoint(220, 150));
    QPointer<frm_Statistik> erstes = anzeige.fenster();
    QVERIFY(erstes);
    // "OK" only hides the window. It stays loaded as a child of the main window.
    QVERIFY(!erstes->isVisible());
    QCOMPARE(erstes->parentWidget(), &haupt);

    // Shown again after "OK": the same window at the same place, even if the main window moved.
    haupt.move(500, 250);
    QCOMPARE(modal_zeigen(anzeige,
                          [&](frm_Statistik& f) {
                              QCOMPARE(&f, erstes.data());
                              ort = f.pos();
                              // The close box unloads the window. The QPointer and
                              // anzeige.fenster() both turn null.
                              f.close();
                          }),
             QString());
    QCOMPARE(ort, QPoint(220, 150));
    QVERIFY(!erstes);
    QCOMPARE(anzeige.fenster(), nullptr);

    // After the close box: loaded and placed anew.
    QCOMPARE(modal_zeigen(anzeige,
                          [&](frm_Statistik& f) {
                              ort = f.pos();
                              f.close();
                          }),
             QString());
    // Placed anew next to the moved main window: 500 − 180 = 320.
    QCOMPARE(ort, QPoint(320, 250));
}

void TestStatistikFenster::platzierung_data() {
    // Corners relative to the screen's available area `v` and the window's outer size `r`.
    using Ort = std::function<QPoint(const QRect& v, const QSize& r)>;
    QTest::addColumn<Ort>("haupt"); // the main window's outer top left corner
    QTest::addColumn<Ort>("erwartet");

    // The same rule as in ok_behaelt_schliessfeld_entlaedt: 300 − 180 = 120 from the available
    // area's left edge.
    QTest::newRow("Platz links") << Ort([](const QRect& v, QSize) {
        return v.topLeft() + QPoint(300, 100);
    }) << Ort([](const QRect& v, QSize) { return v.topLeft() + QPoint(120, 100); });
    // 100 − 180 would lie left of the area, so the window is held at the left edge.
    QTest::newRow("am linken Rand")
        << Ort([](const QRect& v, QSize) { return v.topLeft() + QPoint(100, 40); })
        << Ort([](const QRect& v, QSize) { return v.topLeft() + QPoint(0, 40); });
    // Moved up until its outer bottom edge meets the area's last row. QRect's bottom() is
    // inclusive, hence the + 1.
    QTest::newRow("am unteren Rand")
        << Ort([](const QRect& v, QSize) { return QPoint(v.left() + 300, v.bottom() - 100); })
        << Ort([](const QRect& v, QSize r) {
               return QPoint(v.left() + 120, v.bottom() + 1 - r.height());
           });
    // Moved left until its outer right edge fits inside the area, keeping the main window's height
    // offset.
    QTest::newRow("rechts hinaus")
        << Ort([](const QRect& v, QSize) { return QPoint(v.right() - 100, v.top() + 50); })
        << Ort([](const QRect& v, QSize r) {
               return QPoint(v.right() + 1 - r.width(), v.top() + 50);
           });
    // Held at the area's top left corner in both directions.
    QTest::newRow("links oben hinaus")
        << Ort([](const QRect& v, QSize) { return v.topLeft() - QPoint(100, 30); })
        << Ort([](const QRect& v, QSize) { return v.topLeft(); });
}

void TestStatistikFenster::platzierung() {
    using Ort = std::function<QPoint(const QRect&, const QSize&)>;
    QFETCH(Ort, haupt);
    QFETCH(Ort, erwartet);
    const QRect verfuegbar = QGuiApplication::primaryScreen()->availableGeometry();

    QWidget hauptfenster;
    hauptfenster.resize(200, 100);
    // The main window's corner does not depend on a size, so an empty one is passed.
    hauptfenster.move(haupt(verfuegbar, {}));
    hauptfenster.show();
    QVERIFY(QTest::qWaitForWindowExposed(&hauptfenster));
    Statistikdatei& statistik = zaehlerstand({});
    Statistikanzeige anzeige(hauptfenster, nachspeicherung(statistik));
    QRect rahmen;
    QSize innen;
    QCOMPARE(modal_zeigen(anzeige,
                          [&](frm_Statistik& f) {
                              rahmen = f.frameGeometry();
                              innen = f.size();
                              // accept() ends the modal showing, so modal_zeigen returns.
                              f.accept();
                          }),
             QString());
    // The client area keeps its drawn size wherever the window is placed.
    QCOMPARE(innen, QSize(430, 257));
    // The expectation is computed with the outer frame's size, because the frame with its
    // decorations is what must fit on screen.
    QCOMPARE(rahmen.topLeft(), erwartet(verfuegbar, rahmen.size()));
}

void TestStatistikFenster::verlassen_data() {
    QTest::addColumn<std::function<void(frm_Statistik&)>>("aktion");
    QTest::addColumn<bool>("bleibt_geladen");

    using Aktion = std::function<void(frm_Statistik&)>;
    QTest::newRow("OK") << Aktion([](frm_Statistik& f) {
        QTest::mouseClick(knopf(f, "cmd_OK"), Qt::LeftButton);
    }) << true;
    QTest::newRow("Schließfeld") << Aktion([](frm_Statistik& f) { f.close(); }) << false;
    QTest::newRow("Escape") << Aktion([](frm_Statistik& f) { QTest::keyClick(&f, Qt::Key_Escape); })
                            << false;
    // Deleted from outside while shown; the display must not keep a dangling window.
    QTest::newRow("von außen gelöscht") << Aktion([](frm_Statistik& f) { delete &f; }) << false;
    // "Löschen" fails here because of the folder below, so the warning is open when the window is
    // closed.
    QTest::newRow("Meldung offen, dann geschlossen") << Aktion([](frm_Statistik& f) {
        QTest::mouseClick(knopf(f, "cmd_loeschen"), Qt::LeftButton);
        f.close();
    }) << false;
    QTest::newRow("Meldung offen, dann gelöscht") << Aktion([](frm_Statistik& f) {
        QTest::mouseClick(knopf(f, "cmd_loeschen"), Qt::LeftButton);
        delete &f;
    }) << false;
}

void TestStatistikFenster::verlassen() {
    QFETCH(std::function<void(frm_Statistik&)>, aktion);
    QFETCH(bool, bleibt_geladen);
    Statistikdatei& statistik = zaehlerstand({1, 2, 3, 6});
    // A directory in the file's place makes "Löschen" show its message box.
    QVERIFY(std::filesystem::remove(datei()));
    QVERIFY(std::filesystem::create_directory(datei()));

    QWidget haupt;
    haupt.show();
    QVERIFY(QTest::qWaitForWindowExposed(&haupt));
    Statistikanzeige anzeige(haupt, nachspeicherung(statistik));
    QCOMPARE(modal_zeigen(anzeige, aktion), QString());
    // The display holds a window exactly in the "OK" case, and that window is hidden.
    QCOMPARE(anzeige.fenster() != nullptr, bleibt_geladen);
    if (anzeige.fenster())
        QVERIFY(!anzeige.fenster()->isVisible());
    // Any leftover warning box would remain the active modal widget.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // Apart from the window kept after "OK", no dialog stays among the main window's children.
    QCOMPARE(haupt.findChildren<QDialog*>().size(), bleibt_geladen ? 1 : 0);
}

// QTEST_MAIN creates the application object and runs every private slot, with init() before and
// cleanup() after each test.
QTEST_MAIN(TestStatistikFenster)
#include "test_statistik_fenster.moc"
