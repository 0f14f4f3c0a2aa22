// The statistics file's owner: several copies of the game in one folder share the file
// through its lock and their journals, a file that cannot be read cleanly is kept before
// anything replaces it, and a failed save keeps its games for the next one.
#include "stats/datei/dateizugriff.h"
#include "stats/datei/statistikdatei.h"
#include "stoerung.h"
#include "tests/stuetze/dateieintrag.h"
#include "tests/stuetze/dateifaelle.h"
#include "tests/stuetze/testdateien.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <optional>

#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>

Q_DECLARE_METATYPE(Dateifall)
Q_DECLARE_METATYPE(Spielstatistik)
Q_DECLARE_METATYPE(Stoerung)

char* toString(const Spielstatistik& s) {
    return QTest::toString(QStringLiteral("{%1, %2, %3, %4}")
                               .arg(s.gewonnene_partien)
                               .arg(s.verlorene_partien)
                               .arg(s.remis_partien)
                               .arg(s.gesamte_partien));
}

namespace {

QByteArray text_von(const Spielstatistik& s) {
    return QByteArray::fromStdString(statistik_text(s));
}

Spielstatistik mit_summe(Spielstatistik s) {
    s.gesamte_partien = gesamt_berechnen(s);
    return s;
}

// Holds the file's lock from outside, as another copy in the middle of a save does.
class FremdeSperre {
  public:
    explicit FremdeSperre(const QString& pfad)
        : fd_(::open(QFile::encodeName(pfad).constData(), O_RDONLY | O_CLOEXEC)) {}
    ~FremdeSperre() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FremdeSperre(const FremdeSperre&) = delete;
    FremdeSperre& operator=(const FremdeSperre&) = delete;
    bool halten() const { return fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }

  private:
    int fd_;
};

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
    void lesefehler_wird_aufbewahrt();
    void gescheitertes_speichern_behaelt_das_journal_data();
    void gescheitertes_speichern_behaelt_das_journal();
    void belegte_sperre_haengt_nicht();
    void fehlende_datei_beim_speichern();
    void an_ort_und_stelle_mit_alten_rechten();
    void fifo_wird_nie_geoeffnet_data();
    void fifo_wird_nie_geoeffnet();
    void zaehler_am_limit_laufen_nicht_ueber_data();
    void zaehler_am_limit_laufen_nicht_ueber();

  private:
    QString pfad() const { return ordner_->filePath("Dorvak_.dat"); }
    std::filesystem::path datei() const { return pfad().toStdString(); }

    std::optional<QTemporaryDir> ordner_;
};

void TestStatistikdatei::init() {
    ordner_.emplace();
    QVERIFY(ordner_->isValid());
}

void TestStatistikdatei::zwei_kopien_data() {
    // Steps, blank-separated: copy A or B, then g/v/r (a game won, lost, drawn), L
    // ("Löschen") or E (the end's save).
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

    Statistikdatei statistik(angelegt.pfad);
    const std::error_code erwartet =
        fall.fehler == std::errc{} ? std::error_code{} : std::make_error_code(fall.fehler);
    QCOMPARE(statistik.laden(), erwartet);
    QCOMPARE(statistik.zaehler(), fall.zaehler);
    const QString alt = pfad() + ".alt";
    QCOMPARE(QString::fromStdString(statistik.ladebericht().aufbewahrt.string()),
             fall.aufbewahrt ? alt : QString());
    if (!fall.aufbewahrt)
        return;
    if (fall.eintrag.art == Eintrag::Art::datei)
        QCOMPARE(inhalt_von(alt), QByteArray::fromStdString(fall.eintrag.inhalt));
    else if (fall.eintrag.art == Eintrag::Art::duenn)
        QCOMPARE(QFileInfo(alt).size(), qint64(fall.eintrag.groesse));
    QCOMPARE(inhalt_von(pfad()), text_von(fall.zaehler));
}

