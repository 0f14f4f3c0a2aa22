// Kills a process that saves the statistics file over and over under its lock, at random
// moments (each a fresh child of one saver waiting on call): after every kill the file holds
// exactly the old or the new counters, and the temporary files the kills leave behind are all swept
// away afterwards. Rewritten in place (a folder that refuses new files), the file may keep the
// blanks that pad shorter new content to the old length after a kill between writing and cutting
// it: it still reads without loss as exactly the old or the new counters, never with a tail of old
// digits.
#include "speicherstaende.h"
#include "stats/datei/dateivorgang.h"
#include "stats/datei/statistikformat.h"
#include "tests/stuetze/dateischreiber.h"
#include "tests/stuetze/testdateien.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// As many kills under the sanitizers as without: with 150 there, a run once had none hit a
// save midway, and the test could not tell that it had tried what it is for.
constexpr int abbrueche = 500;

// DORVAK_SAAT replays a run; without it the clock decides.
std::uint64_t saat() {
    if (const char* text = std::getenv("DORVAK_SAAT")) {
        std::uint64_t wert = 0;
        const auto [ende, fehler] = std::from_chars(text, text + std::strlen(text), wert);
        if (fehler == std::errc{} && *ende == '\0')
            return wert;
        qWarning("DORVAK_SAAT ist keine Zahl: %s", text);
    }
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

// The saver on call (statistik_speicherer auf_abruf): a byte on `auftraege` forks a saving
// child, whose pid, then si_code and si_status once it has ended, come on `antworten`, and
// one byte per finished save on `meldungen`.
struct Speicherer {
    pid_t pid = -1;
    int auftraege = -1;
    int meldungen = -1;
    int antworten = -1;
};

Speicherer speicherer_starten(const QString& pfad, bool an_ort) {
    int auftrag[2], meldung[2], antwort[2];
    if (::pipe2(auftrag, O_CLOEXEC) != 0 || ::pipe2(meldung, O_CLOEXEC) != 0 ||
        ::pipe2(antwort, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t aktionen;
    ::posix_spawn_file_actions_init(&aktionen);
    ::posix_spawn_file_actions_adddup2(&aktionen, auftrag[0], STDIN_FILENO);
    ::posix_spawn_file_actions_adddup2(&aktionen, meldung[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&aktionen, antwort[1], 3);
    const QByteArray datei = QFile::encodeName(pfad);
    char* const argumente[] = {const_cast<char*>(SPEICHERER), const_cast<char*>(datei.data()),
                               const_cast<char*>("auf_abruf"),
                               an_ort ? const_cast<char*>("an_ort") : nullptr, nullptr};
    Speicherer speicherer;
    const bool gestartet =
        ::posix_spawn(&speicherer.pid, SPEICHERER, &aktionen, nullptr, argumente, environ) == 0;
    ::posix_spawn_file_actions_destroy(&aktionen);
    for (const int ende : {auftrag[0], meldung[1], antwort[1]})
        ::close(ende);
    speicherer.auftraege = auftrag[1];
    speicherer.meldungen = meldung[0];
    speicherer.antworten = antwort[0];
    if (!gestartet)
        speicherer.pid = -1;
    return speicherer;
}

void speicherer_beenden(const Speicherer& speicherer) {
    for (const int ende : {speicherer.auftraege, speicherer.meldungen, speicherer.antworten})
        ::close(ende);
    if (speicherer.pid > 0)
        ::waitpid(speicherer.pid, nullptr, 0);
}

bool lesen(int ende, void* daten, std::size_t groesse) {
    auto* ziel = static_cast<char*>(daten);
    while (groesse > 0) {
        const ssize_t n = ::read(ende, ziel, groesse);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        ziel += n;
        groesse -= static_cast<std::size_t>(n);
    }
    return true;
}

// False if the child ended, its end reported on `antworten`, before it finished that many
// saves.
bool saves_abwarten(const Speicherer& speicherer, int anzahl) {
    char puffer[8];
    while (anzahl > 0) {
        pollfd enden[] = {{speicherer.meldungen, POLLIN, 0}, {speicherer.antworten, POLLIN, 0}};
        if (::poll(enden, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (enden[0].revents == 0)
            return false;
        const ssize_t n =
            ::read(speicherer.meldungen, puffer, std::min<std::size_t>(anzahl, sizeof puffer));
        if (n <= 0)
            return false;
        anzahl -= static_cast<int>(n);
    }
    return true;
}

// The dots of saves the killed child finished after those awaited, so that the next child's
// start with the pipe empty.
void meldungen_verwerfen(int meldungen) {
    char puffer[64];
    pollfd ende{meldungen, POLLIN, 0};
    while (::poll(&ende, 1, 0) > 0 && ::read(meldungen, puffer, sizeof puffer) > 0) {
    }
}

// A kill tests the process, not the disk, so a RAM file system serves where there is one:
// a save there costs microseconds instead of two journal commits, so the kills spread
// over every step of a save instead of piling up behind fsync, and the test is quick.
QString arbeitsort() {
    const QFileInfo speicher(QStringLiteral("/dev/shm"));
    return speicher.isDir() && speicher.isWritable() ? speicher.filePath() : QDir::tempPath();
}

} // namespace

class TestSpeichernAbgebrochen : public QObject {
    Q_OBJECT

  private slots:
    void abbruch_laesst_ganze_datei_data();
    void abbruch_laesst_ganze_datei();
};

void TestSpeichernAbgebrochen::abbruch_laesst_ganze_datei_data() {
    QTest::addColumn<bool>("an_ort");
    QTest::newRow("ersetzt") << false;
    QTest::newRow("an Ort und Stelle") << true;
}

// Each kill waits for 0, 1 or 2 finished saves of the child, so kills land right after
// the start as well as inside later saves whatever a start or a save costs on this
// machine, then for a random part of one save's duration.
void TestSpeichernAbgebrochen::abbruch_laesst_ganze_datei() {
    QFETCH(bool, an_ort);
    const std::uint64_t s = saat();
    qInfo("Saat %llu (wiederholen mit DORVAK_SAAT=%llu)", static_cast<unsigned long long>(s),
          static_cast<unsigned long long>(s));
    // The raw engine output is the same with every standard library, unlike a distribution.
    std::mt19937_64 zufall(s);

    QTemporaryDir verzeichnis(arbeitsort() + "/test_speichern_abgebrochen-XXXXXX");
    QVERIFY2(verzeichnis.isValid(), qPrintable(verzeichnis.errorString()));
    const QString pfad = verzeichnis.filePath("Dorvak_.dat");
    constexpr int probelaeufe = 10;
    QElapsedTimer uhr;
    uhr.start();
    for (int lauf = 0; lauf < probelaeufe; ++lauf)
        QVERIFY(statistik_schreiben(pfad.toStdString(), speicherstand_a));
    const std::uint64_t speicherdauer_us =
        std::max<std::uint64_t>(uhr.nsecsElapsed() / 1000 / probelaeufe, 1);
    const QByteArray text_a = QByteArray::fromStdString(statistik_text(speicherstand_a));
    const QByteArray text_b = QByteArray::fromStdString(statistik_text(speicherstand_b));

    const Speicherer speicherer = speicherer_starten(pfad, an_ort);
    QVERIFY(speicherer.pid > 0);
    const auto beenden = qScopeGuard([&] { speicherer_beenden(speicherer); });
    int mal_b = 0;
    for (int abbruch = 1; abbruch <= abbrueche; ++abbruch) {
        QCOMPARE(::write(speicherer.auftraege, "s", 1), ssize_t{1});
        pid_t kind = -1;
        QVERIFY(lesen(speicherer.antworten, &kind, sizeof kind));
        const bool lief = saves_abwarten(speicherer, static_cast<int>(zufall() % 3));
        if (lief) {
            std::this_thread::sleep_for(std::chrono::microseconds(zufall() % speicherdauer_us));
            ::kill(kind, SIGKILL);
        }
        int ende[2] = {};
        QVERIFY(lesen(speicherer.antworten, ende, sizeof ende));
        QCOMPARE(::write(speicherer.auftraege, "r", 1), ssize_t{1});
        meldungen_verwerfen(speicherer.meldungen);
        QVERIFY2(lief && ende[0] == CLD_KILLED && ende[1] == SIGKILL,
                 "the saver ended before the kill, so a save failed");

        const QByteArray inhalt = inhalt_von(pfad);
        const Dateiinhalt gelesen = statistik_lesen(std::string_view(inhalt.data(), inhalt.size()));
        const bool ganz = an_ort ? gelesen.verlustfrei && (gelesen.zaehler == speicherstand_a ||
                                                           gelesen.zaehler == speicherstand_b)
                                 : (inhalt == text_a || inhalt == text_b);
        QVERIFY2(ganz, qPrintable(QStringLiteral("nach Abbruch %1 hält die Datei \"%2\"")
                                      .arg(abbruch)
                                      .arg(QString::fromLatin1(inhalt.toPercentEncoding()))));
        mal_b += inhalt.startsWith(text_b);
    }

    const QRegularExpression temporaer(
        QRegularExpression::anchoredPattern(R"(\.Dorvak_\.dat\.speichern-[A-Za-z0-9]{6})"));
    QStringList verwaist = eintraege(verzeichnis.path());
    QVERIFY(verwaist.removeOne("Dorvak_.dat"));
    for (const QString& name : verwaist)
        QVERIFY2(temporaer.match(name).hasMatch(), qPrintable(name));
    qInfo("%d Abbrueche ueberstanden (%d mal B in der Datei), %lld verwaiste temporaere "
          "Dateien; ein Speichern dauert in %s etwa %llu us",
          abbrueche, mal_b, static_cast<long long>(verwaist.size()), qPrintable(arbeitsort()),
          static_cast<unsigned long long>(speicherdauer_us));
    // Without these the kills never hit a save, and the test would prove nothing.
    QVERIFY2(mal_b > 0, "kein Abbruch kam nach einer Speicherung von B");
    // In place there is no temporary file to leave.
    QVERIFY2(an_ort ? verwaist.isEmpty() : !verwaist.isEmpty(),
             "kein Abbruch traf eine Speicherung mittendrin");

    verwaiste_dateien_entfernen(pfad.toStdString(), groesster_text);
    QCOMPARE(eintraege(verzeichnis.path()), QStringList{"Dorvak_.dat"});
}

QTEST_GUILESS_MAIN(TestSpeichernAbgebrochen)
#include "test_speichern_abgebrochen.moc"
