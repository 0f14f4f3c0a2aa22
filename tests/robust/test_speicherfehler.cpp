// Faults injected into the system calls of a save: each failure is reported with its
// reason, keeps the old file byte for byte, leaves neither a temporary file nor an open
// descriptor behind, and the next save succeeds once the fault is gone. A write that is
// interrupted or cut short is only continued, and the save completes.
//
// The test program links with --wrap for these calls, so the store's calls reach the
// __wrap_ functions below; they fail only on the temporary file (or the directory sync)
// as the current row scripts it, and otherwise pass on to the real call.
#include "stats/statistik_datei.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Aufruf { keiner, mkostemp, write, fchmod, fsync, close, rename, verzeichnis_fsync };

constexpr int immer = -1;

struct Stoerung {
    Aufruf aufruf = Aufruf::keiner;
    int fehler = 0;
    int anzahl = 0;         // calls that fail from the first on, or `immer`
    bool erst_kurz = false; // write: the first call writes only half of its bytes
};

// The script the wrappers follow, and what they know of the save in progress. The
// program runs one thread.
Stoerung stoerung;
int temporaer_fd = -1;
std::string temporaer_name;

// True, with errno set, if this call is to fail now.
bool jetzt_stoeren(Aufruf aufruf) {
    if (stoerung.aufruf != aufruf || stoerung.anzahl == 0)
        return false;
    if (stoerung.anzahl > 0)
        --stoerung.anzahl;
    errno = stoerung.fehler;
    return true;
}

bool ist_verzeichnis(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

extern "C" {
int __real_mkostemp(char* muster, int flags);
ssize_t __real_write(int fd, const void* daten, size_t laenge);
int __real_fchmod(int fd, mode_t rechte);
int __real_fsync(int fd);
int __real_close(int fd);
int __real_rename(const char* alt, const char* neu);

int __wrap_mkostemp(char* muster, int flags) {
    if (jetzt_stoeren(Aufruf::mkostemp))
        return -1;
    temporaer_fd = __real_mkostemp(muster, flags);
    temporaer_name = temporaer_fd >= 0 ? muster : "";
    return temporaer_fd;
}

ssize_t __wrap_write(int fd, const void* daten, size_t laenge) {
    if (fd == temporaer_fd && stoerung.aufruf == Aufruf::write && stoerung.erst_kurz &&
        laenge > 1) {
        stoerung.erst_kurz = false;
        return __real_write(fd, daten, laenge / 2);
    }
    if (fd == temporaer_fd && jetzt_stoeren(Aufruf::write))
        return -1;
    return __real_write(fd, daten, laenge);
}

int __wrap_fchmod(int fd, mode_t rechte) {
    if (fd == temporaer_fd && jetzt_stoeren(Aufruf::fchmod))
        return -1;
    return __real_fchmod(fd, rechte);
}

int __wrap_fsync(int fd) {
    if (fd == temporaer_fd && jetzt_stoeren(Aufruf::fsync))
        return -1;
    if (fd != temporaer_fd && ist_verzeichnis(fd) && jetzt_stoeren(Aufruf::verzeichnis_fsync))
        return -1;
    return __real_fsync(fd);
}

// Linux frees the descriptor even when close reports an error, so the real call always runs.
int __wrap_close(int fd) {
    if (fd != temporaer_fd)
        return __real_close(fd);
    temporaer_fd = -1;
    const int ergebnis = __real_close(fd);
    if (jetzt_stoeren(Aufruf::close))
        return -1;
    return ergebnis;
}

int __wrap_rename(const char* alt, const char* neu) {
    if (alt == temporaer_name && jetzt_stoeren(Aufruf::rename))
        return -1;
    return __real_rename(alt, neu);
}
}

Q_DECLARE_METATYPE(Stoerung)

namespace {

// Arms the fault for one row and disarms it on every way out, so a failed check never
// leaves a fault for the next row.
class StoerungScharf {
  public:
    explicit StoerungScharf(const Stoerung& s) { stoerung = s; }
    ~StoerungScharf() { aufheben(); }
    StoerungScharf(const StoerungScharf&) = delete;
    StoerungScharf& operator=(const StoerungScharf&) = delete;
    void aufheben() { stoerung = {}; }
};

QByteArray inhalt_von(const QString& pfad) {
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly))
        return "<nicht lesbar>";
    return datei.readAll();
}

bool datei_anlegen(const QString& pfad, const QByteArray& inhalt) {
    QFile datei(pfad);
    return datei.open(QIODevice::WriteOnly) && datei.write(inhalt) == inhalt.size();
}

QStringList eintraege(const QString& verzeichnis) {
    return QDir(verzeichnis)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                   QDir::Name);
}

std::ptrdiff_t offene_deskriptoren() {
    const std::filesystem::directory_iterator liste("/proc/self/fd");
    return std::distance(begin(liste), end(liste));
}

// Readable in a failed comparison: "No space left on device (28)".
QString text_von(const std::error_code& fehler) {
    if (fehler && fehler.category() != std::generic_category())
        return QStringLiteral("<%1>").arg(fehler.category().name());
    return QStringLiteral("%1 (%2)")
        .arg(QString::fromStdString(fehler.message()))
        .arg(fehler.value());
}

} // namespace

