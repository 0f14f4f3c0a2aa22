// Tests of the statistics file: exact bytes, lenient reading, bounded loading of odd
// paths and the atomic save, all in temporary directories.
#include "tests/stuetze/dateieintrag.h"
#include "tests/stuetze/testdateien.h"

#include "stats/datei/dateizugriff.h"

#include <QDir>
#include <QElapsedTimer>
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

// These registrations let QTest data columns carry the types by value. std::optional<Eintrag> lets
// a row say that no entry stands at a place.
Q_DECLARE_METATYPE(Spielstatistik)
Q_DECLARE_METATYPE(std::errc)
Q_DECLARE_METATYPE(Eintrag)
Q_DECLARE_METATYPE(std::optional<Eintrag>)

char* toString(const Spielstatistik& s) {
    // QCOMPARE calls this overload on a mismatch to print both sides. It lists the counters in
    // field order: won, lost, drawn, total.
    return QTest::toString(QStringLiteral("{%1, %2, %3, %4}")
                               .arg(s.gewonnene_partien)
                               .arg(s.verlorene_partien)
                               .arg(s.remis_partien)
                               .arg(s.gesamte_partien));
}

namespace {

// The boundary rows spell these limits as 9223372036854775807 and -9223372036854775808, so Zaehler
// is a signed 64-bit count here.
constexpr Zaehler groesster = std::numeric_limits<Zaehler>::max();
constexpr Zaehler kleinster = std::numeric_limits<Zaehler>::min();
// These are the bytes of an all-zero statistics record. laden_fehlende_datei also expects them in
// a file that loading creates.
const QByteArray vier_nullen = "0\r\n0\r\n0\r\n0\r\n";

// Goes through toStdString, which gives UTF-8 bytes, and the path takes that narrow string as it
// is.
std::filesystem::path als_pfad(const QString& text) {
    return text.toStdString();
}

// Uses lstat, so a link reports its own mode rather than its target's. On failure it returns 0,
// which never equals S_IFREG combined with permission bits.
mode_t dateirechte(const QString& pfad) {
    struct stat status {};
    if (::lstat(QFile::encodeName(pfad).constData(), &status) != 0)
        return 0;
    return status.st_mode;
}

// Restores the umask at the end of a test, also when a check fails.
class UmaskSetzen {
  public:
    // umask returns the previous mask, which is kept here for the destructor to put back.
    explicit UmaskSetzen(mode_t maske) : alt_(::umask(maske)) {}
    ~UmaskSetzen() { ::umask(alt_); }
    // Copying is deleted, so the old mask is restored exactly once.
    UmaskSetzen(const UmaskSetzen&) = delete;
    UmaskSetzen& operator=(const UmaskSetzen&) = delete;

  private:
    mode_t alt_;
};

// Makes every write beyond `bytes` fail with EFBIG, as a full disk would, which
// works even for root. The signal that would otherwise end the process is ignored.
class DateigroesseBegrenzen {
  public:
    // Ignoring SIGXFSZ turns a write past the limit into an EFBIG error instead of ending the test
    // process. The previous handler is kept for the destructor.
    explicit DateigroesseBegrenzen(rlim_t bytes) {
        alt_signal_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &alt_);
        // Starts from the old limits, so only the soft limit drops and the hard limit stays as it
        // was.
        rlimit neu = alt_;
        neu.rlim_cur = bytes;
        // Records whether the new limit took effect. The caller checks this first, because an
        // unlimited write would not fail at all.
        gesetzt_ = ::setrlimit(RLIMIT_FSIZE, &neu) == 0;
    }
    // Undoes the constructor in reverse order: the limit first, then the signal handler.
    ~DateigroesseBegrenzen() {
        ::setrlimit(RLIMIT_FSIZE, &alt_);
        std::signal(SIGXFSZ, alt_signal_);
    }
    DateigroesseBegrenzen(const DateigroesseBegrenzen&) = delete;
    DateigroesseBegrenzen& operator=(const DateigroesseBegrenzen&) = delete;
    bool gesetzt() const { return gesetzt_; }

