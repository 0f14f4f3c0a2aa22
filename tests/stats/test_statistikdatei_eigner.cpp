// The statistics file's owner, the path every start and save of the game runs: several
// copies in one folder share the file through its lock and their journals, the table of file
// cases at the start, a file kept aside only where reading it loses something, links and
// read-only files as the player keeps them, a busy lock that never blocks, and failed saves
// that keep their games for the next one but never count one twice.
#include "stats/datei/statistikdatei.h"
#include "stoerung.h"
#include "tests/stuetze/dateieintrag.h"
#include "tests/stuetze/dateifaelle.h"
#include "tests/stuetze/dateischreiber.h"
#include "tests/stuetze/fremde_sperre.h"
#include "tests/stuetze/testdateien.h"
#include "tests/stuetze/zaehlerausgabe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <QElapsedTimer>

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

Q_DECLARE_METATYPE(Dateifall)
Q_DECLARE_METATYPE(Spielstatistik)
Q_DECLARE_METATYPE(Stoerung)

namespace {

// The four lines as the file holds them, formatted here, apart from the code under test.
QByteArray text_von(const Spielstatistik& s) {
    QByteArray text;
    for (const Zaehler z :
         {s.gewonnene_partien, s.verlorene_partien, s.remis_partien, s.gesamte_partien})
        text += QByteArray::number(qlonglong(z)) + "\r\n";
    return text;
}

Spielstatistik mit_summe(Spielstatistik s) {
    s.gesamte_partien = gesamt_berechnen(s);
    return s;
}

} // namespace

class TestStatistikdatei : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void zwei_kopien_data();
    void zwei_kopien();
    void dateifall_beim_start_data();
    void dateifall_beim_start();
    void unsaubere_datei_wird_aufbewahrt_data();
    void unsaubere_datei_wird_aufbewahrt();
    void lesefehler_laesst_die_datei_stehen();
    void lesefehler_im_lauf_data();
    void lesefehler_im_lauf();
    void gescheitertes_speichern_behaelt_das_journal_data();
    void gescheitertes_speichern_behaelt_das_journal();
    void ungewisses_speichern_haelt_die_sperre();
    void belegte_sperre_haengt_nicht_data();
    void belegte_sperre_haengt_nicht();
    void fehlende_datei_beim_speichern();
    void an_ort_und_stelle_mit_alten_rechten();
    void fifo_wird_nie_geoeffnet_data();
    void fifo_wird_nie_geoeffnet();
    void fifo_im_wettlauf_wird_nie_geoeffnet();
    void harmlose_abweichungen_bleiben_still_data();
    void harmlose_abweichungen_bleiben_still();
    void verknuepfung_bleibt_und_ihr_ziel_zaehlt_data();
    void verknuepfung_bleibt_und_ihr_ziel_zaehlt();
    void schreibgeschuetzte_datei_bleibt_data();
    void schreibgeschuetzte_datei_bleibt();
    void gesamt_bleibt_wie_gelesen_data();
    void gesamt_bleibt_wie_gelesen();
    void aenderung_waehrend_des_spiels_data();
    void aenderung_waehrend_des_spiels();
    void loeschen_wartet_auf_die_sperre_data();
    void loeschen_wartet_auf_die_sperre();
    void zaehler_am_limit_laufen_nicht_ueber_data();
    void zaehler_am_limit_laufen_nicht_ueber();
    void ende_data();
    void ende();
    void acl_und_attribute_bleiben();
    void entfernter_ordner_wird_genannt();
    void reste_gehen_sobald_die_sperre_frei_ist();
    void geteilter_ordner_data();
    void geteilter_ordner();
    void gleicher_bericht_einmal();

  private:
    QString pfad() const { return ordner_->filePath("Dorvak_.dat"); }
    std::filesystem::path datei() const { return pfad().toStdString(); }
    // A hard link beside the file: saves then rewrite it in place.
    bool zweiten_namen_geben() const {
        return ::link(QFile::encodeName(pfad()).constData(),
                      QFile::encodeName(ordner_->filePath("zweiter Name")).constData()) == 0;
    }

    std::optional<QTemporaryDir> ordner_;
};

void TestStatistikdatei::init() {
    ordner_.emplace();
    QVERIFY(ordner_->isValid());
}

void TestStatistikdatei::zwei_kopien_data() {
    // Steps, blank-separated: copy A or B, then g/v/r (a game won, lost, drawn), L
    // ("Löschen") or E (a save); or Z, a line end appended to the file by hand.
    QTest::addColumn<QString>("schritte");
    QTest::addColumn<Spielstatistik>("am_ende");

    // The file holds 4 won and 1 lost before.
    QTest::newRow("drei in A, zwei in B, A endet zuerst")
        << "Ag Av Ar Bg Bg AE BE" << Spielstatistik{7, 2, 1, 10};
    QTest::newRow("drei in A, zwei in B, B endet zuerst")
        << "Ag Av Ar Bg Bg BE AE" << Spielstatistik{7, 2, 1, 10};
    QTest::newRow("abwechselnd") << "Ag Bv Ag Br Av BE AE" << Spielstatistik{6, 3, 1, 10};
    QTest::newRow("Löschen in B gilt auch für A")
        << "Ag Ag Ag Bv Bv BL Ar AE BE" << Spielstatistik{0, 0, 1, 1};
    QTest::newRow("Löschen in A, danach zählt nur Neues")
        << "Ag Bv AL Bg Bg Ag AE BE" << Spielstatistik{3, 0, 0, 3};
    // Z: an editor appends an empty line; B's saved games stay when A saves next.
    QTest::newRow("angehängtes Zeilenende, Bs Spiele bleiben")
        << "Ag Bg Bg Bg Z Ag AE BE" << Spielstatistik{9, 1, 0, 10};
}

// After every step the file holds exactly the games saved since the last "Löschen", and
// the copy that acted shows them.
void TestStatistikdatei::zwei_kopien() {
    QFETCH(QString, schritte);
    QFETCH(Spielstatistik, am_ende);
    QVERIFY(datei_anlegen(pfad(), "4\r\n1\r\n0\r\n5\r\n"));

    std::map<QChar, Statistikdatei> kopien;
    kopien.try_emplace(u'A', datei());
    kopien.try_emplace(u'B', datei());
    for (auto& [name, kopie] : kopien)
        QVERIFY(!kopie.laden());
    Spielstatistik modell{4, 1, 0, 5};

    for (const QString& schritt : schritte.split(u' ')) {
        if (schritt == u'Z') {
            QFile datei(pfad());
            QVERIFY(datei.open(QIODevice::Append));
            QCOMPARE(datei.write("\r\n"), 2);
            continue;
        }
        Statistikdatei& kopie = kopien.at(schritt.at(0));
        switch (schritt.at(1).toLatin1()) {
        case 'g':
            kopie.partie_zaehlen(Ergebnis::gewonnen);
            zaehler_erhoehen(modell.gewonnene_partien);
            break;
        case 'v':
            kopie.partie_zaehlen(Ergebnis::verloren);
            zaehler_erhoehen(modell.verlorene_partien);
            break;
        case 'r':
            kopie.partie_zaehlen(Ergebnis::remis);
            zaehler_erhoehen(modell.remis_partien);
            break;
        case 'L':
            QVERIFY(!kopie.loeschen());
            modell = {};
            break;
        case 'E':
            QVERIFY(!kopie.speichern());
            break;
        }
        modell = mit_summe(modell);
        QVERIFY2(!kopie.speicherfehler(), qPrintable(schritt));
        QCOMPARE(inhalt_von(pfad()), text_von(modell));
        QCOMPARE(kopie.zaehler(), modell);
    }
    QCOMPARE(modell, am_ende);
    QCOMPARE(eintraege(ordner_->path()), QStringList{"Dorvak_.dat"});
}

void TestStatistikdatei::dateifall_beim_start_data() {
    QTest::addColumn<Dateifall>("fall");
    for (const Dateifall& fall : dateifaelle())
        QTest::newRow(fall.name.c_str()) << fall;
}