class TestSpeicherfehler : public QObject {
    Q_OBJECT

  private slots:
    void speichern_mit_stoerung_data();
    void speichern_mit_stoerung();
};

void TestSpeicherfehler::speichern_mit_stoerung_data() {
    QTest::addColumn<Stoerung>("stoerung");
    QTest::addColumn<bool>("verzeichnis_im_weg");
    QTest::addColumn<int>("erwartet"); // the errno the save reports, 0 for none
    QTest::addColumn<bool>("ersetzt"); // the new content is in place despite the report

    using enum Aufruf;
    for (const auto& [name, fehler] :
         {std::pair{"ENOSPC", ENOSPC}, {"EIO", EIO}, {"EDQUOT", EDQUOT}}) {
        QTest::addRow("write %s einmal", name)
            << Stoerung{write, fehler, 1} << false << fehler << false;
        QTest::addRow("write %s immer", name)
            << Stoerung{write, fehler, immer} << false << fehler << false;
    }
    QTest::newRow("kurzes write, dann weiter") << Stoerung{write, 0, 0, true} << false << 0 << true;
    QTest::newRow("kurzes write, dann ENOSPC")
        << Stoerung{write, ENOSPC, immer, true} << false << ENOSPC << false;
    QTest::newRow("write unterbrochen (EINTR), dann weiter")
        << Stoerung{write, EINTR, 1} << false << 0 << true;
    QTest::newRow("fchmod EPERM") << Stoerung{fchmod, EPERM, 1} << false << EPERM << false;
    QTest::newRow("fsync EIO") << Stoerung{fsync, EIO, 1} << false << EIO << false;
    QTest::newRow("close EIO") << Stoerung{close, EIO, 1} << false << EIO << false;
    QTest::newRow("mkostemp ENOSPC") << Stoerung{mkostemp, ENOSPC, 1} << false << ENOSPC << false;
    QTest::newRow("mkostemp EACCES") << Stoerung{mkostemp, EACCES, 1} << false << EACCES << false;
    QTest::newRow("rename EXDEV") << Stoerung{rename, EXDEV, 1} << false << EXDEV << false;
    QTest::newRow("rename EIO") << Stoerung{rename, EIO, 1} << false << EIO << false;
    QTest::newRow("Verzeichnis an Stelle der Datei") << Stoerung{} << true << EISDIR << false;
    // The rename has happened; only its lasting on disk is in doubt, and that is reported.
    QTest::newRow("fsync des Verzeichnisses EIO")
        << Stoerung{verzeichnis_fsync, EIO, 1} << false << EIO << true;
}

void TestSpeicherfehler::speichern_mit_stoerung() {
    QFETCH(Stoerung, stoerung);
    QFETCH(bool, verzeichnis_im_weg);
    QFETCH(int, erwartet);
    QFETCH(bool, ersetzt);

    QTemporaryDir verzeichnis;
    QVERIFY(verzeichnis.isValid());
    const QString pfad = verzeichnis.filePath("Dorvak_.dat");
    // What the old entry holds: a file as a player might have edited it, or a file inside
    // the directory that stands in its place.
    const QString alt_pfad = verzeichnis_im_weg ? pfad + "/inhalt" : pfad;
    const QByteArray alt = "3\n1\n0\n4\n";
    if (verzeichnis_im_weg)
        QVERIFY(QDir().mkdir(pfad));
    QVERIFY(datei_anlegen(alt_pfad, alt));
    const QStringList vorher = eintraege(verzeichnis.path());
    const std::ptrdiff_t deskriptoren = offene_deskriptoren();
    const Spielstatistik neu{30, 10, 0, 40};
    const QByteArray neu_text = "30\r\n10\r\n0\r\n40\r\n";

    StoerungScharf scharf(stoerung);
    // A lasting fault fails every save while it lasts, not only the first.
    for (int versuch = stoerung.anzahl == immer ? 2 : 1; versuch > 0; --versuch) {
        const Dateiergebnis ergebnis = statistik_schreiben(pfad.toStdString(), neu);
        QCOMPARE(text_von(ergebnis.fehler), text_von({erwartet, std::generic_category()}));
        QCOMPARE(inhalt_von(ersetzt ? pfad : alt_pfad), ersetzt ? neu_text : alt);
        QCOMPARE(eintraege(verzeichnis.path()), vorher);
        QCOMPARE(offene_deskriptoren(), deskriptoren);
    }

    scharf.aufheben();
    if (verzeichnis_im_weg)
        QVERIFY(QDir(pfad).removeRecursively());
    QVERIFY(statistik_schreiben(pfad.toStdString(), neu));
    QCOMPARE(inhalt_von(pfad), neu_text);
    QCOMPARE(eintraege(verzeichnis.path()), QStringList{"Dorvak_.dat"});
    QCOMPARE(offene_deskriptoren(), deskriptoren);
}

QTEST_GUILESS_MAIN(TestSpeicherfehler)
#include "test_speicherfehler.moc"