  private:
    // The limits in force before the constructor ran; the destructor sets them back.
    rlimit alt_{};
    void (*alt_signal_)(int);
    // Starts false and becomes true only when setrlimit succeeds.
    bool gesetzt_ = false;
};

} // namespace

// QTest runs these slots in declaration order. Each _data slot fills the rows for the slot of the
// same name without the suffix.
class TestStatistikDatei : public QObject {
    Q_OBJECT

  private slots:
    void text_und_zurueck_data();
    void text_und_zurueck();
    void lesen_data();
    void lesen();
    void laden_data();
    void laden();
    void laden_fehlende_datei();
    void laden_verweigert_data();
    void laden_verweigert();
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

    // Each counter is written in decimal on its own line ending in CR LF, in the order won, lost,
    // drawn, total.
    QTest::newRow("7 gewonnen, 5 verloren, 2 remis")
        << Spielstatistik{7, 5, 2, 14} << QByteArray("7\r\n5\r\n2\r\n14\r\n");
    QTest::newRow("alles 0") << Spielstatistik{} << vier_nullen;
    QTest::newRow("negativ") << Spielstatistik{-1, 0, -20, -21}
                             << QByteArray("-1\r\n0\r\n-20\r\n-21\r\n");
    // The total is written as given, not computed: here it is the maximum, although 1 plus the
    // minimum plus 0 would be -1.
    QTest::newRow("Grenzen des Typs")
        << Spielstatistik{groesster, kleinster, 0, groesster}
        << QByteArray("9223372036854775807\r\n-9223372036854775808\r\n0\r\n"
                      "9223372036854775807\r\n");
}

// Text and file round trips, so that what one run saves the next run reads.
void TestStatistikDatei::text_und_zurueck() {
    QFETCH(Spielstatistik, statistik);
    QFETCH(QByteArray, bytes);

    // The exact bytes are checked first. The same text must then parse back to the same counters.
    QCOMPARE(QByteArray::fromStdString(statistik_text(statistik)), bytes);
    QCOMPARE(statistik_lesen(statistik_text(statistik)), statistik);

    QTemporaryDir verzeichnis;
    QVERIFY(verzeichnis.isValid());
    const QString pfad = verzeichnis.filePath("Dorvak_.dat");
    QVERIFY(statistik_schreiben(als_pfad(pfad), statistik));
    QCOMPARE(inhalt_von(pfad), bytes);
    // The file just written must also load through the full load path, with a true result and the
    // same counters.
    const Ladeergebnis geladen = statistik_laden(als_pfad(pfad));
    QVERIFY(geladen.ergebnis);
    QCOMPARE(geladen.statistik, statistik);
}

