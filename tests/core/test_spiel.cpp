// Start-up, the choice of a field and the roll, played through a recording game view.
#include "tests/stuetze/aufzeichnende_ansicht.h"
#include "tests/stuetze/aufzeichnendes_buch.h"
#include "tests/stuetze/invarianten.h"
#include "tests/stuetze/skript_zufallsquelle.h"

#include "core/spiel.h"

#include <QTest>

#include <algorithm>

namespace {

// "10..39" is the fields 10 to 39 in that order, "80..73" counts down; blank separates ranges.
std::vector<int> felder_aus(const QString& text) {
    // Ranges are separated by blanks and each is split at "..". A bare number has no "..", so von
    // and bis are the same and it gives one field. Empty text gives no fields, which is how a row
    // with "" says that side holds nothing.
    std::vector<int> felder;
    for (const QString& bereich : text.split(' ', Qt::SkipEmptyParts)) {
        const QStringList ende = bereich.split("..");
        const int von = ende.first().toInt();
        const int bis = ende.last().toInt();
        // The step's sign comes from the order of the ends. The loop stops only after pushing bis,
        // so both ends are included: "80..73" gives 80, 79, …, 73, which is eight fields.
        for (int f = von;; f += von <= bis ? 1 : -1) {
            felder.push_back(f);
            if (f == bis)
                break;
        }
    }
    return felder;
}

// Colours are turned into names so that a failing QCOMPARE prints a word rather than a struct.
QString farbname(Farbe f) {
    if (f == farbe_neutral)
        return "neutral";
    if (f == farbe_rot)
        return "rot";
    if (f == farbe_gruen)
        return "gruen";
    if (f == farbe_gelb)
        return "gelb";
    // Any other colour prints its components, so a wrong shade still shows in the failure message.
    return QString("rgb(%1,%2,%3)").arg(f.rot).arg(f.gruen).arg(f.blau);
}

// Members are built in the order they are declared. The clock must come before the view that takes
// it, and the view, source and book must all come before the game that holds references to them.
struct Aufbau {
    WarteUhr uhr;
    AufzeichnendeAnsicht ansicht{uhr};
    SkriptZufallsquelle quelle;
    AufzeichnendesBuch buch;
    Spiel spiel{ansicht, quelle, uhr, buch, ","};

    // beim_laden is set before spiel_starten because start-up loads the statistics once
    // (start_zeigt_neutrales_brett checks geladen == 1). Set afterwards, it would never be read.
    explicit Aufbau(const Spielstatistik& beim_laden = {}) {
        buch.beim_laden = beim_laden;
        spiel.spiel_starten();
    }

    // Chooses field p, then rolls q1 and q2.
    void wurf(int p, int q1, int q2) {
        spiel.feld_waehlen(p);
        wuerfeln(q1, q2);
    }

    // A click on "Würfeln" that throws q1 and q2, if the game throws at all. What must hold
    // after it is checked at once; invarianten_pruefen() reports what did not.
    void wuerfeln(int q1, int q2) {
        // The counters and the window count are taken before the roll, so the checks below judge
        // only what this one click changed.
        const Spielstatistik vorher = buch.zaehler();
        const int gezeigt_vorher = ansicht.statistik_gezeigt;
        quelle.zahlen(q1, q2);
        spiel.wurf_ausfuehren();
        // A finished roll shows the statistics window once.
        const long fertig = ansicht.statistik_gezeigt - gezeigt_vorher;
        // Each check returns an empty string when it holds. Any other text is appended with the
        // roll it followed and reported later by invarianten_pruefen, so a break after an early
        // roll is not hidden by later ones.
        for (std::string verletzt :
             {besitz_verletzt(spiel.zustand()), farben_verletzt(spiel.zustand(), ansicht.felder),
              zaehler_verletzt(vorher, buch.zaehler(), fertig)})
            if (!verletzt.empty())
                verletzungen << QString::fromStdString(verletzt);
    }