// Every shared file case at the start: the owner goes on with the counters the reading rules
// give, keeps the original as Dorvak_.dat.alt exactly where the case says so, unchanged, and
// then holds a clean file in its place.
void TestStatistikdatei::dateifall_beim_start() {
    QFETCH(Dateifall, fall);
    const Angelegt angelegt = eintrag_anlegen(datei(), fall.eintrag);
    QVERIFY2(angelegt, angelegt.fehler.c_str());

    const QStringList vorher = eintraege(ordner_->path());

    Statistikdatei statistik(angelegt.pfad);
    QElapsedTimer uhr;
    uhr.start();
    const std::error_code erwartet =
        fall.fehler == std::errc{} ? std::error_code{} : std::make_error_code(fall.fehler);
    QCOMPARE(statistik.laden(), erwartet);
    // Read to its end, the largest case's terabyte of zeros would take minutes.
    QVERIFY2(uhr.elapsed() < 30000, "eine große Datei wird nicht bis zu ihrem Ende gelesen");
    QCOMPARE(statistik.zaehler(), fall.zaehler);
    const QString alt = pfad() + ".alt";
    QCOMPARE(QString::fromStdString(statistik.ladebericht().aufbewahrt.string()),
             fall.aufbewahrt ? alt : QString());
    if (!fall.aufbewahrt) {
        // Read quietly: the file and the folder stay as they were, but for a missing target.
        QVERIFY(!statistik.ladebericht().unsauber);
        if (fall.eintrag.art == Eintrag::Art::datei && !fall.eintrag.inhalt.empty())
            QCOMPARE(inhalt_von(pfad()), QByteArray::fromStdString(fall.eintrag.inhalt));
        if (fall.eintrag.art == Eintrag::Art::verknuepfung)
            QCOMPARE(inhalt_von(ordner_->filePath("nirgends")), QByteArray("0\r\n0\r\n0\r\n0\r\n"));
        else
            QCOMPARE(eintraege(ordner_->path()), vorher);
        return;
    }
    if (fall.eintrag.art == Eintrag::Art::datei)
        QCOMPARE(inhalt_von(alt), QByteArray::fromStdString(fall.eintrag.inhalt));
    else if (fall.eintrag.art == Eintrag::Art::duenn)
        QCOMPARE(QFileInfo(alt).size(), qint64(fall.eintrag.groesse));
    QCOMPARE(inhalt_von(pfad()), text_von(fall.zaehler));
}

void TestStatistikdatei::unsaubere_datei_wird_aufbewahrt_data() {
    QTest::addColumn<QByteArray>("inhalt");
    QTest::addColumn<Spielstatistik>("gelesen");

    QTest::newRow("CR allein") << QByteArray("7\r5\r2\r14\r") << Spielstatistik{7, 5, 2, 14};

    QTest::newRow("Bruch") << QByteArray("7.5\r\n5\r\n2\r\n14\r\n") << Spielstatistik{8, 5, 2, 14};
    QTest::newRow("Wort") << QByteArray("sieben\r\n5\r\n2\r\n14\r\n")
                          << Spielstatistik{0, 5, 2, 14};
    QTest::newRow("fünfte Zeile mit einer Notiz")
        << QByteArray("7\r\n5\r\n2\r\n14\r\nmeine Notiz\r\n") << Spielstatistik{7, 5, 2, 14};
    QTest::newRow("jenseits des Zählertyps")
        << QByteArray("99999999999999999999\r\n5\r\n2\r\n14\r\n")
        << Spielstatistik{std::numeric_limits<Zaehler>::max(), 5, 2, 14};
}

// The original stays byte for byte under a free name, the warning names it, the game goes
// on with what the reader found, and later saves leave the kept file alone.
void TestStatistikdatei::unsaubere_datei_wird_aufbewahrt() {
    QFETCH(QByteArray, inhalt);
    QFETCH(Spielstatistik, gelesen);
    QVERIFY(datei_anlegen(pfad(), inhalt));
    QVERIFY(datei_anlegen(pfad() + ".alt", "ein älterer Fund"));

    Statistikdatei statistik(datei());
    QVERIFY(!statistik.laden());
    const Ladebericht& bericht = statistik.ladebericht();
    QVERIFY(bericht.unsauber);
    QVERIFY(!bericht.geschuetzt);
    QCOMPARE(QString::fromStdString(bericht.aufbewahrt.string()), pfad() + ".alt-2");
    QCOMPARE(statistik.zaehler(), gelesen);
    QCOMPARE(inhalt_von(pfad()), text_von(gelesen));

    statistik.partie_zaehlen(Ergebnis::verloren);
    ++gelesen.verlorene_partien;
    QCOMPARE(inhalt_von(pfad()), text_von(mit_summe(gelesen)));
    QCOMPARE(inhalt_von(pfad() + ".alt-2"), inhalt);
    QCOMPARE(inhalt_von(pfad() + ".alt"), QByteArray("ein älterer Fund"));
    QCOMPARE(eintraege(ordner_->path()),
             QStringList({"Dorvak_.dat", "Dorvak_.dat.alt", "Dorvak_.dat.alt-2"}));
}

// A read error at the start is no damaged file: nothing is kept aside and nothing written,
// the count starts at 0 in memory, and the first save that reads the file builds on it.
void TestStatistikdatei::lesefehler_laesst_die_datei_stehen() {
    const QByteArray alt = "1000\r\n20\r\n3\r\n1023\r\n";
    QVERIFY(datei_anlegen(pfad(), alt));
    Statistikdatei statistik(datei());
    {
        const StoerungScharf lesen({Aufruf::lesen, EIO, 1});
        QCOMPARE(statistik.laden(), std::make_error_code(std::errc::io_error));
    }
    const Ladebericht& bericht = statistik.ladebericht();
    QCOMPARE(bericht.schritt, Schritt::lesen);
    QVERIFY(bericht.aufbewahrt.empty());
    QCOMPARE(statistik.zaehler(), Spielstatistik{});
    QCOMPARE(inhalt_von(pfad()), alt);
    QCOMPARE(eintraege(ordner_->path()), QStringList{"Dorvak_.dat"});

    statistik.partie_zaehlen(Ergebnis::gewonnen);
    QVERIFY(!statistik.speicherfehler());
    QCOMPARE(inhalt_von(pfad()), QByteArray("1001\r\n20\r\n3\r\n1024\r\n"));
    QCOMPARE(statistik.zaehler(), (Spielstatistik{1001, 20, 3, 1024}));
    QCOMPARE(eintraege(ordner_->path()), QStringList{"Dorvak_.dat"});
}

// A read error during the run fails the save like a write error: the journal waits for the
// next transaction that reads the file whole, and another copy's games stay in the file.
// „Löschen“ needs no old bytes where the file is replaced whole; in place it waits.
void TestStatistikdatei::lesefehler_im_lauf_data() {
    QTest::addColumn<bool>("zwei_namen");
    QTest::addColumn<bool>("loeschen");
    QTest::addColumn<QByteArray>("waehrenddessen"); // the file while the read fails
    QTest::addColumn<QByteArray>("danach");         // after the next save that reads

    const QByteArray dreizehn = "13\r\n0\r\n0\r\n13\r\n";
    QTest::newRow("Spiel, ersetzt")
        << false << false << dreizehn << QByteArray("14\r\n0\r\n0\r\n14\r\n");
    QTest::newRow("Spiel, an Ort und Stelle")
        << true << false << dreizehn << QByteArray("14\r\n0\r\n0\r\n14\r\n");
    QTest::newRow("Löschen, ersetzt") << false << true << QByteArray("0\r\n0\r\n0\r\n0\r\n")
                                      << QByteArray("1\r\n0\r\n0\r\n1\r\n");
    QTest::newRow("Löschen, an Ort und Stelle")
        << true << true << dreizehn << QByteArray("1\r\n0\r\n0\r\n1\r\n");
}