void TestStatistikDatei::lesen_data() {
    QTest::addColumn<QByteArray>("inhalt");
    QTest::addColumn<Spielstatistik>("erwartet");

    const Spielstatistik sieben{7, 5, 2, 14};
    QTest::newRow("CR LF") << QByteArray("7\r\n5\r\n2\r\n14\r\n") << sieben;
    // A UTF-8 byte order mark at the very start is skipped.
    QTest::newRow("Byte-Order-Mark") << QByteArray("\xEF\xBB\xBF"
                                                   "7\r\n5\r\n2\r\n14\r\n")
                                     << sieben;
    // A byte order mark anywhere else spoils its line, which reads as 0. The other lines keep
    // their places.
    QTest::newRow("Byte-Order-Mark nicht am Anfang") << QByteArray("7\r\n\xEF\xBB\xBF"
                                                                   "5\r\n2\r\n14\r\n")
                                                     << Spielstatistik{7, 0, 2, 14};
    QTest::newRow("LF") << QByteArray("7\n5\n2\n14\n") << sieben;
    // A lone CR ends a line just as LF or CR LF do. The next row shows a last line without an
    // ending still counts.
    QTest::newRow("nur CR") << QByteArray("7\r5\r2\r14\r") << sieben;
    QTest::newRow("gemischte Zeilenenden") << QByteArray("7\r\n5\n2\r14") << sieben;
    // CR CR LF counts as CR, then CR LF, which leaves an empty line. The lines become 7, empty
    // (0), 5 and 2, and 14 falls to a fifth line that is dropped.
    QTest::newRow("CR CR LF sind zwei Zeilenenden")
        << QByteArray("7\r\r\n5\r\n2\r\n14\r\n") << Spielstatistik{7, 0, 5, 2};
    QTest::newRow("Leerzeichen und Tabs um die Zahl")
        << QByteArray(" 7\t\r\n\t 5 \r\n2  \r\n\t14\r\n") << sieben;
    // The minus must touch the digits. "- 7" is no number, so it reads as 0.
    QTest::newRow("Leerzeichen nach dem Minus")
        << QByteArray("- 7\r\n5\r\n2\r\n14\r\n") << Spielstatistik{0, 5, 2, 14};
    QTest::newRow("ohne letztes Zeilenende") << QByteArray("7\r\n5\r\n2\r\n14") << sieben;
    // Leading zeros are accepted, also after a minus: "-05" reads as -5.
    QTest::newRow("fuehrende Nullen")
        << QByteArray("007\r\n-05\r\n000\r\n0014\r\n") << Spielstatistik{7, -5, 0, 14};
    // A plus sign makes the line no number at all, so it reads as 0 rather than 7.
    QTest::newRow("Pluszeichen") << QByteArray("+7\r\n5\r\n2\r\n14\r\n")
                                 << Spielstatistik{0, 5, 2, 14};
    QTest::newRow("Komma, Exponent, hex, Punkt ohne Ziffern")
        << QByteArray("1,5\r\n1e3\r\n0x10\r\n.5\r\n") << Spielstatistik{};
    // A fraction is the nearest whole number, a half away from zero.
    QTest::newRow("Brueche") << QByteArray("2.5\r\n-2.5\r\n2.49\r\n-0.5\r\n")
                             << Spielstatistik{3, -3, 2, -1};
    // A dot needs digits after it. "3." reads as 0, not 3.
    QTest::newRow("Bruch ohne Ziffern danach") << QByteArray("3.\r\n5\r\n2\r\n14\r\n")
                                               << Spielstatistik{0, 5, 2, 14};
    // A line with words, even after a number, reads as 0, and so does a lone minus.
    QTest::newRow("Woerter") << QByteArray("sieben\r\n5 Spiele\r\n2\r\n-\r\n")
                             << Spielstatistik{0, 0, 2, 0};
    QTest::newRow("NUL-Bytes") << QByteArray("7\0\r\n5\r\n\0\r\n14\r\n", 15)
                               << Spielstatistik{0, 5, 0, 14};
    QTest::newRow("leer") << QByteArray() << Spielstatistik{};
    // Empty lines still count as lines, each worth 0, so later numbers keep their positions.
    QTest::newRow("leere Zeilen") << QByteArray("\r\n5\r\n\r\n14\r\n")
                                  << Spielstatistik{0, 5, 0, 14};
    // Lines that are missing read as 0, and lines after the fourth are ignored.
    QTest::newRow("zwei Zeilen") << QByteArray("7\r\n5\r\n") << Spielstatistik{7, 5, 0, 0};
    QTest::newRow("fuenf Zeilen") << QByteArray("7\r\n5\r\n2\r\n14\r\n99\r\n") << sieben;
    QTest::newRow("groesster und kleinster Wert")
        << QByteArray("9223372036854775807\r\n-9223372036854775808\r\n2\r\n14\r\n")
        << Spielstatistik{groesster, kleinster, 2, 14};
    // Beyond the counter type a number stays at its limit, as the counters do.
    QTest::newRow("eins ueber den Grenzen")
        << QByteArray("9223372036854775808\r\n-9223372036854775809\r\n2\r\n14\r\n")
        << Spielstatistik{groesster, kleinster, 2, 14};
    // The half would round up past the maximum, so the value saturates at the maximum.
    QTest::newRow("groesster Wert und ein halb")
        << QByteArray("9223372036854775807.5\r\n5\r\n2\r\n14\r\n")
        << Spielstatistik{groesster, 5, 2, 14};
    // 10000 nines saturate at the maximum instead of overflowing. 10000 leading zeros still give
    // 7, so length alone is never a reason to reject a line.
    QTest::newRow("10000 Ziffern") << QByteArray(10000, '9') + "\r\n5\r\n2\r\n14\r\n"
                                   << Spielstatistik{groesster, 5, 2, 14};
    QTest::newRow("10000 fuehrende Nullen") << QByteArray(10000, '0') + "7\r\n5\r\n2\r\n14\r\n"
                                            << sieben;
}