    // Filled by wuerfeln only, in the order of the rolls.
    QStringList verletzungen; // what broke after which roll, in order
};

// What must hold after every roll, checked after each one: no field is both sides' and
// each shows its side's colour, the player's red and the dice' green; each finished roll
// grew one counter and another none; and the game counted one game for each statistics
// window it showed, so that the counters' sum is the games counted.
void invarianten_pruefen(const Aufbau& a) {
    // Every collected violation is joined into one message, so a single failure lists all of them.
    QVERIFY2(a.verletzungen.isEmpty(), qPrintable(a.verletzungen.join("; ")));
    const Spielzustand& z = a.spiel.zustand();
    // The sides' colours must still be the defaults after any sequence of rolls and factor
    // changes.
    QCOMPARE(farbname(z.farbe_spieler), QString("rot"));
    QCOMPARE(farbname(z.farbe_wuerfel), QString("gruen"));
    // One recorded game per statistics window: an ignored or aborted roll must add neither.
    QCOMPARE(a.buch.partien.size(), std::size_t(a.ansicht.statistik_gezeigt));
    // Checked across the whole test rather than per roll: the counters loaded at start plus one
    // game per shown window must give the counters now.
    QCOMPARE(QString::fromStdString(zaehler_verletzt(a.buch.beim_laden, a.buch.zaehler(),
                                                     a.ansicht.statistik_gezeigt)),
             QString());
}

} // namespace

class TestSpiel : public QObject {
    Q_OBJECT
  private slots:
    void start_zeigt_neutrales_brett();
    void feldwahl_data();
    void feldwahl();
    void wurf_data();
    void wurf();
    void jedes_feld_blinkt_gut_70_ms_ohne_zu_kreisen();
    void klicks_waehrend_des_wurfs_werden_ignoriert();
    void aufrufe_waehrend_des_wurfs_data();
    void aufrufe_waehrend_des_wurfs();
    void abgebrochener_wurf_zaehlt_nicht();
    void faktor_wirkt_auf_den_vergleich();
    void wuerfel_werden_mit_den_alten_augen_gezeigt();
};

// Right after construction no field is coloured, the random source was seeded exactly once, no
// field number is shown, and the factor is its default 1.9.
void TestSpiel::start_zeigt_neutrales_brett() {
    Aufbau a;
    for (Farbe f : a.ansicht.felder)
        QCOMPARE(farbname(f), QString("neutral"));
    QCOMPARE(a.quelle.saaten, 1);
    QVERIFY(a.ansicht.text(Anzeige::txt_ged_Zahl).empty());
    QCOMPARE(a.spiel.zustand().faktor, 1.9f);
    QCOMPARE(a.buch.geladen, 1);
}

// The steps are split at single blanks with no skipping of empty parts, so rows must use exactly
// one blank between steps.
void TestSpiel::feldwahl_data() {
    QTest::addColumn<QString>("schritte"); // w<i>: choose field i, r<q1>,<q2>: roll
    QTest::addColumn<int>("ged_Zahl");
    QTest::addColumn<QString>("rote_felder");
    QTest::addColumn<int>("gewuerfelt");

    // With no field chosen the click does nothing: ged_Zahl stays 0 and no window opens.
    QTest::newRow("Wurf vor jeder Wahl tut nichts") << "r40,45" << 0 << "" << 0;
    QTest::newRow("erste Wahl wird rot") << "w9" << 9 << "9" << 0;
    QTest::newRow("zweite Wahl vor dem Wurf zählt nicht") << "w9 w50" << 9 << "9" << 0;
    // The roll (10 against 40 and 45) marks 10..39 red. The new choice 70 then wipes the board
    // first, so only 70 is red afterwards.
    QTest::newRow("Wahl nach einem Wurf färbt erst das Brett neu")
        << "w10 r40,45 w70" << 70 << "70" << 1;
}

// rote_felder here is always a single field number, so its text is also what the field display
// must show.
void TestSpiel::feldwahl() {
    QFETCH(QString, schritte);
    QFETCH(int, ged_Zahl);
    QFETCH(QString, rote_felder);
    QFETCH(int, gewuerfelt);

    Aufbau a;
    for (const QString& schritt : schritte.split(' ')) {
        if (schritt.startsWith('w')) {
            a.spiel.feld_waehlen(schritt.mid(1).toInt());
        } else {
            const QStringList q = schritt.mid(1).split(',');
            a.wuerfeln(q[0].toInt(), q[1].toInt());
        }
    }
    invarianten_pruefen(a);
    QCOMPARE(int(a.spiel.zustand().ged_Zahl), ged_Zahl);
    QCOMPARE(a.ansicht.statistik_gezeigt, gewuerfelt);
    const std::vector<int> rot = felder_aus(rote_felder);
    // All 81 fields are checked, so a stray red field anywhere fails the row.
    for (int i = 0; i < 81; ++i) {
        const bool ist_rot = std::find(rot.begin(), rot.end(), i) != rot.end();
        QCOMPARE(farbname(a.ansicht.felder[std::size_t(i)]), QString(ist_rot ? "rot" : "neutral"));
    }
    QCOMPARE(a.ansicht.text(Anzeige::txt_ged_Zahl),
             rote_felder.isEmpty() ? std::string{} : rote_felder.toStdString());
}