void TestStatistikdatei::lesefehler_im_lauf() {
    QFETCH(bool, zwei_namen);
    QFETCH(bool, loeschen);
    QFETCH(QByteArray, waehrenddessen);
    QFETCH(QByteArray, danach);
    QVERIFY(datei_anlegen(pfad(), "10\r\n0\r\n0\r\n10\r\n"));
    if (zwei_namen)
        QVERIFY(zweiten_namen_geben());
    Statistikdatei statistik(datei());
    QVERIFY(!statistik.laden());
    // Another copy saves three games meanwhile.
    QVERIFY(statistik_schreiben(datei(), {13, 0, 0, 13}));
    {
        const StoerungScharf lesen({Aufruf::lesen, EIO, immer});
        if (loeschen) {
            const std::error_code fehler = statistik.loeschen();
            QCOMPARE(static_cast<bool>(fehler), zwei_namen);
        } else {
            statistik.partie_zaehlen(Ergebnis::gewonnen);
            QCOMPARE(statistik.speicherfehler(), std::make_error_code(std::errc::io_error));
            QCOMPARE(statistik.speicherschritt(), Schritt::lesen);
        }
        QCOMPARE(inhalt_von(pfad()), waehrenddessen);
    }
    QCOMPARE(eintraege(ordner_->path()).filter(".alt"), QStringList{});
    if (loeschen)
        statistik.partie_zaehlen(Ergebnis::gewonnen);
    else
        QVERIFY(!statistik.speichern());
    QVERIFY(!statistik.speicherfehler());
    QCOMPARE(inhalt_von(pfad()), danach);
}

void TestStatistikdatei::gescheitertes_speichern_behaelt_das_journal_data() {
    QTest::addColumn<Stoerung>("stoerung");
    QTest::addColumn<bool>("verloren");     // the save reports a failure
    QTest::addColumn<QByteArray>("danach"); // the file after it, where it is neither old nor new

    using enum Aufruf;
    // Replaced by a new file: before the rename the old file is untouched.
    QTest::newRow("write ENOSPC") << Stoerung{write, ENOSPC, 1} << true << QByteArray();
    QTest::newRow("rename EIO") << Stoerung{rename, EIO, 1} << true << QByteArray();
    QTest::newRow("fsync EIO") << Stoerung{fsync, EIO, 1} << true << QByteArray();
    QTest::newRow("close EIO") << Stoerung{close, EIO, 1} << true << QByteArray();
    // No call of the kind in this path: the save lands.
    QTest::newRow("ftruncate EIO, nicht gebraucht")
        << Stoerung{ftruncate, EIO, 1} << false << QByteArray();
    // The rename happened: the games are in the file and must not be counted again.
    QTest::newRow("fsync des Verzeichnisses EIO")
        << Stoerung{verzeichnis_fsync, EIO, 1} << false << QByteArray();
    // Rewritten in place, where the folder takes no new file: an error after all bytes are in
    // (the cut to length, the flush, the close, as on NFS) leaves the games in the file, and
    // the read back sees them; a failed write leaves the old bytes.
    QTest::newRow("an Ort und Stelle: write EIO")
        << Stoerung{write, EIO, 1, false, true} << true << QByteArray();
    // Half of the new bytes over the old ones, and the old ones cannot be put back: the mix
    // reads as 4, 1, 0, 4 but counts nothing of the journal.
    QTest::newRow("an Ort und Stelle: kurzes write, dann ENOSPC")
        << Stoerung{write, ENOSPC, immer, true, true} << true << QByteArray("4\r\n1\r\n0\r\n4\r\n");
    QTest::newRow("an Ort und Stelle: ftruncate EIO")
        << Stoerung{ftruncate, EIO, 1, false, true} << false << QByteArray();
    QTest::newRow("an Ort und Stelle: fsync EIO")
        << Stoerung{fsync, EIO, 1, false, true} << false << QByteArray();
    QTest::newRow("an Ort und Stelle: close EIO")
        << Stoerung{close, EIO, 1, false, true} << false << QByteArray();
    // The read that would tell what landed fails too: the next save that reads the file whole
    // finds the old bytes or a torn mix of old and new, and counts the game exactly once.
    QTest::newRow("dann Lesefehler: write ENOSPC")
        << Stoerung{write, ENOSPC, 1, false, false, false, true} << true << QByteArray();
    QTest::newRow("dann Lesefehler: an Ort und Stelle: fsync EIO")
        << Stoerung{fsync, EIO, 1, false, true, false, true} << true << QByteArray();
    QTest::newRow("dann Lesefehler: an Ort und Stelle: kurzes write, dann ENOSPC")
        << Stoerung{write, ENOSPC, immer, true, true, false, true} << true
        << QByteArray("4\r\n1\r\n0\r\n4\r\n");
}

// The journal is cleared exactly when the new bytes are in the file: a failed save keeps its
// game for the next one, a save whose bytes landed despite an error does not count it again.
void TestStatistikdatei::gescheitertes_speichern_behaelt_das_journal() {
    QFETCH(Stoerung, stoerung);
    QFETCH(bool, verloren);
    QFETCH(QByteArray, danach);
    if (danach.isNull())
        danach = verloren ? "3\r\n1\r\n0\r\n4\r\n" : "4\r\n1\r\n0\r\n5\r\n";
    QVERIFY(datei_anlegen(pfad(), "3\r\n1\r\n0\r\n4\r\n"));
    Statistikdatei statistik(datei());
    QVERIFY(!statistik.laden());
    {
        const StoerungScharf scharf(stoerung);
        statistik.partie_zaehlen(Ergebnis::gewonnen);
    }
    QCOMPARE(static_cast<bool>(statistik.speicherfehler()), verloren);
    QCOMPARE(statistik.zaehler(), (Spielstatistik{4, 1, 0, 5}));
    QCOMPARE(inhalt_von(pfad()), danach);

    {
        const StoerungScharf ordner(Stoerung{Aufruf::keiner, 0, 0, false, stoerung.an_ort});
        statistik.partie_zaehlen(Ergebnis::remis);
    }
    QVERIFY(!statistik.speicherfehler());
    QCOMPARE(inhalt_von(pfad()), QByteArray("4\r\n1\r\n1\r\n6\r\n"));
    QCOMPARE(eintraege(ordner_->path()), QStringList{"Dorvak_.dat"});
}

// A rewrite in place that failed and could not be read back keeps the lock until a read tells
// what landed. Had it let go, a save of another copy in between, the same game, would leave
// the very bytes this copy wrote, and this copy's game would pass for saved (4, 1, 1, 6).
void TestStatistikdatei::ungewisses_speichern_haelt_die_sperre() {
    QVERIFY(datei_anlegen(pfad(), "3\r\n1\r\n0\r\n4\r\n"));
    Statistikdatei erste(datei());
    Statistikdatei zweite(datei());
    QVERIFY(!erste.laden());
    QVERIFY(!zweite.laden());
    {
        const StoerungScharf scharf(Stoerung{Aufruf::fsync, EIO, 1, false, true, false, true});
        erste.partie_zaehlen(Ergebnis::gewonnen);
    }
    QVERIFY(erste.speicherfehler());

    zweite.partie_zaehlen(Ergebnis::gewonnen);
    QVERIFY(zweite.wartet());
    QCOMPARE(inhalt_von(pfad()), QByteArray("3\r\n1\r\n0\r\n4\r\n"));

    erste.partie_zaehlen(Ergebnis::remis);
    QVERIFY(!erste.speicherfehler());
    QCOMPARE(inhalt_von(pfad()), QByteArray("4\r\n1\r\n1\r\n6\r\n"));
    QVERIFY(!zweite.speichern());
    QCOMPARE(inhalt_von(pfad()), QByteArray("5\r\n1\r\n1\r\n7\r\n"));
}

void TestStatistikdatei::belegte_sperre_haengt_nicht_data() {
    QTest::addColumn<bool>("zwei_namen"); // a hard link: saves rewrite the file in place

    QTest::newRow("eine Datei, nur ersetzt") << false;
    QTest::newRow("zwei Namen, an Ort und Stelle") << true;
}

