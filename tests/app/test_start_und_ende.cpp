// The program as a process: every way it ends in every state it can be in, its start on
// statistics files that are not as the game writes them, and „Löschen“ across two copies.
#include "tests/stuetze/dateieintrag.h"
#include "tests/stuetze/dateifaelle.h"
#include "tests/stuetze/fremde_sperre.h"
#include "tests/stuetze/prozess.h"
#include "tests/stuetze/testdateien.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <limits>
#include <map>
#include <memory>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_METATYPE(Dateifall)

namespace {

// The waits only guard against a hang: how fast the program starts and ends is measured by
// the benchmarks. How long a signal that must not end the program is given to do so anyway.
constexpr int hang_frist_ms = 20000;
constexpr int ohne_wirkung_ms = 1000;
#ifdef UNTER_SANITIZERN
// AddressSanitizer's shadow memory and leak check.
constexpr long speicher_grenze_kib = 300 * 1024;
#else
constexpr long speicher_grenze_kib = 150 * 1024;
#endif

const QString dateiname = QStringLiteral("Dorvak_.dat");
const QByteArray gespeichert = "3\r\n4\r\n5\r\n12\r\n";

using Zaehlerwerte = QList<qint64>;

// What the file holds, or how it is not a regular file.
QByteArray dateistand(const QString& pfad) {
    struct stat status {};
    if (::lstat(QFile::encodeName(pfad).constData(), &status) != 0)
        return "fehlt";
    if (S_ISLNK(status.st_mode))
        return "Verknüpfung auf " + QFile::encodeName(QFileInfo(pfad).symLinkTarget());
    if (S_ISFIFO(status.st_mode))
        return "FIFO";
    if (S_ISDIR(status.st_mode))
        return "Verzeichnis";
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly))
        return "nicht lesbar";
    // A sparse gigabyte is told by its size and its start.
    if (datei.size() > (1 << 20))
        return QByteArray::number(datei.size()) + " Bytes: " + datei.read(64);
    return datei.readAll();
}

// The user the harness runs as where the test needs one that root's rights do not cover.
constexpr uid_t niemand = 65534;

// The harness in `ordner`, as the tables below start it.
class Pruefling : public Prozess {
  public:
    Pruefling(const QString& ordner, const QStringList& argumente, int ignoriert = 0,
              bool als_niemand = false)
        : Prozess(QStringLiteral(PRUEFLING), ordner, argumente, ignoriert,
                  als_niemand ? niemand : std::optional<uid_t>{}) {}
    QString antwort(const QString& befehl) { return Prozess::antwort(befehl, hang_frist_ms); }
};

Zaehlerwerte zahlen_aus(const QStringList& woerter) {
    Zaehlerwerte zahlen;
    for (const QString& wort : woerter) {
        bool ok = false;
        zahlen << wort.toLongLong(&ok);
        if (!ok)
            return {};
    }
    return zahlen;
}

// The counters after one more game won, as the statistics window shows them: counting
// stops at the largest value, and all games are the others' sum held to the type's range.
Zaehlerwerte nach_einem_sieg(Zaehlerwerte z) {
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    if (z[0] < max)
        ++z[0];
    __extension__ const __int128 summe = static_cast<__int128>(z[0]) + z[1] + z[2];
    z[3] = summe > max ? max : summe < min ? min : static_cast<qint64>(summe);
    return z;
}

// Whether the process has the file open, by any descriptor, also one that only names it.
bool haelt_offen(qint64 prozess, const QString& pfad) {
    struct stat datei {};
    if (::stat(QFile::encodeName(pfad).constData(), &datei) != 0)
        return false;
    const QDir deskriptoren(QStringLiteral("/proc/%1/fd").arg(prozess));
    for (const QString& name :
         deskriptoren.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        struct stat offen {};
        if (::stat(QFile::encodeName(deskriptoren.filePath(name)).constData(), &offen) == 0 &&
            offen.st_dev == datei.st_dev && offen.st_ino == datei.st_ino)
            return true;
    }
    return false;
}