void TestStatistikdatei::unsaubere_datei_wird_aufbewahrt_data() {
    QTest::addColumn<QByteArray>("inhalt");
    QTest::addColumn<Spielstatistik>("gelesen");

    QTest::newRow("Byte-Order-Mark") << QByteArray("\xEF\xBB\xBF"
                                                   "7\r\n5\r\n2\r\n14\r\n")
                                     << Spielstatistik{7, 5, 2, 14};
    QTest::newRow("LF") << QByteArray("7\n5\n2\n14\n") << Spielstatistik{7, 5, 2, 14};
    QTest::newRow("Leerzeichen") << QByteArray(" 7\r\n5\r\n2\r\n14\r\n")
                                 << Spielstatistik{7, 5, 2, 14};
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

// A read error at the start: nothing of the file can be used, but it is kept whole.
void TestStatistikdatei::lesefehler_wird_aufbewahrt() {
    const QByteArray alt = "1000\r\n20\r\n3\r\n1023\r\n";
    QVERIFY(datei_anlegen(pfad(), alt));
    Statistikdatei statistik(datei());
    {
        const StoerungScharf lesen({Aufruf::lesen, EIO, 1});
        QCOMPARE(statistik.laden(), std::make_error_code(std::errc::io_error));
    }
    const Ladebericht& bericht = statistik.ladebericht();
    QCOMPARE(bericht.schritt, Schritt::lesen);
    QCOMPARE(QString::fromStdString(bericht.aufbewahrt.string()), pfad() + ".alt");
    QCOMPARE(statistik.zaehler(), Spielstatistik{});
    QCOMPARE(inhalt_von(pfad() + ".alt"), alt);
    QCOMPARE(inhalt_von(pfad()), text_von({}));

    statistik.partie_zaehlen(Ergebnis::gewonnen);
    QCOMPARE(inhalt_von(pfad()), text_von({1, 0, 0, 1}));
    QCOMPARE(inhalt_von(pfad() + ".alt"), alt);
}

void TestStatistikdatei::gescheitertes_speichern_behaelt_das_journal_data() {
    QTest::addColumn<Stoerung>("stoerung");
    QTest::addColumn<bool>("verloren"); // the save reports a failure
    QTest::newRow("write ENOSPC") << Stoerung{Aufruf::write, ENOSPC, 1} << true;
    QTest::newRow("rename EIO") << Stoerung{Aufruf::rename, EIO, 1} << true;
    QTest::newRow("fsync EIO") << Stoerung{Aufruf::fsync, EIO, 1} << true;
    // The rename happened: the games are in the file and must not be counted again.
    QTest::newRow("fsync des Verzeichnisses EIO")
        << Stoerung{Aufruf::verzeichnis_fsync, EIO, 1} << false;
}

// The journal is cleared exactly when the new bytes are in the file: a failed save keeps
// its game for the next one, a save that only failed to sync the folder does not.
void TestStatistikdatei::gescheitertes_speichern_behaelt_das_journal() {
    QFETCH(Stoerung, stoerung);
    QFETCH(bool, verloren);
    QVERIFY(datei_anlegen(pfad(), "3\r\n1\r\n0\r\n4\r\n"));
    Statistikdatei statistik(datei());
    QVERIFY(!statistik.laden());
    {
        const StoerungScharf scharf(stoerung);
        statistik.partie_zaehlen(Ergebnis::gewonnen);
    }
    QCOMPARE(static_cast<bool>(statistik.speicherfehler()), verloren);
    QCOMPARE(statistik.zaehler(), (Spielstatistik{4, 1, 0, 5}));
    QCOMPARE(inhalt_von(pfad()),
             verloren ? QByteArray("3\r\n1\r\n0\r\n4\r\n") : text_von({4, 1, 0, 5}));

    statistik.partie_zaehlen(Ergebnis::remis);
    QVERIFY(!statistik.speicherfehler());
    QCOMPARE(inhalt_von(pfad()), text_von({4, 1, 1, 6}));
    QCOMPARE(eintraege(ordner_->path()), QStringList{"Dorvak_.dat"});
}

// A lock another copy does not give back costs a failed save within the bound, never a
// hang; the games wait in the journal.
void TestStatistikdatei::belegte_sperre_haengt_nicht() {
    QVERIFY(datei_anlegen(pfad(), "3\r\n1\r\n0\r\n4\r\n"));
    Statistikdatei statistik(datei(), std::chrono::milliseconds{100});
    QVERIFY(!statistik.laden());
    {
        const FremdeSperre andere(pfad());
        QVERIFY(andere.halten());
        statistik.partie_zaehlen(Ergebnis::verloren);
        QCOMPARE(statistik.speicherfehler(),
                 std::make_error_code(std::errc::operation_would_block));
        QCOMPARE(statistik.zaehler(), (Spielstatistik{3, 2, 0, 5}));
        QCOMPARE(inhalt_von(pfad()), QByteArray("3\r\n1\r\n0\r\n4\r\n"));

        Statistikdatei spaet(datei(), std::chrono::milliseconds{100});
        QCOMPARE(spaet.laden(), std::make_error_code(std::errc::operation_would_block));
        QCOMPARE(spaet.ladebericht().schritt, Schritt::sperren);
    }
    statistik.partie_zaehlen(Ergebnis::gewonnen);
    QVERIFY(!statistik.speicherfehler());
    QCOMPARE(inhalt_von(pfad()), text_von({4, 2, 0, 6}));
}

// A file gone or spoilt between two saves: the base is what this copy saved last, not 0.
void TestStatistikdatei::fehlende_datei_beim_speichern() {
    QVERIFY(datei_anlegen(pfad(), "3\r\n1\r\n0\r\n4\r\n"));
    Statistikdatei statistik(datei());
    QVERIFY(!statistik.laden());
    QVERIFY(QFile::remove(pfad()));
    statistik.partie_zaehlen(Ergebnis::gewonnen);
    QCOMPARE(inhalt_von(pfad()), text_von({4, 1, 0, 5}));

    QVERIFY(datei_anlegen(pfad(), "Notizen des Spielers"));
    statistik.partie_zaehlen(Ergebnis::gewonnen);
    QCOMPARE(inhalt_von(pfad()), text_von({5, 1, 0, 6}));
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
    QCOMPARE(inhalt_von(pfad()), text_von({4, 1, 0, 5}));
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
    QCOMPARE(inhalt_von(pfad()), text_von({1, 0, 0, 1}));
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
        Statistikdatei& kopie = kopien.at(schritt.at(0));
        kopie.partie_zaehlen(ergebnisse.at(schritt.at(1)));
        QVERIFY(!kopie.speicherfehler());
    }
    QCOMPARE(inhalt_von(pfad()), nachher);
    QCOMPARE(eintraege(ordner_->path()), QStringList{"Dorvak_.dat"});
}

QTEST_GUILESS_MAIN(TestStatistikdatei)
#include "test_statistikdatei.moc"