// A lock held by another program is no error: the save waits in the journal without
// blocking, the counters show it, and a later save lands it. A start reads the file without
// the lock where two reads agree and lose nothing, a file rewritten in place included.
void TestStatistikdatei::belegte_sperre_haengt_nicht() {
    QFETCH(bool, zwei_namen);
    QVERIFY(datei_anlegen(pfad(), "3\r\n1\r\n0\r\n4\r\n"));
    if (zwei_namen)
        QVERIFY(zweiten_namen_geben());
    Statistikdatei statistik(datei());
    QVERIFY(!statistik.laden());
    {
        const FremdeSperre andere(pfad());
        QVERIFY(andere.halten());
        QElapsedTimer uhr;
        uhr.start();
        statistik.partie_zaehlen(Ergebnis::verloren);
        QVERIFY2(uhr.elapsed() < 1000, "das Speichern wartet nicht auf die Sperre");
        QVERIFY(!statistik.speicherfehler());
        QVERIFY(statistik.wartet());
        QVERIFY(statistik.ausstehend());
        QCOMPARE(statistik.zaehler(), (Spielstatistik{3, 2, 0, 5}));
        QCOMPARE(inhalt_von(pfad()), QByteArray("3\r\n1\r\n0\r\n4\r\n"));

        Statistikdatei spaet(datei(), std::chrono::milliseconds{100});
        QVERIFY(!spaet.laden());
        QCOMPARE(spaet.zaehler(), (Spielstatistik{3, 1, 0, 4}));
    }
    QVERIFY(!statistik.speichern());
    QVERIFY(!statistik.wartet());
    QVERIFY(!statistik.ausstehend());
    QCOMPARE(inhalt_von(pfad()), QByteArray("3\r\n2\r\n0\r\n5\r\n"));
}

// A file gone or spoilt between two saves: the base is what this copy saved last, not 0.
void TestStatistikdatei::fehlende_datei_beim_speichern() {
    QVERIFY(datei_anlegen(pfad(), "3\r\n1\r\n0\r\n4\r\n"));
    Statistikdatei statistik(datei());
    QVERIFY(!statistik.laden());
    QVERIFY(QFile::remove(pfad()));
    statistik.partie_zaehlen(Ergebnis::gewonnen);
    QCOMPARE(inhalt_von(pfad()), QByteArray("4\r\n1\r\n0\r\n5\r\n"));

    QVERIFY(datei_anlegen(pfad(), "Notizen des Spielers"));
    statistik.partie_zaehlen(Ergebnis::gewonnen);
    QCOMPARE(inhalt_von(pfad()), QByteArray("5\r\n1\r\n0\r\n6\r\n"));
    QCOMPARE(inhalt_von(pfad() + ".alt"), QByteArray("Notizen des Spielers"));
}

// A folder that refuses new files: the writable file is rewritten in place and keeps its
// permission bits.
void TestStatistikdatei::an_ort_und_stelle_mit_alten_rechten() {
    QVERIFY(datei_anlegen(pfad(), "3\r\n1\r\n0\r\n4\r\n"));
    QCOMPARE(::chmod(QFile::encodeName(pfad()).constData(), 0600), 0);
    struct stat vorher {};
    QCOMPARE(::stat(QFile::encodeName(pfad()).constData(), &vorher), 0);
    Statistikdatei statistik(datei());
    QVERIFY(!statistik.laden());
    {
        const StoerungScharf ordner_voll({Aufruf::mkostemp, EACCES, immer});
        statistik.partie_zaehlen(Ergebnis::gewonnen);
        QVERIFY(!statistik.speicherfehler());
    }
    struct stat nachher {};
    QCOMPARE(::stat(QFile::encodeName(pfad()).constData(), &nachher), 0);
    QCOMPARE(nachher.st_ino, vorher.st_ino);
    QCOMPARE(nachher.st_mode & 07777, mode_t{0600});
    QCOMPARE(inhalt_von(pfad()), QByteArray("4\r\n1\r\n0\r\n5\r\n"));
}

void TestStatistikdatei::fifo_wird_nie_geoeffnet_data() {
    QTest::addColumn<bool>("ueber_verknuepfung");
    QTest::newRow("FIFO") << false;
    QTest::newRow("Verknüpfung auf eine FIFO") << true;
}

// Opening a FIFO or a device can have effects of its own (a writer waiting on the FIFO
// goes on, /dev/ptmx makes a terminal), so its type is checked before anything opens it:
// no open of it shows up, while it is kept aside and a new file takes its place.
void TestStatistikdatei::fifo_wird_nie_geoeffnet() {
    QFETCH(bool, ueber_verknuepfung);
    const QString fifo = ueber_verknuepfung ? ordner_->filePath("fifo") : pfad();
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    if (ueber_verknuepfung)
        QVERIFY(QFile::link(fifo, pfad()));
    const int beobachter = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(beobachter >= 0);
    QVERIFY(::inotify_add_watch(beobachter, QFile::encodeName(fifo).constData(), IN_OPEN) >= 0);

    Statistikdatei statistik(datei());
    QCOMPARE(statistik.laden(), std::make_error_code(std::errc::invalid_argument));
    statistik.partie_zaehlen(Ergebnis::gewonnen);

    alignas(inotify_event) char puffer[4096];
    const ssize_t gelesen = ::read(beobachter, puffer, sizeof puffer);
    const int fehler = errno;
    ::close(beobachter);
    QCOMPARE(gelesen, ssize_t{-1});
    QCOMPARE(fehler, EAGAIN);
    QCOMPARE(QString::fromStdString(statistik.ladebericht().aufbewahrt.string()), pfad() + ".alt");
    QCOMPARE(inhalt_von(pfad()), QByteArray("1\r\n0\r\n0\r\n1\r\n"));
}

// The name swapped for a FIFO and back (RENAME_EXCHANGE) again and again while the owner
// reads: however the race falls, the FIFO is never opened. An open of the name after its type
// was checked opened the FIFO within a few thousand looks; these rounds give the race many
// more chances, and stop at the first open seen.
void TestStatistikdatei::fifo_im_wettlauf_wird_nie_geoeffnet() {
    QVERIFY(datei_anlegen(pfad(), "3\r\n1\r\n0\r\n4\r\n"));
    const QByteArray fifo = QFile::encodeName(ordner_->filePath("fifo"));
    const QByteArray name = QFile::encodeName(pfad());
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    const int beobachter = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(beobachter >= 0);
    QVERIFY(::inotify_add_watch(beobachter, fifo.constData(), IN_OPEN) >= 0);

    std::atomic<bool> ende{false};
    std::atomic<int> getauscht{0};
    std::thread tauscher([&] {
        while (!ende)
            if (::renameat2(AT_FDCWD, name.constData(), AT_FDCWD, fifo.constData(),
                            RENAME_EXCHANGE) == 0)
                ++getauscht;
    });
    Statistikdatei statistik(datei());
    alignas(inotify_event) char puffer[4096];
    ssize_t gelesen = -1;
    int fehler = EAGAIN;
    for (int runde = 1; gelesen < 0 && fehler == EAGAIN && (runde <= 40000 || getauscht < 4000);
         ++runde) {
        statistik.auffrischen();
        if (runde % 500 == 0) {
            gelesen = ::read(beobachter, puffer, sizeof puffer);
            fehler = errno;
        }
    }
    ende = true;
    tauscher.join();
    ::close(beobachter);
    // A refresh that found the FIFO in the file's place sets it aside and writes a new file,
    // whose rename may replace the FIFO swapped back meanwhile: the watch then ends
    // (IN_IGNORED), which is no open.
    const auto* ereignis = reinterpret_cast<const inotify_event*>(puffer);
    QVERIFY2(gelesen < 0 || !(ereignis->mask & IN_OPEN), "das FIFO wurde geöffnet");
    QVERIFY(gelesen >= 0 || fehler == EAGAIN);
}

void TestStatistikdatei::harmlose_abweichungen_bleiben_still_data() {
    QTest::addColumn<QByteArray>("inhalt");

    QTest::newRow("Byte-Order-Mark") << QByteArray("\xEF\xBB\xBF"
                                                   "7\r\n5\r\n2\r\n14\r\n");
    QTest::newRow("LF") << QByteArray("7\n5\n2\n14\n");
    QTest::newRow("Leerzeichen und Tabs") << QByteArray(" 7\t\r\n5 \n\t2\r\n14 ");
    QTest::newRow("führende Nullen") << QByteArray("007\r\n05\r\n002\r\n0014\r\n");
}