// gewachsen names the one counter that must be 1 afterwards. Field ranges use felder_aus syntax.
void TestSpiel::wurf_data() {
    QTest::addColumn<int>("p");
    QTest::addColumn<int>("q1");
    QTest::addColumn<int>("q2");
    QTest::addColumn<QString>("spielerfelder");
    QTest::addColumn<QString>("wuerfelfelder");
    QTest::addColumn<QString>("lbl_gew");
    QTest::addColumn<QString>("lbl_Spieler");
    QTest::addColumn<QString>("lbl_Wuerfel");
    QTest::addColumn<QString>("gewachsen");

    // Hitting a dice number loses at once. The text is "Verloren" without "!", nothing flashes,
    // and the count labels stay empty.
    QTest::newRow("Spieler trifft eine Würfelzahl") << 13 << 13 << 50 << ""
                                                    << ""
                                                    << "Verloren"
                                                    << ""
                                                    << ""
                                                    << "verloren";
    QTest::newRow("Spieler trifft die zweite Zahl") << 50 << 13 << 50 << ""
                                                    << ""
                                                    << "Verloren"
                                                    << ""
                                                    << ""
                                                    << "verloren";
    // Player 10..39 is 30 fields and the dice 40..45 is 6 fields; 30 > 6, so the player wins.
    QTest::newRow("unter beiden, Spielerbereich größer") << 10 << 40 << 45 << "10..39"
                                                         << "40..45"
                                                         << "Gewonnen!"
                                                         << "30"
                                                         << "6"
                                                         << "gewonnen";
    // Player 40..41 is 2 fields and the dice 42..80 is 39 fields, so the player loses.
    QTest::newRow("unter beiden, Würfelbereich größer") << 40 << 42 << 80 << "40..41"
                                                        << "42..80"
                                                        << "Verloren!"
                                                        << "2"
                                                        << "39"
                                                        << "verloren";
    // 0..4 and 5..9 are 5 fields each. Equal counts give "Remis!".
    QTest::newRow("unter beiden, gleicher Abstand geht an die Würfel") << 0 << 5 << 9 << "0..4"
                                                                       << "5..9"
                                                                       << "Remis!"
                                                                       << "5"
                                                                       << "5"
                                                                       << "remis";
    // Above both, the player's fields run down from 80 to 73 (8 fields) and flash in that order;
    // the dice hold 0..72 (73 fields).
    QTest::newRow("über beiden zählt abwärts") << 80 << 72 << 0 << "80..73"
                                               << "0..72"
                                               << "Verloren!"
                                               << "8"
                                               << "73"
                                               << "verloren";
    // The nearer number 59 is the second throw. The player holds only 60 (1 field) against 4..59
    // (56 fields).
    QTest::newRow("über beiden, nähere Zahl als zweite") << 60 << 4 << 59 << "60..60"
                                                         << "4..59"
                                                         << "Verloren!"
                                                         << "1"
                                                         << "56"
                                                         << "verloren";
    // Two equal numbers give the dice one field, 36, against the player's 20..35, which is 16
    // fields.
    QTest::newRow("gleiche Würfelzahlen ergeben ein Feld") << 20 << 36 << 36 << "20..35"
                                                           << "36..36"
                                                           << "Gewonnen!"
                                                           << "16"
                                                           << "1"
                                                           << "gewonnen";
    // 1.9 × 10 = 19 and 6 + 13 = 19, so the result is a draw; the labels show both values.
    QTest::newRow("dazwischen, 1.9 x 10 ist genau die Summe") << 10 << 6 << 13 << ""
                                                              << ""
                                                              << "Remis!"
                                                              << "19"
                                                              << "19"
                                                              << "remis";
    // 1.9 × 41 = 77.9 is below 37 + 42 = 79, a loss. The label writes the fraction with a comma.
    QTest::newRow("dazwischen, Produkt unter der Summe") << 41 << 37 << 42 << ""
                                                         << ""
                                                         << "Verloren!"
                                                         << "77,9"
                                                         << "79"
                                                         << "verloren";
    // 1.9 × 50 = 95 is above 80 + 1 = 81, a win, with the throws in falling order.
    QTest::newRow("dazwischen, Produkt über der Summe") << 50 << 80 << 1 << ""
                                                        << ""
                                                        << "Gewonnen!"
                                                        << "95"
                                                        << "81"
                                                        << "gewonnen";
}

