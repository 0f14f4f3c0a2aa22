// The statistics file's format and its one write path: exact bytes, lenient reading and what
// it loses, the save through links, hard links and odd entries, and the leftovers of an
// interrupted save, all in temporary directories.
#include "tests/stuetze/dateieintrag.h"
#include "tests/stuetze/dateifaelle.h"
#include "tests/stuetze/testdateien.h"
#include "tests/stuetze/zaehlerausgabe.h"

#include "stats/datei/dateivorgang.h"
#include "stats/datei/statistikformat.h"
#include "tests/stuetze/dateischreiber.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <limits>
#include <optional>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_METATYPE(Spielstatistik)
Q_DECLARE_METATYPE(std::errc)
Q_DECLARE_METATYPE(Dateifall)
Q_DECLARE_METATYPE(Eintrag)
Q_DECLARE_METATYPE(std::optional<Eintrag>)

namespace {

constexpr Zaehler groesster = std::numeric_limits<Zaehler>::max();
constexpr Zaehler kleinster = std::numeric_limits<Zaehler>::min();

// The cases the reader sees whole: regular files within its read limit.
bool ganz_gelesen(const Dateifall& fall) {
    return nur_bytes(fall) && fall.eintrag.inhalt.size() <= hoechstens_lesen;
}
const QByteArray vier_nullen = "0\r\n0\r\n0\r\n0\r\n";

std::filesystem::path als_pfad(const QString& text) {
    return text.toStdString();
}

mode_t dateirechte(const QString& pfad) {
    struct stat status {};
    if (::lstat(QFile::encodeName(pfad).constData(), &status) != 0)
        return 0;
    return status.st_mode;
}

// Restores the umask at the end of a test, also when a check fails.
class UmaskSetzen {
  public:
    explicit UmaskSetzen(mode_t maske) : alt_(::umask(maske)) {}
    ~UmaskSetzen() { ::umask(alt_); }
    UmaskSetzen(const UmaskSetzen&) = delete;
    UmaskSetzen& operator=(const UmaskSetzen&) = delete;

  private:
    mode_t alt_;
};

// Makes every write beyond `bytes` fail with EFBIG, as a full disk would, which
// works even for root. The signal that would otherwise end the process is ignored.
class DateigroesseBegrenzen {
  public:
    explicit DateigroesseBegrenzen(rlim_t bytes) {
        alt_signal_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &alt_);
        rlimit neu = alt_;
        neu.rlim_cur = bytes;
        gesetzt_ = ::setrlimit(RLIMIT_FSIZE, &neu) == 0;
    }
    ~DateigroesseBegrenzen() {
        ::setrlimit(RLIMIT_FSIZE, &alt_);
        std::signal(SIGXFSZ, alt_signal_);
    }
    DateigroesseBegrenzen(const DateigroesseBegrenzen&) = delete;
    DateigroesseBegrenzen& operator=(const DateigroesseBegrenzen&) = delete;
    bool gesetzt() const { return gesetzt_; }

  private:
    rlimit alt_{};
    void (*alt_signal_)(int);
    bool gesetzt_ = false;
};

} // namespace

class TestStatistikDatei : public QObject {
    Q_OBJECT

  private slots:
    void text_und_zurueck_data();
    void text_und_zurueck();
    void lesen_data();
    void lesen();
    void verlustfrei_data();
    void verlustfrei();
    void schreiben_data();
    void schreiben();
    void schreiben_fehler_data();
    void schreiben_fehler();
    void schreiben_abgebrochen_laesst_alte_datei();
    void verwaiste_dateien_data();
    void verwaiste_dateien();
};

void TestStatistikDatei::text_und_zurueck_data() {
    QTest::addColumn<Spielstatistik>("statistik");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("7 gewonnen, 5 verloren, 2 remis")
        << Spielstatistik{7, 5, 2, 14} << QByteArray("7\r\n5\r\n2\r\n14\r\n");
    QTest::newRow("alles 0") << Spielstatistik{} << vier_nullen;
    QTest::newRow("negativ") << Spielstatistik{-1, 0, -20, -21}
                             << QByteArray("-1\r\n0\r\n-20\r\n-21\r\n");
    QTest::newRow("Grenzen des Typs")
        << Spielstatistik{groesster, kleinster, 0, groesster}
        << QByteArray("9223372036854775807\r\n-9223372036854775808\r\n0\r\n"
                      "9223372036854775807\r\n");
}