// A file as a player's editor saves it loses nothing on reading: no warning, no copy, the
// file untouched by the start, and the next save writes the game's own form.
void TestStatistikdatei::harmlose_abweichungen_bleiben_still() {
    QFETCH(QByteArray, inhalt);
    QVERIFY(datei_anlegen(pfad(), inhalt));

    Statistikdatei statistik(datei());
    QVERIFY(!statistik.laden());
    QVERIFY(!statistik.ladebericht().etwas_zu_sagen());
    QVERIFY(!statistik.ladebericht().unsauber);
    QCOMPARE(statistik.berichtnummer(), 0);
    QCOMPARE(statistik.zaehler(), (Spielstatistik{7, 5, 2, 14}));
    QVERIFY(!statistik.speichern());
    QCOMPARE(inhalt_von(pfad()), inhalt);

    statistik.partie_zaehlen(Ergebnis::gewonnen);
    QCOMPARE(inhalt_von(pfad()), QByteArray("8\r\n5\r\n2\r\n15\r\n"));
    QCOMPARE(eintraege(ordner_->path()), QStringList{"Dorvak_.dat"});
    QCOMPARE(statistik.berichtnummer(), 0);
}

void TestStatistikdatei::verknuepfung_bleibt_und_ihr_ziel_zaehlt_data() {
    QTest::addColumn<QString>("verweis"); // the link's text; {} for the absolute target
    QTest::addColumn<bool>("ziel_fehlt");
    QTest::addColumn<bool>("zwei_verknuepfungen"); // Dorvak_.dat leads to a link "zweite"

    QTest::newRow("relativ") << QStringLiteral("ziel/echt.dat") << false << false;
    QTest::newRow("absolut") << QString() << false << false;
    QTest::newRow("über ../") << QStringLiteral("../%1/ziel/echt.dat") << false << false;
    QTest::newRow("Ziel fehlt") << QStringLiteral("ziel/echt.dat") << true << false;
    QTest::newRow("Ziel fehlt hinter zwei Verknüpfungen")
        << QStringLiteral("ziel/echt.dat") << true << true;
}

// A link to where the player keeps the statistics stays a link, and its target holds the
// counts, keeps its mode and is the file locked: nothing splits the counts.
void TestStatistikdatei::verknuepfung_bleibt_und_ihr_ziel_zaehlt() {
    QFETCH(QString, verweis);
    QFETCH(bool, ziel_fehlt);
    QFETCH(bool, zwei_verknuepfungen);
    QVERIFY(QDir(ordner_->path()).mkdir("ziel"));
    const QString ziel = ordner_->filePath("ziel/echt.dat");
    if (verweis.isEmpty())
        verweis = ziel;
    else if (verweis.contains(u'%'))
        verweis = verweis.arg(QFileInfo(ordner_->path()).fileName());
    if (!ziel_fehlt) {
        QVERIFY(datei_anlegen(ziel, "3\r\n1\r\n0\r\n4\r\n"));
        QCOMPARE(::chmod(QFile::encodeName(ziel).constData(), 0640), 0);
    }
    const QString zweite = ordner_->filePath("zweite");
    QCOMPARE(::symlink(QFile::encodeName(verweis).constData(),
                       QFile::encodeName(zwei_verknuepfungen ? zweite : pfad()).constData()),
             0);
    if (zwei_verknuepfungen)
        QCOMPARE(::symlink("zweite", QFile::encodeName(pfad()).constData()), 0);

    Statistikdatei statistik(datei());
    QVERIFY(!statistik.laden());
    QVERIFY(!statistik.ladebericht().etwas_zu_sagen());
    QCOMPARE(inhalt_von(ziel),
             ziel_fehlt ? QByteArray("0\r\n0\r\n0\r\n0\r\n") : QByteArray("3\r\n1\r\n0\r\n4\r\n"));
    statistik.partie_zaehlen(Ergebnis::verloren);
    QVERIFY(!statistik.speicherfehler());

    QCOMPARE(QFileInfo(zwei_verknuepfungen ? zweite : pfad()).symLinkTarget(),
             QFileInfo(ziel).absoluteFilePath());
    QCOMPARE(QFileInfo(pfad()).canonicalFilePath(), QFileInfo(ziel).canonicalFilePath());
    QCOMPARE(inhalt_von(ziel),
             ziel_fehlt ? QByteArray("0\r\n1\r\n0\r\n1\r\n") : QByteArray("3\r\n2\r\n0\r\n5\r\n"));
    if (!ziel_fehlt)
        QCOMPARE(QFileInfo(ziel).permissions() & 0x7777, QFile::ReadOwner | QFile::WriteOwner |
                                                             QFile::ReadUser | QFile::WriteUser |
                                                             QFile::ReadGroup);
    QCOMPARE(eintraege(ordner_->path()), zwei_verknuepfungen
                                             ? QStringList({"Dorvak_.dat", "ziel", "zweite"})
                                             : QStringList({"Dorvak_.dat", "ziel"}));
    QCOMPARE(eintraege(ordner_->filePath("ziel")), QStringList{"echt.dat"});

    // The lock is the target's: held there, the save waits.
    const FremdeSperre andere(ziel);
    QVERIFY(andere.halten());
    statistik.partie_zaehlen(Ergebnis::gewonnen);
    QVERIFY(statistik.wartet());
}

void TestStatistikdatei::schreibgeschuetzte_datei_bleibt_data() {
    QTest::addColumn<bool>("als_spieler"); // as an unprivileged user, else as root

    QTest::newRow("als Spieler") << true;
    QTest::newRow("als root") << false;
}

// A file the player made read-only is neither replaced nor made writable: the save fails
// with EACCES and keeps the game. Root may write it, as a truncating open would, and it
// keeps its mode. The test runs as root in CI, so the player is a child process that gives
// up root for the unprivileged user nobody, as setpriv does.
void TestStatistikdatei::schreibgeschuetzte_datei_bleibt() {
    QFETCH(bool, als_spieler);
    const bool root = ::geteuid() == 0;
    if (!als_spieler && !root)
        QSKIP("nur root darf eine schreibgeschützte Datei schreiben");
    constexpr uid_t niemand = 65534;
    QVERIFY(datei_anlegen(pfad(), "3\r\n1\r\n0\r\n4\r\n"));
    const QByteArray name = QFile::encodeName(pfad());
    const QByteArray ordner = QFile::encodeName(ordner_->path());
    if (als_spieler && root) {
        QCOMPARE(::chown(name.constData(), niemand, niemand), 0);
        QCOMPARE(::chown(ordner.constData(), niemand, niemand), 0);
    }
    QCOMPARE(::chmod(name.constData(), 0444), 0);
    struct stat vorher {};
    QCOMPARE(::stat(name.constData(), &vorher), 0);

    // 0: the save failed with EACCES and kept the game; 1: it landed; else a fault.
    const auto spielen = [this]() -> int {
        Statistikdatei statistik(datei());
        if (statistik.laden())
            return 2;
        statistik.partie_zaehlen(Ergebnis::gewonnen);
        if (statistik.zaehler() != Spielstatistik{4, 1, 0, 5})
            return 3;
        if (!statistik.speicherfehler())
            return 1;
        return statistik.speicherfehler() == std::errc::permission_denied && statistik.ausstehend()
                   ? 0
                   : 4;
    };
    int ergebnis = 0;
    if (als_spieler && root) {
        const pid_t kind = ::fork();
        QVERIFY(kind >= 0);
        if (kind == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setresgid(niemand, niemand, niemand) != 0 ||
                ::setresuid(niemand, niemand, niemand) != 0)
                ::_exit(5);
            if (::access(ordner.constData(), W_OK | X_OK) != 0)
                ::_exit(77);
            ::_exit(spielen());
        }
        int status = 0;
        QCOMPARE(::waitpid(kind, &status, 0), kind);
        QVERIFY(WIFEXITED(status));
        ergebnis = WEXITSTATUS(status);
        if (ergebnis == 77)
            QSKIP("der Benutzer nobody erreicht den temporären Ordner nicht");
    } else {
        ergebnis = spielen();
    }

    QCOMPARE(ergebnis, als_spieler ? 0 : 1);
    struct stat nachher {};
    QCOMPARE(::stat(name.constData(), &nachher), 0);
    QCOMPARE(nachher.st_mode, vorher.st_mode);
    QCOMPARE(nachher.st_uid, vorher.st_uid);
    QCOMPARE(inhalt_von(pfad()),
             als_spieler ? QByteArray("3\r\n1\r\n0\r\n4\r\n") : QByteArray("4\r\n1\r\n0\r\n5\r\n"));
    QCOMPARE(eintraege(ordner_->path()), QStringList{"Dorvak_.dat"});
}