// The process `prozess` catches signal `nummer` (its handler is installed).
bool faengt(qint64 prozess, int nummer) {
    QFile status(QStringLiteral("/proc/%1/status").arg(prozess));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& zeile : status.readAll().split('\n'))
        if (zeile.startsWith("SigCgt:")) {
            bool gelesen = false;
            const qulonglong maske = zeile.mid(7).trimmed().toULongLong(&gelesen, 16);
            return gelesen && (maske >> (nummer - 1) & 1U) != 0;
        }
    return false;
}

QStringList uebrige_eintraege(const QString& ordner, const QStringList& erwartet) {
    QStringList uebrig = eintraege(ordner);
    for (const QString& name : erwartet)
        uebrig.removeAll(name);
    return uebrig;
}

} // namespace

class TestStartUndEnde : public QObject {
    Q_OBJECT

  private slots:
    void enden_data();
    void enden();
    void feindliche_dateien_data();
    void feindliche_dateien();
    void fremde_rechte_data();
    void fremde_rechte();
    void loeschen_ueber_kopien_data();
    void loeschen_ueber_kopien();
};

void TestStartUndEnde::enden_data() {
    QTest::addColumn<QString>("zustand");
    QTest::addColumn<QString>("weg");
    QTest::addColumn<int>("erst_ohne_wirkung"); // a signal the program must outlive first
    QTest::addColumn<int>("signalnummer");
    QTest::addColumn<int>("beim_start_ignoriert");
    // Another program's lock on the file from before the start, for the state "partie": it
    // "bleibt" to the end, or comes "frei" while the end waits for it.
    QTest::addColumn<QString>("sperre");

    // The menu and the close box are out of reach while a modal window is open.
    for (const char* zustand : {"ruhe", "wurf"}) {
        QTest::addRow("&beenden, %s", zustand) << zustand << "menue" << 0 << 0 << 0 << QString();
        QTest::addRow("Schließfeld, %s", zustand)
            << zustand << "schliessfeld" << 0 << 0 << 0 << QString();
    }
    const std::array<std::pair<const char*, int>, 4> signale{
        {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGINT", SIGINT}, {"SIGKILL", SIGKILL}}};
    for (const char* zustand : {"ruhe", "wurf", "statistik", "regeln", "meldung"})
        for (const auto& [name, nummer] : signale)
            QTest::addRow("%s, %s", name, zustand)
                << zustand << "aussen" << 0 << nummer << 0 << QString();
    // nohup starts a program with SIGHUP ignored; it must stay so.
    const char* nohup = "SIGHUP unter nohup, dann SIGTERM, wurf";
    QTest::newRow(nohup) << QStringLiteral("wurf") << QStringLiteral("aussen") << SIGHUP << SIGTERM
                         << SIGHUP << QString();
    // A directory in the file's place, and nothing counted since the start: the file still
    // lacks the counters the end always saves, so the end tells it and waits for the player,
    // a second SIGTERM closes the message, and the status is 1.
    const char* speicherfehler = "SIGTERM mit Verzeichnis an Stelle der Datei, nichts gezählt";
    QTest::newRow(speicherfehler) << QStringLiteral("speicherfehler") << QStringLiteral("aussen")
                                  << SIGTERM << SIGTERM << 0 << QString();
    // A game counted while another program holds the lock: the end waits for it, then tells
    // that the game is not in the file and waits for the player; a second SIGTERM closes the
    // message. A lock that comes free while the end waits lets the game in, and nothing is told.
    QTest::newRow("SIGTERM bei gesperrter Datei: Meldung, dann noch einmal SIGTERM")
        << QStringLiteral("partie") << QStringLiteral("aussen") << SIGTERM << SIGTERM << 0
        << QStringLiteral("bleibt");
    QTest::newRow("SIGTERM bei gesperrter Datei, frei während das Ende wartet")
        << QStringLiteral("partie") << QStringLiteral("aussen") << 0 << SIGTERM << 0
        << QStringLiteral("frei");
    // A file with a second hard link is never read without the lock, so the start waits for
    // it; a signal then ends the program before its window shows, nothing counted, the file
    // as it was.
    QTest::newRow("SIGTERM während der Start auf die Sperre wartet")
        << QStringLiteral("startwarten") << QStringLiteral("aussen") << 0 << SIGTERM << 0
        << QStringLiteral("bleibt");
}

// The counters on file are 3 4 5 12. For the state with the load warning the file is a FIFO
// that cannot be read, so the game keeps it aside and holds 0; for the failing save it is a
// directory, which nothing can replace. Every ending but SIGKILL saves the counters held before the
// unfinished roll; SIGKILL leaves the file as it was. Only a file that lacks the counters at
// the end (a game the lock kept out, a directory) is told, and it alone makes the status 1.
void TestStartUndEnde::enden() {
    QFETCH(QString, zustand);
    QFETCH(QString, weg);
    QFETCH(int, erst_ohne_wirkung);
    QFETCH(int, signalnummer);
    QFETCH(int, beim_start_ignoriert);
    QFETCH(QString, sperre);
    QTemporaryDir ordner;
    QVERIFY(ordner.isValid());
    const QString pfad = ordner.filePath(dateiname);
    Eintrag eintrag = Eintrag::datei(gespeichert.toStdString());
    QByteArray erwartet = gespeichert;
    QString pruefzustand = zustand;
    QStringList eigene{dateiname};
    if (zustand == QLatin1String("meldung")) {
        eintrag = Eintrag::fifo();
        erwartet = dateitext({0, 0, 0, 0});
        eigene << dateiname + QStringLiteral(".alt"); // the FIFO, kept
    } else if (zustand == QLatin1String("speicherfehler")) {
        eintrag = Eintrag::verzeichnis();
        erwartet = "Verzeichnis";
        pruefzustand = QStringLiteral("meldung"); // the load warning is open
    } else if (sperre == QLatin1String("frei")) {
        erwartet = "4\r\n4\r\n5\r\n13\r\n"; // and the game won
    }
    const bool im_start = zustand == QLatin1String("startwarten");
    if (im_start)
        pruefzustand = QStringLiteral("ruhe");
    const Angelegt angelegt = eintrag_anlegen(pfad.toStdString(), eintrag);
    QVERIFY2(angelegt, angelegt.fehler.c_str());
    if (im_start) {
        const QString zweiter = dateiname + QStringLiteral(".2");
        QVERIFY(::link(QFile::encodeName(pfad).constData(),
                       QFile::encodeName(ordner.filePath(zweiter)).constData()) == 0);
        eigene << zweiter;
    }
    const QByteArray vorher = dateistand(pfad);
    std::unique_ptr<FremdeSperre> andere; // none on a FIFO, whose open would block
    if (!sperre.isEmpty()) {
        andere = std::make_unique<FremdeSperre>(pfad);
        QVERIFY(andere->halten());
    }

    Pruefling pruefling(ordner.path(), {QStringLiteral("ende"), pruefzustand, weg},
                        beim_start_ignoriert);
    if (im_start)
        // The handlers come before the start's ten seconds of waiting: at most two of them
        // pass before the signal is sent.
        static_cast<void>(
            QTest::qWaitFor([&] { return faengt(pruefling.prozess.processId(), SIGTERM); }, 2000));
    else
        QVERIFY2(pruefling.warten_auf(QStringLiteral("BEREIT"), hang_frist_ms) >= 0,
                 qPrintable(pruefling.zeilen.join(QLatin1Char('|'))));
    QElapsedTimer dauer;
    dauer.start();
    // The file lacks the counters at the end: the lock stayed busy, or nothing can replace
    // the directory.
    const bool verloren = (sperre == QLatin1String("bleibt") && !im_start) ||
                          zustand == QLatin1String("speicherfehler");
    const QString meldung =
        QStringLiteral("MELDUNG 1 Die Statistik konnte nicht in der Datei „Dorvak_.dat“ im Ordner "
                       "„%1“ gespeichert werden: %2.")
            .arg(ordner.path(), zustand == QLatin1String("speicherfehler")
                                    ? QStringLiteral("An ihrer Stelle steht ein Verzeichnis")
                                    : QStringLiteral("Ein anderes Programm hält sie gesperrt"));
    if (erst_ohne_wirkung) {
        QVERIFY(pruefling.signal_senden(erst_ohne_wirkung));
        if (verloren) {
            QVERIFY2(pruefling.warten_auf(QStringLiteral("MELDUNG"), hang_frist_ms) >= 0,
                     qPrintable(pruefling.zeilen.join(QLatin1Char('|'))));
            QCOMPARE(pruefling.zeilen.last(), meldung);
        } else {
            QVERIFY2(!pruefling.ende_abwarten(ohne_wirkung_ms),
                     "schon das erste Signal beendete es");
        }
        dauer.start();
    }
    if (signalnummer)
        QVERIFY(pruefling.signal_senden(signalnummer));
    if (sperre == QLatin1String("frei")) {
        // The save of the end has begun once the window is closing and the file is open. The
        // end waits five seconds of real time for the lock; a loaded machine may keep this
        // test from seeing the open in time, so the lock comes free after two seconds at the
        // latest, still within that wait.
        QVERIFY(pruefling.warten_auf(QStringLiteral("SCHLIESST"), hang_frist_ms) >= 0);
        static_cast<void>(QTest::qWaitFor(
            [&] { return haelt_offen(pruefling.prozess.processId(), pfad); }, 2000));
        andere.reset();
    }

    QVERIFY2(pruefling.ende_abwarten(hang_frist_ms), "läuft nach 20 s noch");
    const qint64 ms = dauer.elapsed();
    qInfo("%s: beendet nach %lld ms", QTest::currentDataTag(), ms);

    if (signalnummer == SIGKILL) {
        QCOMPARE(pruefling.prozess.exitStatus(), QProcess::CrashExit);
        // The FIFO was kept aside and replaced at the start, before the kill.
        QCOMPARE(dateistand(pfad), zustand == QLatin1String("meldung") ? erwartet : vorher);
    } else {
        QCOMPARE(pruefling.prozess.exitStatus(), QProcess::NormalExit);
        QCOMPARE(pruefling.prozess.exitCode(), verloren ? 1 : 0);
        QCOMPARE(pruefling.werte(QStringLiteral("MELDUNG")).join(u' '),
                 verloren ? meldung.mid(8) : QString());
        QCOMPARE(dateistand(pfad), erwartet);
        QVERIFY(!pruefling.werte(QStringLiteral("SPITZE_KIB")).isEmpty());
        if (im_start)
            QVERIFY2(!pruefling.zeilen.contains(QStringLiteral("GEZEIGT")),
                     qPrintable(pruefling.zeilen.join(QLatin1Char('|'))));
    }
    QCOMPARE(uebrige_eintraege(ordner.path(), eigene), QStringList());
}

// The shared file cases on which a real start shows more than loading the file in the
// store test does; the store test loads every case.
void TestStartUndEnde::feindliche_dateien_data() {
    QTest::addColumn<Dateifall>("fall");
    for (const Dateifall& fall : dateifaelle())
        if (fall.im_prozess)
            QTest::newRow(fall.name.c_str()) << fall;
}

// Whatever the file, the game starts within the time limit and in bounded memory, shows the
// counters the reading rules give, keeps a file it cannot read cleanly under a new name and
// says so once the window is visible, counts one game without overflow and ends cleanly
// with the file saved.
void TestStartUndEnde::feindliche_dateien() {
    QFETCH(Dateifall, fall);
    const Zaehlerwerte erwartet{fall.zaehler.gewonnene_partien, fall.zaehler.verlorene_partien,
                                fall.zaehler.remis_partien, fall.zaehler.gesamte_partien};
    // What the warning says: that the file could not be read, or that it was kept aside.
    const QString meldung = fall.fehler != std::errc{} ? QStringLiteral("lesen")
                            : fall.aufbewahrt          ? QStringLiteral("unsauber")
                                                       : QString();
    const bool aufbewahrt = fall.aufbewahrt;
    const bool verzeichnis = fall.eintrag.art == Eintrag::Art::verzeichnis;
    QTemporaryDir ordner;
    QVERIFY(ordner.isValid());
    const QString pfad = ordner.filePath(dateiname);
    const Angelegt angelegt = eintrag_anlegen(pfad.toStdString(), fall.eintrag);
    QVERIFY2(angelegt, angelegt.fehler.c_str());
    QStringList eigene;
    for (const std::filesystem::path& eintrag : angelegt.eintraege)
        eigene << QString::fromStdString(eintrag.filename().string());
    const QByteArray vorher = dateistand(pfad);
    // A file beyond what the game reads is named as too large, never as unreadable.
    const bool zu_gross =
        QFileInfo(pfad).isFile() && QFileInfo(pfad).size() > static_cast<qint64>(hoechstens_lesen);
    const QString alt = dateiname + QStringLiteral(".alt");
    if (aufbewahrt)
        eigene << alt;

    Pruefling pruefling(ordner.path(), {QStringLiteral("datei")});
    const qint64 start_ms = pruefling.warten_auf(QStringLiteral("GEZEIGT"), hang_frist_ms);
    QVERIFY2(start_ms >= 0, qPrintable(pruefling.zeilen.join(QLatin1Char('|'))));
    QVERIFY2(pruefling.ende_abwarten(hang_frist_ms),
             qPrintable(pruefling.zeilen.join(QLatin1Char('|'))));
    const QString ausgabe = pruefling.zeilen.join(QLatin1Char('|'));
    QCOMPARE(pruefling.prozess.exitStatus(), QProcess::NormalExit);
    // Nothing can replace a directory: the last save fails, and the exit status says so.
    QCOMPARE(pruefling.prozess.exitCode(), verzeichnis ? 1 : 0);
    const long spitze = pruefling.werte(QStringLiteral("SPITZE_KIB")).value(0).toLong();
    qInfo("%s: Fenster nach %lld ms, Spitze %ld KiB", QTest::currentDataTag(), start_ms, spitze);
    QVERIFY2(spitze > 0 && spitze < speicher_grenze_kib, qPrintable(QString::number(spitze)));

    QCOMPARE(zahlen_aus(pruefling.werte(QStringLiteral("ZAEHLER"))), erwartet);
    const Zaehlerwerte nachher = nach_einem_sieg(erwartet);
    QCOMPARE(zahlen_aus(pruefling.werte(QStringLiteral("STATISTIK"))), nachher);

    const QString ort = QStringLiteral("„Dorvak_.dat“ im Ordner „%1“").arg(ordner.path());
    const QString erste_meldung =
        meldung == QLatin1String("lesen") && aufbewahrt
            ? QStringLiteral("MELDUNG 1 Die Statistikdatei %1 war keine Datei, die Dorvak lesen "
                             "kann: ")
                  .arg(ort)
        : meldung == QLatin1String("lesen")
            ? QStringLiteral("MELDUNG 1 Die Statistikdatei %1 konnte nicht gelesen werden: ")
                  .arg(ort)
        : zu_gross
            ? QStringLiteral("MELDUNG 1 Die Statistikdatei %1 ist zu groß für Dorvaks Zähler. Das "
                             "Original bleibt als „Dorvak_.dat.alt“ erhalten; gezählt wird mit "
                             "den Zahlen aus ihren ersten Zeilen weiter.")
                  .arg(ort)
            : QStringLiteral("MELDUNG 1 Die Statistikdatei %1 war nicht so geschrieben, wie Dorvak "
                             "sie schreibt. Das Original bleibt als „Dorvak_.dat.alt“ erhalten")
                  .arg(ort);
    const auto gemeldet = std::find_if(pruefling.zeilen.begin(), pruefling.zeilen.end(),
                                       [](const QString& z) { return z.startsWith("MELDUNG"); });
    if (!meldung.isEmpty()) {
        QVERIFY2(gemeldet != pruefling.zeilen.end() && gemeldet->startsWith(erste_meldung),
                 qPrintable(ausgabe));
        QVERIFY(pruefling.zeilen.indexOf(QStringLiteral("GEZEIGT")) <
                gemeldet - pruefling.zeilen.begin());
        if (aufbewahrt)
            QVERIFY2(gemeldet->contains("„Dorvak_.dat.alt“"), qPrintable(*gemeldet));
    } else {
        QVERIFY2(gemeldet == pruefling.zeilen.end(), qPrintable(ausgabe));
    }

    if (verzeichnis) {
        QVERIFY2(ausgabe.contains(QStringLiteral("MELDUNG 1 Die Statistik konnte nicht in der "
                                                 "Datei %1 gespeichert werden: ")
                                      .arg(ort)),
                 qPrintable(ausgabe));
        QCOMPARE(dateistand(pfad), QByteArray("Verzeichnis"));
    } else if (fall.eintrag.art == Eintrag::Art::verknuepfung && !aufbewahrt) {
        // The link stays; the file it leads to holds the counts.
        const QString ziel = QString::fromStdString(fall.eintrag.ziel);
        QVERIFY(dateistand(pfad).startsWith("Verknüpfung auf "));
        QCOMPARE(dateistand(ordner.filePath(ziel)), dateitext(nachher));
        eigene << ziel;
    } else {
        QCOMPARE(dateistand(pfad), dateitext(nachher));
    }
    // The original, byte for byte, or the link or FIFO itself, under its new name.
    if (aufbewahrt)
        QCOMPARE(dateistand(ordner.filePath(alt)), vorher);
    QCOMPARE(uebrige_eintraege(ordner.path(), eigene), QStringList());
}

void TestStartUndEnde::fremde_rechte_data() {
    QTest::addColumn<uint>("ordnerrechte");
    QTest::addColumn<uint>("dateirechte");
    QTest::addColumn<QString>("meldung"); // the start of the warning after „…“ im Ordner „…“
    QTest::addColumn<QStringList>("danach");

    // Root may read anything, so these run as another user.
    QTest::newRow("Datei ohne Leserecht, 1000 Spiele")
        << 0755u << 0000u
        << QStringLiteral(" war keine Datei, die Dorvak lesen kann: Keine Berechtigung. "
                          "Sie bleibt als „Dorvak_.dat.alt“ erhalten")
        << QStringList{"Dorvak_.dat", "Dorvak_.dat.alt"};
    QTest::newRow("Ordner ohne Schreibrecht, Datei beschreibbar")
        << 0555u << 0600u << QString() << QStringList{"Dorvak_.dat"};
}

// The game as a user without root's rights: a file it may not read is kept under a new name
// and named in the warning before a new one replaces it; in a folder it may not create files
// in, a file it may write is rewritten in place and keeps its rights.
void TestStartUndEnde::fremde_rechte() {
    QFETCH(uint, ordnerrechte);
    QFETCH(uint, dateirechte);
    QFETCH(QString, meldung);
    QFETCH(QStringList, danach);
    if (::geteuid() != 0)
        QSKIP("nur root kann den Ordner einem anderen Benutzer geben");
    if (::access(PRUEFLING, X_OK) != 0)
        QSKIP("der Prüfling ist für einen anderen Benutzer nicht erreichbar");

    QTemporaryDir oben;
    QVERIFY(oben.isValid());
    const QString ordner = oben.filePath(QStringLiteral("spiel"));
    QVERIFY(QDir().mkdir(ordner));
    const QString pfad = ordner + QLatin1Char('/') + dateiname;
    const QByteArray alt = "1000\r\n0\r\n0\r\n1000\r\n";
    {
        QFile datei(pfad);
        QVERIFY(datei.open(QIODevice::WriteOnly));
        QCOMPARE(datei.write(alt), alt.size());
    }
    const QByteArray name = QFile::encodeName(pfad);
    const QByteArray ort = QFile::encodeName(ordner);
    QCOMPARE(::chmod(QFile::encodeName(oben.path()).constData(), 0755), 0);
    QCOMPARE(::chown(ort.constData(), niemand, niemand), 0);
    QCOMPARE(::chown(name.constData(), niemand, niemand), 0);
    QCOMPARE(::chmod(name.constData(), dateirechte), 0);
    QCOMPARE(::chmod(ort.constData(), ordnerrechte), 0);

    Pruefling pruefling(ordner, {QStringLiteral("datei")}, 0, true);
    QVERIFY2(pruefling.ende_abwarten(hang_frist_ms),
             qPrintable(pruefling.zeilen.join(QLatin1Char('|'))));
    const QString ausgabe = pruefling.zeilen.join(QLatin1Char('|'));
    QCOMPARE(pruefling.prozess.exitStatus(), QProcess::NormalExit);
    QVERIFY2(pruefling.prozess.exitCode() == 0, qPrintable(ausgabe));
    QCOMPARE(::chmod(ort.constData(), 0755), 0); // for the checks and the clean-up

    const auto gemeldet = std::find_if(pruefling.zeilen.begin(), pruefling.zeilen.end(),
                                       [](const QString& z) { return z.startsWith("MELDUNG"); });
    if (meldung.isEmpty()) {
        QVERIFY2(gemeldet == pruefling.zeilen.end(), qPrintable(ausgabe));
        QCOMPARE(dateistand(pfad), dateitext({1001, 0, 0, 1001}));
    } else {
        QVERIFY2(gemeldet != pruefling.zeilen.end() &&
                     gemeldet->startsWith(
                         QStringLiteral("MELDUNG 1 Die Statistikdatei „Dorvak_.dat“ im Ordner „%1“")
                             .arg(ordner) +
                         meldung),
                 qPrintable(ausgabe));
        QCOMPARE(dateistand(pfad), dateitext({1, 0, 0, 1}));
        QCOMPARE(dateistand(pfad + QStringLiteral(".alt")), alt);
    }
    struct stat status {};
    QCOMPARE(::stat(name.constData(), &status), 0);
    if (meldung.isEmpty())
        QCOMPARE(status.st_mode & 07777, mode_t(dateirechte));
    QCOMPARE(eintraege(ordner).join(u' '), danach.join(u' '));
}

void TestStartUndEnde::loeschen_ueber_kopien_data() {
    // Steps, blank-separated: "+" this test takes the file's lock, "-" gives it back; a copy
    // (A or B), a command to it and what its statistics window then shows ("~": its
    // „Löschen“ waits for the lock); a copy and "halt" or "weiter" stops it (SIGSTOP) or lets
    // it go on; a copy and "=…" waits until its window shows that; "datei=…" waits until the
    // file holds those four numbers.
    QTest::addColumn<QString>("schritte");
    QTest::addColumn<QByteArray>("am_ende");

    // The file holds 3 won and 1 lost before; every game is won.
    QTest::newRow("Spiel in B nach den Nullen in A bleibt")
        << "+ A:loeschen=3/1/0/4~ - A=0/0/0/0 B:spielen=1/0/0/1"
        << QByteArray("1\r\n0\r\n0\r\n1\r\n");
    QTest::newRow("wartendes Spiel in B zählt nach dem Löschen")
        << "+ B:spielen=4/1/0/5 A:loeschen=3/1/0/4~ B:halt - A=0/0/0/0 datei=0/0/0/0 B:weiter "
           "datei=1/0/0/1"
        << QByteArray("1\r\n0\r\n0\r\n1\r\n");
    QTest::newRow("Spiel in B landet vor dem Löschen")
        << "+ B:spielen=4/1/0/5 A:loeschen=3/1/0/4~ A:halt - datei=4/1/0/5 A:weiter A=0/0/0/0"
        << QByteArray("0\r\n0\r\n0\r\n0\r\n");
    QTest::newRow("Löschen aufgegeben")
        << "+ A:loeschen=3/1/0/4~ A:aufgeben=3/1/0/4 - B:spielen=4/1/0/5"
        << QByteArray("4\r\n1\r\n0\r\n5\r\n");
}

// Two copies of the program on one file while this test, as a third program, holds the
// file's lock: the order of changes is the order in which they land in the file. A copy's
// „Löschen“ shows zeros only once they are in the file, so a game played in the other copy
// after that always survives, and a game still waiting for the lock when the reset landed
// counts after it. Both end by SIGTERM with nothing left to save.
void TestStartUndEnde::loeschen_ueber_kopien() {
    QFETCH(QString, schritte);
    QFETCH(QByteArray, am_ende);
    QTemporaryDir ordner;
    QVERIFY(ordner.isValid());
    const QString pfad = ordner.filePath(dateiname);
    QVERIFY(datei_anlegen(pfad, "3\r\n1\r\n0\r\n4\r\n"));

    const auto vier_zahlen = [](const QString& text) {
        return zahlen_aus(text.chopped(text.endsWith(u'~')).split(u'/'));
    };
    const auto anzeige = [&](const QString& text) {
        QStringList woerter{QStringLiteral("ANZEIGE")};
        for (const qint64 zahl : vier_zahlen(text))
            woerter << QString::number(zahl);
        return (woerter << (text.endsWith(u'~') ? "wartet" : "fertig")).join(u' ');
    };
    // The copies have read the file, and let go of its lock, once their windows show.
    std::map<QChar, std::unique_ptr<Pruefling>> kopien;
    for (const QChar name : {u'A', u'B'}) {
        kopien[name] = std::make_unique<Pruefling>(ordner.path(), QStringList{"befehle"});
        QVERIFY(kopien[name]->warten_auf(QStringLiteral("GEZEIGT"), hang_frist_ms) >= 0);
    }
    std::unique_ptr<FremdeSperre> sperre;
    for (const QString& schritt : schritte.split(u' ')) {
        const QString links = schritt.section(u'=', 0, 0);
        const QString rechts = schritt.section(u'=', 1);
        if (schritt == u"+") {
            sperre = std::make_unique<FremdeSperre>(pfad);
            QVERIFY(sperre->halten());
        } else if (schritt == u"-") {
            sperre.reset();
        } else if (links == u"datei") {
            QTRY_COMPARE_WITH_TIMEOUT(inhalt_von(pfad), dateitext(vier_zahlen(rechts)),
                                      hang_frist_ms);
        } else if (links.size() == 1) {
            Pruefling& kopie = *kopien.at(links.at(0));
            QTRY_COMPARE_WITH_TIMEOUT(kopie.antwort(QStringLiteral("zeigen")), anzeige(rechts),
                                      hang_frist_ms);
        } else if (const QString befehl = links.mid(2); befehl == u"halt" || befehl == u"weiter") {
            QVERIFY(kopien.at(links.at(0))->signal_senden(befehl == u"halt" ? SIGSTOP : SIGCONT));
        } else {
            QCOMPARE(kopien.at(links.at(0))->antwort(befehl), anzeige(rechts));
        }
    }
    for (auto& [name, kopie] : kopien) {
        QVERIFY(kopie->signal_senden(SIGTERM));
        QVERIFY2(kopie->ende_abwarten(hang_frist_ms), qPrintable(QString(name)));
        QCOMPARE(kopie->prozess.exitStatus(), QProcess::NormalExit);
        QCOMPARE(kopie->prozess.exitCode(), 0);
        QCOMPARE(kopie->werte(QStringLiteral("MELDUNG")), QStringList());
    }
    QCOMPARE(inhalt_von(pfad), am_ende);
    QCOMPARE(eintraege(ordner.path()), QStringList{dateiname});
}

QTEST_GUILESS_MAIN(TestStartUndEnde)
#include "test_start_und_ende.moc"