void TestSpiel::wurf() {
    QFETCH(int, p);
    QFETCH(int, q1);
    QFETCH(int, q2);
    QFETCH(QString, spielerfelder);
    QFETCH(QString, wuerfelfelder);
    QFETCH(QString, lbl_gew);
    QFETCH(QString, lbl_Spieler);
    QFETCH(QString, lbl_Wuerfel);
    QFETCH(QString, gewachsen);

    Aufbau a;
    a.wurf(p, q1, q2);
    const Spielzustand& z = a.spiel.zustand();

    QCOMPARE(QString::fromStdString(a.ansicht.text(Anzeige::lbl_gew)), lbl_gew);
    QCOMPARE(QString::fromStdString(a.ansicht.text(Anzeige::lbl_Spieler)), lbl_Spieler);
    QCOMPARE(QString::fromStdString(a.ansicht.text(Anzeige::lbl_Wuerfel)), lbl_Wuerfel);
    QCOMPARE(a.ansicht.text(Anzeige::txt_Wurf_1), std::to_string(q1));
    QCOMPARE(a.ansicht.text(Anzeige::txt_Wurf_2), std::to_string(q2));

    // Starting from zero, exactly the named counter must be 1 and the other two 0.
    const Spielstatistik& s = a.buch.zaehler();
    const QMap<QString, Zaehler> zaehler{{"gewonnen", s.gewonnene_partien},
                                         {"verloren", s.verlorene_partien},
                                         {"remis", s.remis_partien}};
    for (auto it = zaehler.begin(); it != zaehler.end(); ++it)
        QCOMPARE(it.value(), Zaehler{it.key() == gewachsen ? 1 : 0});
    QCOMPARE(s.gesamte_partien, Zaehler{0}); // the statistics window sums them

    const std::vector<int> spieler_f = felder_aus(spielerfelder);
    const std::vector<int> wuerfel_f = felder_aus(wuerfelfelder);
    // The flash order is every player field first, then every dice field, each in the order
    // felder_aus gives.
    std::vector<int> blinken = spieler_f;
    blinken.insert(blinken.end(), wuerfel_f.begin(), wuerfel_f.end());
    QCOMPARE(a.ansicht.blinkfolge, blinken);

    // p is red even when it holds no field (a hit, or the case between the numbers). The dice
    // numbers are set green after that, so a hit field ends green. Ownership goes only to fields
    // inside the held ranges.
    for (int i = 0; i < 81; ++i) {
        const auto hat = [i](const std::vector<int>& v) {
            return std::find(v.begin(), v.end(), i) != v.end();
        };
        QString farbe = "neutral";
        Besitzer besitzer = Besitzer::frei;
        if (hat(spieler_f) || i == p)
            farbe = "rot";
        if (hat(spieler_f))
            besitzer = Besitzer::spieler;
        if (hat(wuerfel_f) || i == q1 || i == q2)
            farbe = "gruen";
        if (hat(wuerfel_f))
            besitzer = Besitzer::wuerfel;
        QCOMPARE(farbname(a.ansicht.felder[std::size_t(i)]), farbe);
        QCOMPARE(z.spielfeld[std::size_t(i)], besitzer);
    }

    // What the animation built and counted is what the roll decided.
    const Entscheidung e = wurf_entscheiden(p, q1, q2, 1.9f);
    QCOMPARE(a.buch.partien, std::vector<Ergebnis>{e.ergebnis});
    QCOMPARE(a.ansicht.text(Anzeige::lbl_gew), std::string(e.ergebnistext));
    QVERIFY(z.spielfeld == e.spielfeld);
    if (e.fall == Fall::aussen) {
        QCOMPARE(a.ansicht.text(Anzeige::lbl_Spieler), std::to_string(e.felder_spieler));
        QCOMPARE(a.ansicht.text(Anzeige::lbl_Wuerfel), std::to_string(e.felder_wuerfel));
    }

    // After a full roll exactly one window has been shown, a new choice is open, and no roll is
    // running.
    QCOMPARE(a.ansicht.statistik_gezeigt, 1);
    QVERIFY(z.wahl_offen);
    QVERIFY(!z.wurf_laeuft);
    invarianten_pruefen(a);
}