void TestStatistikdatei::gesamt_bleibt_wie_gelesen_data() {
    QTest::addColumn<QString>("schritt");
    QTest::addColumn<QByteArray>("am_ende");

    QTest::newRow("Start und Ende") << QString() << QByteArray("3\r\n1\r\n0\r\n7\r\n");
    QTest::newRow("Fenster gemalt")
        << QStringLiteral("gemalt") << QByteArray("3\r\n1\r\n0\r\n4\r\n");
    QTest::newRow("Löschen") << QStringLiteral("Löschen") << QByteArray("0\r\n0\r\n0\r\n0\r\n");
    QTest::newRow("ein Spiel") << QStringLiteral("remis") << QByteArray("3\r\n1\r\n1\r\n5\r\n");
}

// An edited total stays as read until a statistics window paints, which makes it the sum.
void TestStatistikdatei::gesamt_bleibt_wie_gelesen() {
    QFETCH(QString, schritt);
    QFETCH(QByteArray, am_ende);
    QVERIFY(datei_anlegen(pfad(), "3\r\n1\r\n0\r\n7\r\n"));

    Statistikdatei statistik(datei());
    QVERIFY(!statistik.laden());
    QCOMPARE(statistik.zaehler(), (Spielstatistik{3, 1, 0, 7}));
    if (schritt == u"gemalt")
        statistik.gesamt_angleichen();
    else if (schritt == u"Löschen")
        QVERIFY(!statistik.loeschen());
    else if (schritt == u"remis")
        statistik.partie_zaehlen(Ergebnis::remis);
    QVERIFY(!statistik.speichern());
    QCOMPARE(inhalt_von(pfad()), am_ende);
}

void TestStatistikdatei::aenderung_waehrend_des_spiels_data() {
    QTest::addColumn<QByteArray>("aenderung");
    QTest::addColumn<QByteArray>("danach");
    QTest::addColumn<bool>("aufbewahrt");

    QTest::newRow("100 Siege, LF")
        << QByteArray("100\n1\n0\n101\n") << QByteArray("101\r\n1\r\n0\r\n102\r\n") << false;
    QTest::newRow("mit einem Wort") << QByteArray("100 Siege\r\n1\r\n0\r\n101\r\n")
                                    << QByteArray("4\r\n1\r\n0\r\n5\r\n") << true;
    // Lines read exactly count as the file holds them; a line read with loss keeps what this
    // copy saw last (3 won), so no game another copy saved meanwhile is dropped.
    QTest::newRow("ein Wort, die anderen Zeilen neu")
        << QByteArray("100 Siege\r\n7\r\n2\r\n109\r\n") << QByteArray("4\r\n7\r\n2\r\n13\r\n")
        << true;
    QTest::newRow("eine Zeile zu viel") << QByteArray("100\r\n1\r\n0\r\n101\r\n5\r\n")
                                        << QByteArray("101\r\n1\r\n0\r\n102\r\n") << true;
    // What a rewrite in place of "0 0 0 0" over longer counters leaves when it is cut short
    // before the truncation by a program that pads no blanks: the reset is taken as landed.
    QTest::newRow("an Ort und Stelle abgebrochen, sechs Zeilen")
        << QByteArray("0\r\n0\r\n0\r\n0\r\n3000\r\n6004\r\n") << QByteArray("1\r\n0\r\n0\r\n1\r\n")
        << true;
    // An editor's empty last line and blanks carry nothing.
    QTest::newRow("angehängtes Zeilenende") << QByteArray("100\r\n1\r\n0\r\n101\r\n\r\n")
                                            << QByteArray("101\r\n1\r\n0\r\n102\r\n") << false;
    QTest::newRow("Leerzeichen in der letzten Zeile")
        << QByteArray("100\n1\n0\n101\n  \t") << QByteArray("101\r\n1\r\n0\r\n102\r\n") << false;
}

// An edit made while the game runs is taken like one made before the start when it reads
// without loss; otherwise it is kept aside and told, never dropped silently.
void TestStatistikdatei::aenderung_waehrend_des_spiels() {
    QFETCH(QByteArray, aenderung);
    QFETCH(QByteArray, danach);
    QFETCH(bool, aufbewahrt);
    QVERIFY(datei_anlegen(pfad(), "3\r\n1\r\n0\r\n4\r\n"));
    Statistikdatei statistik(datei());
    QVERIFY(!statistik.laden());

    QVERIFY(datei_anlegen(pfad(), aenderung));
    statistik.partie_zaehlen(Ergebnis::gewonnen);
    QVERIFY(!statistik.speicherfehler());
    QCOMPARE(inhalt_von(pfad()), danach);
    QCOMPARE(statistik.berichtnummer(), aufbewahrt ? 1 : 0);
    if (aufbewahrt) {
        QCOMPARE(QString::fromStdString(statistik.ladebericht().aufbewahrt.string()),
                 pfad() + ".alt");
        QCOMPARE(inhalt_von(pfad() + ".alt"), aenderung);
    } else {
        QCOMPARE(eintraege(ordner_->path()), QStringList{"Dorvak_.dat"});
    }
}

void TestStatistikdatei::loeschen_wartet_auf_die_sperre_data() {
    QTest::addColumn<bool>("aufgeben");
    QTest::addColumn<QByteArray>("am_ende");

    // B's game waited for the lock when A's reset landed: it counts after it.
    QTest::newRow("Sperre wird frei") << false << QByteArray("1\r\n0\r\n0\r\n1\r\n");
    QTest::newRow("aufgegeben") << true << QByteArray("4\r\n1\r\n0\r\n5\r\n");
}

// A "Löschen" waiting for a lock held elsewhere keeps the counters it would reset until it
// is in the file; given up, it keeps them. The order of changes is the order they land in the
// file.
void TestStatistikdatei::loeschen_wartet_auf_die_sperre() {
    QFETCH(bool, aufgeben);
    QFETCH(QByteArray, am_ende);
    QVERIFY(datei_anlegen(pfad(), "3\r\n1\r\n0\r\n4\r\n"));
    Statistikdatei a(datei());
    Statistikdatei b(datei());
    QVERIFY(!a.laden());
    QVERIFY(!b.laden());
    {
        const FremdeSperre andere(pfad());
        QVERIFY(andere.halten());
        QCOMPARE(a.loeschen(), std::make_error_code(std::errc::operation_would_block));
        QVERIFY(a.wartet());
        QVERIFY(a.loeschen_wartet());
        QVERIFY(!a.speicherfehler());
        QCOMPARE(a.ohne_loeschen(), (Spielstatistik{3, 1, 0, 4}));
        QCOMPARE(a.zaehler(), Spielstatistik{});
        b.partie_zaehlen(Ergebnis::gewonnen);
        QVERIFY(b.wartet());
        QCOMPARE(inhalt_von(pfad()), QByteArray("3\r\n1\r\n0\r\n4\r\n"));
    }
    if (aufgeben) {
        a.loeschen_aufgeben();
        QVERIFY(!a.wartet());
        QVERIFY(!a.ausstehend());
        QCOMPARE(a.zaehler(), (Spielstatistik{3, 1, 0, 4}));
    } else {
        QVERIFY(!a.speichern());
        QCOMPARE(a.zaehler(), Spielstatistik{});
        QCOMPARE(inhalt_von(pfad()), QByteArray("0\r\n0\r\n0\r\n0\r\n"));
    }
    QVERIFY(!b.speichern());
    QVERIFY(!a.speichern());
    QCOMPARE(inhalt_von(pfad()), am_ende);
}