// Text and file round trips, so that what one run saves the next run reads.
void TestStatistikDatei::text_und_zurueck() {
    QFETCH(Spielstatistik, statistik);
    QFETCH(QByteArray, bytes);

    QCOMPARE(QByteArray::fromStdString(statistik_text(statistik)), bytes);
    const std::string_view gelesen(bytes.constData(), bytes.size());
    QCOMPARE(statistik_lesen(gelesen).zaehler, statistik);
    QVERIFY(statistik_lesen(gelesen).verlustfrei);

    QTemporaryDir verzeichnis;
    QVERIFY(verzeichnis.isValid());
    const QString pfad = verzeichnis.filePath("Dorvak_.dat");
    QVERIFY(statistik_schreiben(als_pfad(pfad), statistik));
    QCOMPARE(inhalt_von(pfad), bytes);
}

// The reading rules on the bytes of every case that is a regular file and fits within the
// read limit; the table of file cases holds them.
void TestStatistikDatei::lesen_data() {
    QTest::addColumn<QByteArray>("inhalt");
    QTest::addColumn<Spielstatistik>("erwartet");

    for (const Dateifall& fall : dateifaelle())
        if (ganz_gelesen(fall))
            QTest::newRow(fall.name.c_str())
                << QByteArray::fromStdString(fall.eintrag.inhalt) << fall.zaehler;
}

void TestStatistikDatei::lesen() {
    QFETCH(QByteArray, inhalt);
    QFETCH(Spielstatistik, erwartet);

    QCOMPARE(statistik_lesen(std::string_view(inhalt.constData(), inhalt.size())).zaehler,
             erwartet);
}

void TestStatistikDatei::verlustfrei_data() {
    QTest::addColumn<QByteArray>("inhalt");
    QTest::addColumn<bool>("erwartet");

    for (const Dateifall& fall : dateifaelle())
        if (ganz_gelesen(fall))
            QTest::newRow(fall.name.c_str())
                << QByteArray::fromStdString(fall.eintrag.inhalt) << !fall.aufbewahrt;
}

// What a start reads quietly and what it keeps aside: the table says it for every case.
void TestStatistikDatei::verlustfrei() {
    QFETCH(QByteArray, inhalt);
    QFETCH(bool, erwartet);

    QCOMPARE(statistik_lesen(std::string_view(inhalt.constData(), inhalt.size())).verlustfrei,
             erwartet);
}

void TestStatistikDatei::schreiben_data() {
    QTest::addColumn<std::optional<Eintrag>>("vorher");  // what stands in the file's place
    QTest::addColumn<std::optional<Eintrag>>("daneben"); // what stands at "ziel" beside it
    QTest::addColumn<uint>("umask");
    QTest::addColumn<uint>("rechte");        // of the old file, or 0 for what a new file gets
    QTest::addColumn<QByteArray>("im_ziel"); // what "ziel" holds afterwards, if it exists

    const std::optional<Eintrag> nichts;
    const std::optional alt = Eintrag::datei("alt\r\n");
    const std::optional link = Eintrag::verknuepfung("ziel");
    const QByteArray neu = "3\r\n2\r\n0\r\n5\r\n";
    QTest::newRow("neue Datei") << nichts << nichts << 022u << 0u << QByteArray();
    QTest::newRow("alte Datei") << alt << nichts << 022u << 0644u << QByteArray();
    QTest::newRow("alte Datei 0600 bleibt 0600") << alt << nichts << 022u << 0600u << QByteArray();
    QTest::newRow("alte Datei 0664 trotz strenger umask")
        << alt << nichts << 077u << 0664u << QByteArray();
    QTest::newRow("alte Datei 0604 bleibt 0604") << alt << nichts << 022u << 0604u << QByteArray();
    // A link stays a link; the file it leads to takes the counters and keeps its rights.
    QTest::newRow("Link auf andere Datei")
        << link << std::optional(Eintrag::datei("ziel")) << 022u << 0640u << neu;
    QTest::newRow("Link ohne Ziel bekommt sein Ziel") << link << nichts << 022u << 0u << neu;
    // Two names of one file: rewritten in place, so both show the new counters.
    QTest::newRow("harter Link") << alt << std::optional(Eintrag::harte_verknuepfung("Dorvak_.dat"))
                                 << 022u << 0600u << neu;
    QTest::newRow("offene umask") << nichts << nichts << 0u << 0u << QByteArray();
}