void TestSpiel::jedes_feld_blinkt_gut_70_ms_ohne_zu_kreisen() {
    Aufbau a;
    // 30 player fields plus 6 dice fields.
    a.wurf(10, 40, 45); // 36 flashes
    QCOMPARE(a.ansicht.blinkfolge.size(), std::size_t{36});

    // A field's first yellow colouring starts its flash and its next other colouring ends it.
    // extract removes the entry, so a later flash of the same field would be timed afresh.
    std::map<int, std::chrono::nanoseconds> gelb_seit;
    std::vector<std::chrono::nanoseconds> dauer;
    for (const auto& [zeit, feld, farbe] : a.ansicht.faerbungen) {
        if (farbe == farbe_gelb)
            gelb_seit.try_emplace(feld, zeit);
        else if (gelb_seit.count(feld))
            dauer.push_back(zeit - gelb_seit.extract(feld).mapped());
    }
    // Every one of the 36 flashes must have ended, and each must last longer than blinkdauer but
    // at most 1 µs more.
    QCOMPARE(dauer.size(), std::size_t{36});
    for (auto d : dauer) {
        QVERIFY2(d > blinkdauer, qPrintable(QString::number(d.count())));
        QVERIFY2(d <= blinkdauer + std::chrono::microseconds{1},
                 qPrintable(QString::number(d.count())));
    }
    // One pass for what is pending, one that sleeps to the end: no polling.
    QCOMPARE(a.ansicht.abarbeitungen, 2 * 36);
    invarianten_pruefen(a);
}

// The hook runs at every event pass. wiederholt++ == 3 is true on the fourth pass, which then
// chooses 70, scripts 0 and 1, and clicks "Würfeln" in the middle of the running roll.
void TestSpiel::klicks_waehrend_des_wurfs_werden_ignoriert() {
    Aufbau a;
    int wiederholt = 0;
    a.ansicht.bei_ereignissen = [&] {
        if (wiederholt++ == 3) {
            a.spiel.feld_waehlen(70);
            a.quelle.zahlen(0, 1);
            a.spiel.wurf_ausfuehren();
        }
    };
    a.wurf(10, 40, 45);
    // The ignored click left the chosen field, the dice display, the window count and the single
    // win as the first roll made them.
    QCOMPARE(int(a.spiel.zustand().ged_Zahl), 10);
    QCOMPARE(a.ansicht.wuerfel.size(), std::size_t{1});
    QCOMPARE(a.ansicht.statistik_gezeigt, 1);
    QCOMPARE(a.buch.zaehler().gewonnene_partien, Zaehler{1});
    QCOMPARE(a.quelle.werte.size(), std::size_t{6}); // the ignored roll threw nothing
    invarianten_pruefen(a);
}

// abarbeitungen is the number of event passes the view saw during the roll.
void TestSpiel::aufrufe_waehrend_des_wurfs_data() {
    QTest::addColumn<QString>("aufruf"); // what the window does at every flash
    QTest::addColumn<int>("p");
    QTest::addColumn<int>("q1");
    QTest::addColumn<int>("q2");
    QTest::addColumn<QString>("lbl_gew");
    QTest::addColumn<QString>("lbl_Spieler");
    QTest::addColumn<int>("abarbeitungen");

    // 10 against 40 and 45: 36 flashes, each with two passes of the window's events, or one
    // when a modal window kept the first open past the flash's end.
    QTest::newRow("Faktor gewechselt") << "faktor" << 10 << 40 << 45 << "Gewonnen!"
                                       << "30" << 72;
    QTest::newRow("Feld und Würfeln geklickt") << "klicks" << 10 << 40 << 45 << "Gewonnen!"
                                               << "30" << 72;
    QTest::newRow("modales Fenster, 5 s offen") << "modal" << 10 << 40 << 45 << "Gewonnen!"
                                                << "30" << 36;
    // Between the dice numbers no field flashes, so no event runs: 2.0 x 41 would win.
    QTest::newRow("dazwischen kommt kein Aufruf") << "faktor" << 41 << 37 << 42 << "Verloren!"
                                                  << "77,9" << 0;
}