// The view carries the explicit size, so embedded NULs reach the parser.
void TestStatistikDatei::lesen() {
    QFETCH(QByteArray, inhalt);
    QFETCH(Spielstatistik, erwartet);

    QCOMPARE(statistik_lesen(std::string_view(inhalt.constData(), inhalt.size())), erwartet);
}

void TestStatistikDatei::laden_data() {
    QTest::addColumn<Eintrag>("eintrag");
    QTest::addColumn<Spielstatistik>("erwartet");

    const std::string drei_eins = "3\r\n1\r\n0\r\n4\r\n";
    QTest::newRow("3, 1, 0, 4") << Eintrag::datei(drei_eins) << Spielstatistik{3, 1, 0, 4};
    // An empty regular file loads as all zeros and still counts as a success.
    QTest::newRow("leere Datei") << Eintrag::datei("") << Spielstatistik{};
    // The fourth line crosses the 64 KiB read limit: only its leading zeros and the 4
    // lie before it, the "x" that would spoil it lies beyond.
    const std::string vor_grenze = "1\r\n2\r\n3\r\n";
    // vor_grenze takes 9 bytes, and 65536 − 9 − 1 = 65526 zeros follow. That places "4" at offset
    // 65535, the last byte of the 64 KiB read, and "x" at 65536, just beyond it.
    QTest::newRow("Zeile ueber die 64-KiB-Grenze")
        << Eintrag::datei(vor_grenze + std::string(64 * 1024 - vor_grenze.size() - 1, '0') +
                          "4x\r\n")
        << Spielstatistik{1, 2, 3, 4};
    // The entry holds drei_eins at its start and reaches 1 << 30 bytes, a gibibyte, most of it a
    // hole. Only the start may be read.
    QTest::newRow("1 GiB mit Loch")
        << Eintrag::duenn(drei_eins, std::uint64_t{1} << 30) << Spielstatistik{3, 1, 0, 4};
}

void TestStatistikDatei::laden() {
    QFETCH(Eintrag, eintrag);
    QFETCH(Spielstatistik, erwartet);

    QTemporaryDir verzeichnis;
    QVERIFY(verzeichnis.isValid());
    const Angelegt angelegt =
        eintrag_anlegen(als_pfad(verzeichnis.filePath("Dorvak_.dat")), eintrag);
    QVERIFY2(angelegt, angelegt.fehler.c_str());

    // The one-second bound checks that loading stops at the read limit instead of scanning a large
    // file to its end.
    QElapsedTimer uhr;
    uhr.start();
    // Loads the path eintrag_anlegen reports, which is the path it actually set up.
    const Ladeergebnis geladen = statistik_laden(angelegt.pfad);
    QVERIFY2(uhr.elapsed() < 1000, "eine große Datei wird nicht bis zu ihrem Ende gelesen");
    QVERIFY(geladen.ergebnis);
    QCOMPARE(geladen.statistik, erwartet);
}

void TestStatistikDatei::laden_fehlende_datei() {
    QTemporaryDir verzeichnis;
    QVERIFY(verzeichnis.isValid());
    const QString pfad = verzeichnis.filePath("Dorvak_.dat");

    // A missing file is no error. Loading yields zeros, creates the file holding the all-zero
    // bytes, and leaves no other name in the folder.
    const Ladeergebnis geladen = statistik_laden(als_pfad(pfad));
    QVERIFY(geladen.ergebnis);
    QCOMPARE(geladen.statistik, Spielstatistik{});
    QCOMPARE(inhalt_von(pfad), vier_nullen);
    QCOMPARE(eintraege(verzeichnis.path()), QStringList{"Dorvak_.dat"});
}