void TestStatistikdatei::zaehler_am_limit_laufen_nicht_ueber_data() {
    // Steps as in zwei_kopien: copy A or B, then g/v/r.
    QTest::addColumn<QByteArray>("vorher");
    QTest::addColumn<QString>("schritte");
    QTest::addColumn<QByteArray>("nachher");

    // 9223372036854775807 is the largest counter.
    QTest::newRow("alle am Limit, je ein Spiel")
        << QByteArray("9223372036854775807\r\n9223372036854775807\r\n"
                      "9223372036854775807\r\n9223372036854775807\r\n")
        << "Ag Av Ar"
        << QByteArray("9223372036854775807\r\n9223372036854775807\r\n"
                      "9223372036854775807\r\n9223372036854775807\r\n");
    QTest::newRow("eins unter dem Limit, zwei Siege")
        << QByteArray("9223372036854775806\r\n0\r\n0\r\n9223372036854775806\r\n") << "Ag Ag"
        << QByteArray("9223372036854775807\r\n0\r\n0\r\n9223372036854775807\r\n");
    QTest::newRow("nur die Summe am Limit")
        << QByteArray("9223372036854775000\r\n1000\r\n0\r\n9223372036854775807\r\n") << "Ar"
        << QByteArray("9223372036854775000\r\n1000\r\n1\r\n9223372036854775807\r\n");
    // B's game meets the file A has just brought to the limit: the sum of file and journal.
    QTest::newRow("zweite Kopie addiert am Limit")
        << QByteArray("9223372036854775806\r\n0\r\n0\r\n9223372036854775806\r\n") << "Ag Bg"
        << QByteArray("9223372036854775807\r\n0\r\n0\r\n9223372036854775807\r\n");
}

// Counters from an edited file may stand at the type's limit: counting and adding the journal
// to the file hold there instead of wrapping round to negative counts.
void TestStatistikdatei::zaehler_am_limit_laufen_nicht_ueber() {
    QFETCH(QByteArray, vorher);
    QFETCH(QString, schritte);
    QFETCH(QByteArray, nachher);
    QVERIFY(datei_anlegen(pfad(), vorher));

    std::map<QChar, Statistikdatei> kopien;
    kopien.try_emplace(u'A', datei());
    kopien.try_emplace(u'B', datei());
    for (auto& [name, kopie] : kopien) {
        QVERIFY(!kopie.laden());
        QVERIFY(!kopie.ladebericht().etwas_zu_sagen());
    }
    const std::map<QChar, Ergebnis> ergebnisse{
        {u'g', Ergebnis::gewonnen}, {u'v', Ergebnis::verloren}, {u'r', Ergebnis::remis}};
    for (const QString& schritt : schritte.split(u' ')) {
        if (schritt == u'Z') {
            QFile datei(pfad());
            QVERIFY(datei.open(QIODevice::Append));
            QCOMPARE(datei.write("\r\n"), 2);
            continue;
        }
        Statistikdatei& kopie = kopien.at(schritt.at(0));
        kopie.partie_zaehlen(ergebnisse.at(schritt.at(1)));
        QVERIFY(!kopie.speicherfehler());
    }
    QCOMPARE(inhalt_von(pfad()), nachher);
    QCOMPARE(eintraege(ordner_->path()), QStringList{"Dorvak_.dat"});
}

void TestStatistikdatei::ende_data() {
    QTest::addColumn<QByteArray>("vorher"); // empty: a directory stands in the file's place
    // Steps before the end: S another program takes the lock, g a game won, L "Löschen",
    // X the file removed; after it, A "Aufgeben" in the statistics window still open.
    QTest::addColumn<QString>("schritte");
    QTest::addColumn<QByteArray>("nachher"); // empty: the directory stays
    QTest::addColumn<bool>("gesichert");

    const QByteArray eigen = "3\r\n1\r\n0\r\n4\r\n";
    const QByteArray lf = "3\n1\n0\n4\n";
    QTest::newRow("LF-Zeilen, nichts gespielt") << lf << "" << eigen << true;
    QTest::newRow("führende Nullen, nichts gespielt")
        << QByteArray("003\r\n01\r\n0\r\n4\r\n") << "" << eigen << true;
    QTest::newRow("entfernt während des Laufs") << eigen << "X" << eigen << true;
    QTest::newRow("ein Spiel") << lf << "g" << QByteArray("4\r\n1\r\n0\r\n5\r\n") << true;
    QTest::newRow("gesperrt, nichts gespielt") << lf << "S" << lf << true;
    QTest::newRow("gesperrt, ein Spiel") << lf << "Sg" << lf << false;
    QTest::newRow("gesperrt, Löschen, nach dem Ende aufgegeben") << lf << "SLA" << lf << false;
    QTest::newRow("Verzeichnis an Stelle der Datei") << QByteArray() << "" << QByteArray() << false;
}

// The end saves the counters in the game's own form whenever it gets the lock, and says
// whether the file then holds this copy's counters: only that decides the exit status.
void TestStatistikdatei::ende() {
    QFETCH(QByteArray, vorher);
    QFETCH(QString, schritte);
    QFETCH(QByteArray, nachher);
    QFETCH(bool, gesichert);
    if (vorher.isEmpty())
        QVERIFY(QDir(ordner_->path()).mkdir("Dorvak_.dat"));
    else
        QVERIFY(datei_anlegen(pfad(), vorher));
    Statistikdatei statistik(datei(), std::chrono::milliseconds{50});
    static_cast<void>(statistik.laden());
    std::unique_ptr<FremdeSperre> andere;
    for (const QChar schritt : schritte) {
        if (schritt == u'S') {
            andere = std::make_unique<FremdeSperre>(pfad());
            QVERIFY(andere->halten());
        } else if (schritt == u'g') {
            statistik.partie_zaehlen(Ergebnis::gewonnen);
        } else if (schritt == u'L') {
            static_cast<void>(statistik.loeschen());
        } else if (schritt == u'X') {
            QVERIFY(QFile::remove(pfad()));
        }
    }
    QCOMPARE(statistik.beenden(std::chrono::milliseconds{50}), gesichert);
    if (schritte.endsWith(u'A'))
        statistik.loeschen_aufgeben();
    QCOMPARE(statistik.gesichert(), gesichert);
    if (nachher.isEmpty())
        QVERIFY(QFileInfo(pfad()).isDir());
    else
        QCOMPARE(inhalt_von(pfad()), nachher);
}

// A save keeps what the player set on the file: an ACL entry, with the group's rights as
// they were (the mode's group bits carry the ACL's mask), and an extended attribute. In the
// build folder, since a tmpfs may take no user attributes.
void TestStatistikdatei::acl_und_attribute_bleiben() {
    QTemporaryDir ordner(QDir::currentPath() + QStringLiteral("/acl-XXXXXX"));
    QVERIFY(ordner.isValid());
    const QString pfad = ordner.filePath("Dorvak_.dat");
    const QByteArray name = QFile::encodeName(pfad);
    QVERIFY(datei_anlegen(pfad, "3\r\n1\r\n0\r\n4\r\n"));
    QCOMPARE(::chmod(name.constData(), 0640), 0);
    const auto ausgabe = [](const QString& programm, const QStringList& argumente) {
        QProcess prozess;
        prozess.start(programm, argumente);
        if (!prozess.waitForFinished() || prozess.exitStatus() != QProcess::NormalExit ||
            prozess.exitCode() != 0)
            return std::optional<QString>();
        return std::optional(QString::fromUtf8(prozess.readAllStandardOutput()));
    };
    if (!ausgabe(QStringLiteral("setfacl"),
                 {QStringLiteral("-m"), QStringLiteral("u:nobody:rw"), pfad}))
        QSKIP("setfacl fehlt, oder das Dateisystem nimmt keine ACL");
    constexpr std::string_view notiz = "Zähler des Spielers";
    if (::setxattr(name.constData(), "user.xdg.comment", notiz.data(), notiz.size(), 0) != 0)
        QSKIP("das Dateisystem nimmt keine user.-Attribute");
    const QStringList getfacl{QStringLiteral("-c"), QStringLiteral("-p"), pfad};
    const QString acl_vorher = ausgabe(QStringLiteral("getfacl"), getfacl).value_or(QString());
    QVERIFY(acl_vorher.contains(QStringLiteral("user:nobody:rw-")));
    QVERIFY(acl_vorher.contains(QStringLiteral("group::r--")));

    Statistikdatei statistik(pfad.toStdString());
    QVERIFY(!statistik.laden());
    statistik.partie_zaehlen(Ergebnis::gewonnen);
    QVERIFY(!statistik.speicherfehler());
    QCOMPARE(inhalt_von(pfad), QByteArray("4\r\n1\r\n0\r\n5\r\n"));

    QCOMPARE(ausgabe(QStringLiteral("getfacl"), getfacl).value_or(QString()), acl_vorher);
    std::array<char, 64> wert{};
    const ssize_t laenge =
        ::getxattr(name.constData(), "user.xdg.comment", wert.data(), wert.size());
    QCOMPARE(std::string_view(wert.data(), laenge < 0 ? 0 : std::size_t(laenge)), notiz);
    struct stat status {};
    QCOMPARE(::stat(name.constData(), &status), 0);
    QCOMPARE(status.st_mode & 07777, mode_t{0660}); // the mask rw- in the group bits, as before
}