// The calls that reach the game while fields flash: none changes the roll under way, which
// plays as it was decided.
void TestSpiel::aufrufe_waehrend_des_wurfs() {
    // A roll played without any hook is the reference that the disturbed roll must match in every
    // shown and counted detail.
    QFETCH(QString, aufruf);
    QFETCH(int, p);
    QFETCH(int, q1);
    QFETCH(int, q2);
    QFETCH(QString, lbl_gew);
    QFETCH(QString, lbl_Spieler);
    QFETCH(int, abarbeitungen);

    Aufbau ungestoert;
    ungestoert.wurf(p, q1, q2);

    Aufbau a;
    a.ansicht.bei_ereignissen = [&] {
        if (aufruf == "faktor") {
            a.spiel.faktor_setzen(2.0f);
        } else if (aufruf == "klicks") {
            a.spiel.feld_waehlen(70);
            a.spiel.wurf_ausfuehren();
        } else {
            // Moving the clock 5 s inside the first pass puts the flash's end behind it, so the
            // second pass is skipped: 36 passes instead of 72.
            a.uhr.warten(std::chrono::seconds{5}); // the window's own loop runs meanwhile
        }
    };
    a.wurf(p, q1, q2);

    QCOMPARE(a.ansicht.abarbeitungen, abarbeitungen);
    QCOMPARE(QString::fromStdString(a.ansicht.text(Anzeige::lbl_gew)), lbl_gew);
    QCOMPARE(QString::fromStdString(a.ansicht.text(Anzeige::lbl_Spieler)), lbl_Spieler);
    QCOMPARE(a.ansicht.text(Anzeige::lbl_Wuerfel), ungestoert.ansicht.text(Anzeige::lbl_Wuerfel));
    QCOMPARE(a.ansicht.blinkfolge, ungestoert.ansicht.blinkfolge);
    QVERIFY(a.ansicht.felder == ungestoert.ansicht.felder);
    QVERIFY(a.spiel.zustand().spielfeld == ungestoert.spiel.zustand().spielfeld);
    QCOMPARE(a.buch.partien, ungestoert.buch.partien);
    invarianten_pruefen(a);
}

// The view reports the program's end once three fields have flashed. The roll must stop there,
// count nothing, show no window, and leave no roll running.
void TestSpiel::abgebrochener_wurf_zaehlt_nicht() {
    Aufbau a;
    a.ansicht.bei_ereignissen = [&] {
        if (a.ansicht.blinkfolge.size() == 3)
            a.ansicht.programm_endet = true;
    };
    a.wurf(10, 40, 45);
    QCOMPARE(a.ansicht.blinkfolge.size(), std::size_t{3});
    QVERIFY(a.buch.partien.empty());
    QCOMPARE(a.buch.zaehler(), Spielstatistik{});
    QCOMPARE(a.ansicht.statistik_gezeigt, 0);
    QVERIFY(!a.spiel.zustand().wurf_laeuft);
    invarianten_pruefen(a);
}

// At factor 2.0, 2.0 × 40 = 80 equals 36 + 44 = 80, a draw. At factor 1.2, 48 < 80, a loss with
// "48" shown.
void TestSpiel::faktor_wirkt_auf_den_vergleich() {
    Aufbau a;
    a.spiel.faktor_setzen(2.0f);
    a.wurf(40, 36, 44);
    QCOMPARE(a.ansicht.text(Anzeige::lbl_gew), std::string("Remis!"));
    a.spiel.faktor_setzen(1.2f);
    a.wurf(40, 36, 44);
    QCOMPARE(a.ansicht.text(Anzeige::lbl_gew), std::string("Verloren!"));
    QCOMPARE(a.ansicht.text(Anzeige::lbl_Spieler), std::string("48"));
    invarianten_pruefen(a);
}

// Each dice display gets the faces before and after. The first roll's old faces are the default
// Augen, and each later roll starts from the previous roll's new faces.
void TestSpiel::wuerfel_werden_mit_den_alten_augen_gezeigt() {
    Aufbau a;
    a.wurf(10, 40, 45);
    a.wurf(20, 80, 0);
    QCOMPARE(a.ansicht.wuerfel.size(), std::size_t{2});
    const auto& [alt1, neu1] = a.ansicht.wuerfel[0];
    const auto& [alt2, neu2] = a.ansicht.wuerfel[1];
    QCOMPARE(alt1, Augen{});
    QCOMPARE(alt2, neu1);
    // By 9 × first face − second face these faces make 0, the second roll's second number, and the
    // game keeps them as the next roll's old faces.
    QCOMPARE(9 * neu2[0] - neu2[1], 0);
    QCOMPARE(a.spiel.zustand().augen_alt, neu2);
    invarianten_pruefen(a);
}

// The tests run without a GUI; the recording view stands in for the window.
QTEST_GUILESS_MAIN(TestSpiel)
#include "test_spiel.moc"