void TestStatistikDatei::laden_verweigert_data() {
    QTest::addColumn<Eintrag>("eintrag");
    QTest::addColumn<std::errc>("grund");

    QTest::newRow("Verzeichnis") << Eintrag::verzeichnis() << std::errc::is_a_directory;
    // A FIFO with no writer would block a plain open for reading. It is refused as
    // invalid_argument, and the timer below shows it returns at once.
    QTest::newRow("FIFO ohne Schreiber") << Eintrag::fifo() << std::errc::invalid_argument;
    // /dev/zero can be read without end. Reached through a link, it is refused because it is not a
    // regular file.
    QTest::newRow("Link auf /dev/zero")
        << Eintrag::verknuepfung("/dev/zero") << std::errc::invalid_argument;
    // A dangling link reports a missing entry. The unchanged folder listing shows that no file was
    // created at its target.
    QTest::newRow("Link ohne Ziel")
        << Eintrag::haengende_verknuepfung() << std::errc::no_such_file_or_directory;
    QTest::newRow("Link auf sich selbst")
        << Eintrag::schleife() << std::errc::too_many_symbolic_link_levels;
    QTest::newRow("Verzeichnis fehlt")
        << Eintrag::ordner_fehlt() << std::errc::no_such_file_or_directory;
    QTest::newRow("unter einer Datei") << Eintrag::unter_datei() << std::errc::not_a_directory;
}

// Nothing but a regular file is read, and a file is only created where no entry at all
// stands: the start neither hangs, nor reads endlessly, nor writes through a link.
void TestStatistikDatei::laden_verweigert() {
    QFETCH(Eintrag, eintrag);
    QFETCH(std::errc, grund);

    QTemporaryDir verzeichnis;
    QVERIFY(verzeichnis.isValid());
    const Angelegt angelegt =
        eintrag_anlegen(als_pfad(verzeichnis.filePath("Dorvak_.dat")), eintrag);
    QVERIFY2(angelegt, angelegt.fehler.c_str());
    // The folder is snapshotted before loading, so the last check can prove nothing was created,
    // removed or renamed.
    const QStringList vorher = eintraege(verzeichnis.path());

    QElapsedTimer uhr;
    uhr.start();
    const Ladeergebnis geladen = statistik_laden(angelegt.pfad);
    QVERIFY(uhr.elapsed() < 1000);
    QCOMPARE(geladen.ergebnis.fehler, std::make_error_code(grund));
    // Every refusal leaves all counters at zero, alongside the error code.
    QCOMPARE(geladen.statistik, Spielstatistik{});
    QCOMPARE(eintraege(verzeichnis.path()), vorher);
}

void TestStatistikDatei::schreiben_data() {
    QTest::addColumn<std::optional<Eintrag>>("vorher");  // what stands in the file's place
    QTest::addColumn<std::optional<Eintrag>>("daneben"); // what stands at "ziel" beside it
    QTest::addColumn<uint>("umask");
    QTest::addColumn<uint>("rechte"); // of the old file, or 0 for what a new file gets

    const std::optional<Eintrag> nichts;
    const std::optional alt = Eintrag::datei("alt\r\n");
    const std::optional link = Eintrag::verknuepfung("ziel");
    QTest::newRow("neue Datei") << nichts << nichts << 022u << 0u;
    // Each old-file row sets these rights with chmod before saving, and the save must keep them.
    QTest::newRow("alte Datei") << alt << nichts << 022u << 0644u;
    QTest::newRow("alte Datei 0600 bleibt 0600") << alt << nichts << 022u << 0600u;
    // The old file's 0664 survives although umask 077 would give a new file 0600: rights come from
    // the file, not from the umask.
    QTest::newRow("alte Datei 0664 trotz strenger umask") << alt << nichts << 077u << 0664u;
    // chmod through the link sets ziel's rights to 0640. After the save the name is a regular file
    // holding those rights, and ziel keeps its old bytes.
    QTest::newRow("Link auf andere Datei")
        << link << std::optional(Eintrag::datei("ziel")) << 022u << 0640u;
    // No rights were set, so the file that replaces the link gets new-file rights: 0666 & ~022 =
    // 0644. ziel is never created.
    QTest::newRow("Link ohne Ziel") << link << nichts << 022u << 0u;
    // ziel is a second hard link to the old file. After the save it still holds "alt\r\n", so the
    // name was replaced, not rewritten in place.
    QTest::newRow("harter Link")
        << alt << std::optional(Eintrag::harte_verknuepfung("Dorvak_.dat")) << 022u << 0600u;
    // With umask 0 a new file gets 0666.
    QTest::newRow("offene umask") << nichts << nichts << 0u << 0u;
}