// The game's folder removed while it runs: the end fails, says so and names the folder,
// which the current directory no longer can.
void TestStatistikdatei::entfernter_ordner_wird_genannt() {
    const QString vorher = QDir::currentPath();
    const QString ordner = ordner_->filePath("spiele");
    QVERIFY(QDir().mkdir(ordner));
    QVERIFY(QDir::setCurrent(ordner));
    std::optional<Statistikdatei> statistik;
    statistik.emplace("Dorvak_.dat");
    const bool geladen = !statistik->laden();
    const bool entfernt = QFile::remove(ordner + "/Dorvak_.dat") && QDir().rmdir(ordner);
    const bool gesichert = statistik->beenden(std::chrono::milliseconds{50});
    QVERIFY(QDir::setCurrent(vorher));
    QVERIFY(geladen);
    QVERIFY(entfernt);
    QVERIFY(!gesichert);
    QCOMPARE(statistik->speicherfehler(),
             std::make_error_code(std::errc::no_such_file_or_directory));
    QCOMPARE(QString::fromStdString(statistik->pfad().string()), ordner + "/Dorvak_.dat");
}

// The temporary file a killed save left, met by a start under a busy lock: the first save
// that gets the lock removes it.
void TestStatistikdatei::reste_gehen_sobald_die_sperre_frei_ist() {
    QVERIFY(datei_anlegen(pfad(), "3\r\n1\r\n0\r\n4\r\n"));
    QVERIFY(datei_anlegen(ordner_->filePath(".Dorvak_.dat.speichern-Ab12Cd"), "3\r\n"));
    Statistikdatei statistik(datei(), std::chrono::milliseconds{50});
    {
        const FremdeSperre andere(pfad());
        QVERIFY(andere.halten());
        QVERIFY(!statistik.laden());
        QCOMPARE(statistik.zaehler(), (Spielstatistik{3, 1, 0, 4}));
    }
    QCOMPARE(eintraege(ordner_->path()).size(), 2);
    statistik.partie_zaehlen(Ergebnis::gewonnen);
    QVERIFY(!statistik.speicherfehler());
    QCOMPARE(eintraege(ordner_->path()), QStringList{"Dorvak_.dat"});
}

void TestStatistikdatei::geteilter_ordner_data() {
    QTest::addColumn<QString>("art");       // what stands at the name: link, hard link
    QTest::addColumn<bool>("ziel_da");      // the link's target exists
    QTest::addColumn<bool>("fremd");        // the link belongs to another user
    QTest::addColumn<bool>("ordner_fremd"); // the folder belongs to that user
    QTest::addColumn<bool>("verweigert");

    QTest::newRow("fremde Verknüpfung auf eine Datei des Spielers")
        << "link" << true << true << false << true;
    QTest::newRow("fremde Verknüpfung ins Leere") << "link" << false << true << false << true;
    QTest::newRow("eigene Verknüpfung ins Leere") << "link" << false << false << false << true;
    QTest::newRow("zweiter Name einer Datei des Spielers")
        << "hardlink" << true << false << false << true;
    QTest::newRow("eigene Verknüpfung auf eine Datei") << "link" << true << false << false << false;
    QTest::newRow("Verknüpfung des Ordnerbesitzers") << "link" << true << true << true << false;
}

// In a folder where everybody may write and only an entry's owner may remove it (mode 1777,
// as /tmp), someone else's link or second name is never followed: not to read, not to write,
// not to create; the games count in memory and the end says they are not saved.
void TestStatistikdatei::geteilter_ordner() {
    QFETCH(QString, art);
    QFETCH(bool, ziel_da);
    QFETCH(bool, fremd);
    QFETCH(bool, ordner_fremd);
    QFETCH(bool, verweigert);
    if (::geteuid() != 0)
        QSKIP("needs root to hand a link to another user");
    constexpr uid_t niemand = 65534;
    const QString geteilt = ordner_->filePath("geteilt");
    const QString wichtig = ordner_->filePath("wichtig.txt");
    const QByteArray inhalt = "Notizen des Spielers\n";
    QVERIFY(QDir().mkdir(geteilt));
    QCOMPARE(::chmod(QFile::encodeName(geteilt).constData(), 01777), 0);
    if (ordner_fremd)
        QCOMPARE(::chown(QFile::encodeName(geteilt).constData(), niemand, niemand), 0);
    if (ziel_da)
        QVERIFY(datei_anlegen(wichtig, inhalt));
    const QString name = geteilt + "/Dorvak_.dat";
    const QByteArray ziel = QFile::encodeName(wichtig);
    const QByteArray eintrag = QFile::encodeName(name);
    if (art == "link") {
        QCOMPARE(::symlink(ziel.constData(), eintrag.constData()), 0);
        if (fremd)
            QCOMPARE(::lchown(eintrag.constData(), niemand, niemand), 0);
    } else {
        QCOMPARE(::link(ziel.constData(), eintrag.constData()), 0);
    }

    Statistikdatei statistik(name.toStdString());
    const std::error_code geladen = statistik.laden();
    statistik.partie_zaehlen(Ergebnis::gewonnen);
    QCOMPARE(statistik.zaehler().gewonnene_partien, 1);
    const bool gesichert = statistik.beenden(std::chrono::milliseconds{50});
    QCOMPARE(QFileInfo(wichtig).exists(), ziel_da || !verweigert);
    if (verweigert) {
        QCOMPARE(geladen, std::make_error_code(std::errc::permission_denied));
        QVERIFY(statistik.ladebericht().verweigert);
        QVERIFY(!gesichert);
        if (ziel_da)
            QCOMPARE(inhalt_von(wichtig), inhalt);
        QCOMPARE(eintraege(ordner_->path()),
                 ziel_da ? QStringList({"geteilt", "wichtig.txt"}) : QStringList{"geteilt"});
        QCOMPARE(eintraege(geteilt), QStringList{"Dorvak_.dat"});
    } else {
        QVERIFY(!geladen);
        QVERIFY(gesichert);
        QCOMPARE(inhalt_von(wichtig), QByteArray("1\r\n0\r\n0\r\n1\r\n"));
    }
}

// A FIFO that cannot be moved aside (every kept name is taken) makes every save fail alike:
// it is told once, not after every game.
void TestStatistikdatei::gleicher_bericht_einmal() {
    for (int nummer = 1; nummer < 1000; ++nummer)
        QVERIFY(datei_anlegen(
            pfad() + (nummer == 1 ? QString(".alt") : QStringLiteral(".alt-%1").arg(nummer)),
            "älter"));
    QCOMPARE(::mkfifo(QFile::encodeName(pfad()).constData(), 0600), 0);
    Statistikdatei statistik(datei());
    QCOMPARE(statistik.laden(), std::make_error_code(std::errc::invalid_argument));
    QVERIFY(statistik.ladebericht().geschuetzt);
    const int erste = statistik.berichtnummer();
    for (int spiel = 0; spiel < 3; ++spiel) {
        statistik.partie_zaehlen(Ergebnis::gewonnen);
        QVERIFY(statistik.speicherfehler());
    }
    QCOMPARE(statistik.berichtnummer(), erste);
    QCOMPARE(statistik.zaehler().gewonnene_partien, 3);
    QVERIFY(QFileInfo(pfad()).exists() && !QFileInfo(pfad()).isFile());
}

QTEST_GUILESS_MAIN(TestStatistikdatei)
#include "test_statistikdatei_eigner.moc"