// After a save the name leads to the new bytes with the old file's rights (a new one gets
// what the umask leaves), and nothing else is left in the folder.
void TestStatistikDatei::schreiben() {
    QFETCH(std::optional<Eintrag>, vorher);
    QFETCH(std::optional<Eintrag>, daneben);
    QFETCH(uint, umask);
    QFETCH(uint, rechte);
    QFETCH(QByteArray, im_ziel);

    QTemporaryDir verzeichnis;
    QVERIFY(verzeichnis.isValid());
    const QString pfad = verzeichnis.filePath("Dorvak_.dat");
    const QString ziel = verzeichnis.filePath("ziel");
    for (const auto& [wo, was] : {std::pair{pfad, vorher}, {ziel, daneben}}) {
        if (!was)
            continue;
        const Angelegt angelegt = eintrag_anlegen(als_pfad(wo), *was);
        QVERIFY2(angelegt, angelegt.fehler.c_str());
    }
    // Through a link, the file it leads to.
    if (rechte)
        QCOMPARE(::chmod(QFile::encodeName(pfad).constData(), rechte), 0);
    QStringList erwartet{"Dorvak_.dat"};
    if (!im_ziel.isNull())
        erwartet << "ziel";
    const bool link = vorher && vorher->art == Eintrag::Art::verknuepfung;

    const UmaskSetzen maske(umask);
    QVERIFY(statistik_schreiben(als_pfad(pfad), Spielstatistik{3, 2, 0, 5}));

    QCOMPARE(inhalt_von(pfad), QByteArray("3\r\n2\r\n0\r\n5\r\n"));
    QCOMPARE(QFileInfo(pfad).isSymLink(), link);
    QCOMPARE(dateirechte(link ? ziel : pfad),
             S_IFREG | (rechte ? mode_t(rechte) : 0666 & ~mode_t(umask)));
    QCOMPARE(eintraege(verzeichnis.path()), erwartet);
    if (!im_ziel.isNull())
        QCOMPARE(inhalt_von(ziel), im_ziel);
}

void TestStatistikDatei::schreiben_fehler_data() {
    QTest::addColumn<Eintrag>("eintrag");
    QTest::addColumn<std::errc>("grund");

    QTest::newRow("Verzeichnis an Stelle der Datei")
        << Eintrag::verzeichnis("bleibt") << std::errc::is_a_directory;
    QTest::newRow("Verzeichnis fehlt")
        << Eintrag::ordner_fehlt() << std::errc::no_such_file_or_directory;
    QTest::newRow("unter einer Datei") << Eintrag::unter_datei() << std::errc::not_a_directory;
}

void TestStatistikDatei::schreiben_fehler() {
    QFETCH(Eintrag, eintrag);
    QFETCH(std::errc, grund);

    QTemporaryDir verzeichnis;
    QVERIFY(verzeichnis.isValid());
    const Angelegt angelegt =
        eintrag_anlegen(als_pfad(verzeichnis.filePath("Dorvak_.dat")), eintrag);
    QVERIFY2(angelegt, angelegt.fehler.c_str());
    const QStringList vorher = eintraege(verzeichnis.path());

    const Dateiergebnis ergebnis = statistik_schreiben(angelegt.pfad, Spielstatistik{1, 2, 3, 6});
    QVERIFY(!ergebnis);
    QCOMPARE(ergebnis.fehler, std::make_error_code(grund));
    QCOMPARE(eintraege(verzeichnis.path()), vorher);
    if (eintrag.art == Eintrag::Art::verzeichnis)
        QCOMPARE(inhalt_von(QString::fromStdString((angelegt.pfad / "inhalt").string())),
                 QByteArray::fromStdString(eintrag.inhalt));
}