// After a save the name is a regular file with the new bytes, the old file's rights (a new
// one gets what the umask leaves); a link in its place is replaced, never written through,
// and a second hard link keeps the old bytes.
void TestStatistikDatei::schreiben() {
    QFETCH(std::optional<Eintrag>, vorher);
    QFETCH(std::optional<Eintrag>, daneben);
    QFETCH(uint, umask);
    QFETCH(uint, rechte);

    QTemporaryDir verzeichnis;
    QVERIFY(verzeichnis.isValid());
    const QString pfad = verzeichnis.filePath("Dorvak_.dat");
    const QString ziel = verzeichnis.filePath("ziel");
    // The entries are created in this order because the hard-link row links ziel to the statistics
    // file, which must already exist.
    for (const auto& [wo, was] : {std::pair{pfad, vorher}, {ziel, daneben}}) {
        if (!was)
            continue;
        const Angelegt angelegt = eintrag_anlegen(als_pfad(wo), *was);
        QVERIFY2(angelegt, angelegt.fehler.c_str());
    }
    // Through a link, the file it leads to.
    if (rechte)
        QCOMPARE(::chmod(QFile::encodeName(pfad).constData(), rechte), 0);
    // ziel is read before the save. It is compared afterwards only when the row created it.
    const QByteArray im_ziel = inhalt_von(ziel);
    QStringList erwartet{"Dorvak_.dat"};
    if (daneben)
        erwartet << "ziel";

    // The umask changes only here, so the entries set up above used the process's own mask. The
    // destructor restores it when the test ends.
    const UmaskSetzen maske(umask);
    QVERIFY(statistik_schreiben(als_pfad(pfad), Spielstatistik{3, 2, 0, 5}));

    QCOMPARE(inhalt_von(pfad), QByteArray("3\r\n2\r\n0\r\n5\r\n"));
    // A new file gets 0666 masked by the umask: with 022 that is 0644. Otherwise the chmod'ed bits
    // apply. lstat also demands a regular file, so a link left in place would fail.
    QCOMPARE(dateirechte(pfad), S_IFREG | (rechte ? mode_t(rechte) : 0666 & ~mode_t(umask)));
    // The folder must hold only the expected names, so no temporary file survives a save.
    QCOMPARE(eintraege(verzeichnis.path()), erwartet);
    if (daneben)
        QCOMPARE(inhalt_von(ziel), im_ziel);
}

void TestStatistikDatei::schreiben_fehler_data() {
    QTest::addColumn<Eintrag>("eintrag");
    QTest::addColumn<std::errc>("grund");

    // The directory holds a file "inhalt" with the text "bleibt". After the failed save that file
    // must still hold those bytes.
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
    // The exact errc is compared, not just failure, and the folder listing must match the
    // snapshot.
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
        // The limit is set after the old 12-byte file exists. The new text
        // "30\r\n10\r\n0\r\n40\r\n" is 15 bytes, so the write stops after 5.
        const DateigroesseBegrenzen grenze(5);
        QVERIFY(grenze.gesetzt());
        ergebnis = statistik_schreiben(als_pfad(pfad), Spielstatistik{30, 10, 0, 40});
    }
    // The limit is lifted when the inner scope ends, before any of these checks run. The save must
    // report file_too_large.
    QCOMPARE(ergebnis.fehler, std::make_error_code(std::errc::file_too_large));
    // The old bytes must be intact, and the half-written temporary must be gone from the folder.
    QCOMPARE(inhalt_von(pfad), alt);
    QCOMPARE(eintraege(verzeichnis.path()), QStringList{"Dorvak_.dat"});
}

