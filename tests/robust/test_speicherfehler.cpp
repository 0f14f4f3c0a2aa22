// Faults injected into the system calls of a save: each failure is reported with its
// reason, keeps the old file byte for byte, leaves neither a temporary file nor an open
// descriptor behind, and the next save succeeds once the fault is gone. A write that is
// interrupted or cut short is only continued, and the save completes.
#include "stoerung.h"

#include "tests/stuetze/dateieintrag.h"
#include "tests/stuetze/testdateien.h"

#include "stats/datei/statistikformat.h"
#include "tests/stuetze/dateischreiber.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>

Q_DECLARE_METATYPE(Stoerung)

namespace {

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
    // A folder that refuses new files: the writable file is rewritten in place.
    QTest::newRow("mkostemp EACCES, Datei an Ort und Stelle")
        << Stoerung{mkostemp, EACCES, 1} << false << 0 << true;
    // The type is checked before anything is written: a directory is named as such.
    QTest::newRow("mkostemp EACCES, Verzeichnis an Stelle der Datei")
        << Stoerung{mkostemp, EACCES, 1} << true << EISDIR << false;
    QTest::newRow("rename EXDEV") << Stoerung{rename, EXDEV, 1} << false << EXDEV << false;
    QTest::newRow("rename EIO") << Stoerung{rename, EIO, 1} << false << EIO << false;
    QTest::newRow("Verzeichnis an Stelle der Datei") << Stoerung{} << true << EISDIR << false;
    // The rename has happened and the new counters are in the file: no lost save.
    QTest::newRow("fsync des Verzeichnisses EIO")
        << Stoerung{verzeichnis_fsync, EIO, 1} << false << 0 << true;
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
    const Angelegt angelegt = eintrag_anlegen(
        pfad.toStdString(), verzeichnis_im_weg ? Eintrag::verzeichnis(alt.toStdString())
                                               : Eintrag::datei(alt.toStdString()));
    QVERIFY2(angelegt, angelegt.fehler.c_str());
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