// A write that stops half way, as on a full disk, must not cost the old counters.
void TestStatistikDatei::schreiben_abgebrochen_laesst_alte_datei() {
    QTemporaryDir verzeichnis;
    QVERIFY(verzeichnis.isValid());
    const QString pfad = verzeichnis.filePath("Dorvak_.dat");
    const QByteArray alt = "3\r\n1\r\n0\r\n4\r\n";
    const Angelegt angelegt = eintrag_anlegen(als_pfad(pfad), Eintrag::datei(alt.toStdString()));
    QVERIFY2(angelegt, angelegt.fehler.c_str());

    Dateiergebnis ergebnis;
    {
        const DateigroesseBegrenzen grenze(5);
        QVERIFY(grenze.gesetzt());
        ergebnis = statistik_schreiben(als_pfad(pfad), Spielstatistik{30, 10, 0, 40});
    }
    QCOMPARE(ergebnis.fehler, std::make_error_code(std::errc::file_too_large));
    QCOMPARE(inhalt_von(pfad), alt);
    QCOMPARE(eintraege(verzeichnis.path()), QStringList{"Dorvak_.dat"});
}

void TestStatistikDatei::verwaiste_dateien_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<Eintrag>("eintrag");
    QTest::addColumn<bool>("fremd"); // another user owns it
    QTest::addColumn<bool>("entfernt");

    const char* rest = ".Dorvak_.dat.speichern-AbC123";
    const Eintrag datei = Eintrag::datei("1\r\n");
    QTest::newRow("Rest eines Speicherns") << rest << datei << false << true;
    QTest::newRow("die Datei selbst") << "Dorvak_.dat" << datei << false << false;
    QTest::newRow("Sicherung des Spielers") << "Dorvak_.dat.backup" << datei << false << false;
    QTest::newRow("Sicherung mit sechs Buchstaben")
        << "Dorvak_.dat.tmp-backup" << datei << false << false;
    QTest::newRow("Sicherung mit Datum") << "Dorvak_.dat.tmp-131226" << datei << false << false;
    QTest::newRow("ohne Punkt davor") << "Dorvak_.dat.speichern-AbC123" << datei << false << false;
    QTest::newRow("vier Zeichen") << ".Dorvak_.dat.speichern-bak1" << datei << false << false;
    QTest::newRow("sieben Zeichen") << ".Dorvak_.dat.speichern-bak1234" << datei << false << false;
    QTest::newRow("Sonderzeichen") << ".Dorvak_.dat.speichern-ab-123" << datei << false << false;
    QTest::newRow("anderer Name") << ".Dorvak_.daX.speichern-AbC123" << datei << false << false;
    QTest::newRow("groesser als vier Zeilen")
        << rest << Eintrag::datei(std::string(4 * 22 + 1, '1')) << false << false;
    QTest::newRow("fremder Besitzer") << rest << datei << true << false;
    QTest::newRow("Verzeichnis") << rest << Eintrag::verzeichnis() << false << false;
    QTest::newRow("Link") << rest << Eintrag::verknuepfung("ziel") << false << false;
}

void TestStatistikDatei::verwaiste_dateien() {
    QFETCH(QString, name);
    QFETCH(Eintrag, eintrag);
    QFETCH(bool, fremd);
    QFETCH(bool, entfernt);

    QTemporaryDir verzeichnis;
    QVERIFY(verzeichnis.isValid());
    const QString ziel = verzeichnis.filePath("ziel");
    const QString kandidat = verzeichnis.filePath(name);
    for (const auto& [wo, was] : {std::pair{ziel, Eintrag::datei("ziel")}, {kandidat, eintrag}}) {
        const Angelegt angelegt = eintrag_anlegen(als_pfad(wo), was);
        QVERIFY2(angelegt, angelegt.fehler.c_str());
    }
    if (fremd &&
        ::lchown(QFile::encodeName(kandidat).constData(), ::geteuid() == 0 ? 65534 : 0, -1) != 0)
        QSKIP("die Datei kann hier keinem anderen Benutzer gegeben werden");

    verwaiste_dateien_entfernen(als_pfad(verzeichnis.filePath("Dorvak_.dat")), groesster_text);

    QCOMPARE(!QFileInfo(kandidat).exists() && !QFileInfo(kandidat).isSymLink(), entfernt);
    QCOMPARE(inhalt_von(ziel), QByteArray("ziel"));
}

QTEST_GUILESS_MAIN(TestStatistikDatei)
#include "test_dateiformat_und_schreibweg.moc"