void TestStatistikDatei::verwaiste_dateien_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<Eintrag>("eintrag");
    QTest::addColumn<bool>("fremd"); // another user owns it
    QTest::addColumn<bool>("entfernt");

    // The shape of a leftover name: a leading dot, the file name, ".speichern-", then six letters
    // or digits. Each row below changes one part of it.
    const char* rest = ".Dorvak_.dat.speichern-AbC123";
    const Eintrag datei = Eintrag::datei("1\r\n");
    QTest::newRow("Rest eines Speicherns") << rest << datei << false << true;
    QTest::newRow("die Datei selbst") << "Dorvak_.dat" << datei << false << false;
    QTest::newRow("Sicherung des Spielers") << "Dorvak_.dat.backup" << datei << false << false;
    // These names use a different infix and lack the leading dot, so they count as the player's
    // own and stay.
    QTest::newRow("Sicherung mit sechs Buchstaben")
        << "Dorvak_.dat.tmp-backup" << datei << false << false;
    QTest::newRow("Sicherung mit Datum") << "Dorvak_.dat.tmp-131226" << datei << false << false;
    QTest::newRow("ohne Punkt davor") << "Dorvak_.dat.speichern-AbC123" << datei << false << false;
    QTest::newRow("vier Zeichen") << ".Dorvak_.dat.speichern-bak1" << datei << false << false;
    QTest::newRow("sieben Zeichen") << ".Dorvak_.dat.speichern-bak1234" << datei << false << false;
    QTest::newRow("Sonderzeichen") << ".Dorvak_.dat.speichern-ab-123" << datei << false << false;
    QTest::newRow("anderer Name") << ".Dorvak_.daX.speichern-AbC123" << datei << false << false;
    // 22 bytes per line is the longest line the format can write: "-9223372036854775808" is 20
    // characters, plus CR LF. 4 × 22 = 88, so a file of 89 bytes cannot be a leftover.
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
    // ziel is created first, so the link row points at an existing file whose bytes the last check
    // compares.
    for (const auto& [wo, was] : {std::pair{ziel, Eintrag::datei("ziel")}, {kandidat, eintrag}}) {
        const Angelegt angelegt = eintrag_anlegen(als_pfad(wo), was);
        QVERIFY2(angelegt, angelegt.fehler.c_str());
    }
    // lchown changes the entry itself, not a link's target. As root it hands the entry to another
    // uid; anyone else tries root's uid 0, which normally fails and skips the row.
    if (fremd &&
        ::lchown(QFile::encodeName(kandidat).constData(), ::geteuid() == 0 ? 65534 : 0, -1) != 0)
        QSKIP("the file cannot be given to another user here");

    // Receives the statistics file's path; the leftovers' names are built from it.
    verwaiste_dateien_entfernen(als_pfad(verzeichnis.filePath("Dorvak_.dat")));

    // exists() follows links, so isSymLink is needed as well: a dangling link would otherwise look
    // removed.
    QCOMPARE(!QFileInfo(kandidat).exists() && !QFileInfo(kandidat).isSymLink(), entfernt);
    // ziel keeps its bytes, so removal never deletes or writes through a link.
    QCOMPARE(inhalt_von(ziel), QByteArray("ziel"));
}

// Runs the slots without a GUI application object. The .moc include is needed for the Q_OBJECT
// class defined in this .cpp.
QTEST_GUILESS_MAIN(TestStatistikDatei)
#include "test_statistik_datei.moc"
