// „Löschen“ across two copies of the game, each a process of its own on one file, while a third
// program (this test) holds the file's lock: the order of changes is the order in which they
// land in the file. A copy's „Löschen“ shows zeros only once they are in the file, so a game
// played in the other copy after that always survives, and a game still waiting for the lock
// when the reset landed counts after it. A „Löschen“ given up keeps every count.
#include "tests/stuetze/fremde_sperre.h"
#include "tests/stuetze/rohr.h"
#include "tests/stuetze/testdateien.h"

#include "stats/datei/statistikdatei.h"

#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What a copy answers after each command: what its window would show, and whether its last
// change still waits for the lock.
struct Antwort {
    Zaehler gesamt = -1;
    std::int32_t wartet = 0;
};

// A copy of the game without windows: it reads one command at a time (L „Löschen“, g a game
// won, S the retry the window's timer makes, A „Aufgeben“, E the end) and answers each; Q
// ends it, since the other copy, forked later, holds this one's pipes open as well. Any other
// command only asks for an answer.
[[noreturn]] void kopie(const std::filesystem::path& pfad, int befehle, int antworten) {
    Statistikdatei statistik(pfad);
    bool gut = !statistik.laden();
    char befehl = 0;
    while (gut && ganz_lesen(befehle, &befehl, 1) && befehl != 'Q') {
        switch (befehl) {
        case 'L':
            statistik.loeschen();
            break;
        case 'g':
            statistik.partie_zaehlen(Ergebnis::gewonnen);
            break;
        case 'S':
            statistik.speichern();
            break;
        case 'A':
            statistik.loeschen_aufgeben();
            break;
        case 'E':
            statistik.speichern(std::chrono::seconds{5});
            break;
        }
        const Antwort antwort{statistik.zaehler().gesamte_partien, statistik.wartet()};
        gut = ganz_schreiben(antworten, &antwort, sizeof antwort);
    }
    ::_exit(gut ? 0 : 1);
}

class Kopie {
  public:
    explicit Kopie(const std::filesystem::path& pfad) {
        int hin[2], zurueck[2];
        if (::pipe2(hin, O_CLOEXEC) != 0 || ::pipe2(zurueck, O_CLOEXEC) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0)
            kopie(pfad, hin[0], zurueck[1]);
        ::close(hin[0]);
        ::close(zurueck[1]);
        befehle_ = hin[1];
        antworten_ = zurueck[0];
    }
    ~Kopie() { beenden(); }
    Kopie(const Kopie&) = delete;
    Kopie& operator=(const Kopie&) = delete;

    std::optional<Antwort> tun(char befehl) {
        Antwort antwort;
        if (pid_ <= 0 || !ganz_schreiben(befehle_, &befehl, 1) ||
            !ganz_lesen(antworten_, &antwort, sizeof antwort))
            return std::nullopt;
        return antwort;
    }
    // True when the copy ended well.
    bool beenden() {
        if (pid_ <= 0)
            return false;
        const char ende = 'Q';
        ganz_schreiben(befehle_, &ende, 1);
        ::close(befehle_);
        ::close(antworten_);
        int status = 0;
        const bool gut = ::waitpid(std::exchange(pid_, -1), &status, 0) > 0 && WIFEXITED(status) &&
                         WEXITSTATUS(status) == 0;
        return gut;
    }

  private:
    pid_t pid_ = -1;
    int befehle_ = -1;
    int antworten_ = -1;
};

} // namespace

class TestLoeschenUeberKopien : public QObject {
    Q_OBJECT

  private slots:
    void reihenfolge_data();
    void reihenfolge();
};

void TestLoeschenUeberKopien::reihenfolge_data() {
    // Steps, blank-separated: "+" this test takes the lock, "-" gives it back; else a copy (A
    // or B) and its command, then "=" and the total it shows afterwards, "~" if it waits.
    QTest::addColumn<QString>("schritte");
    QTest::addColumn<QByteArray>("am_ende");

    // The file holds 3 won and 1 lost before.
    QTest::newRow("Spiel in B nach den Nullen in A bleibt")
        << "+ AL=4~ - AS=0 Bg=1 AE=1 BE=1" << QByteArray("1\r\n0\r\n0\r\n1\r\n");
    QTest::newRow("wartendes Spiel in B zählt nach dem Löschen")
        << "+ Bg=5~ AL=4~ - AS=0 BS=1 AE=1 BE=1" << QByteArray("1\r\n0\r\n0\r\n1\r\n");
    QTest::newRow("Spiel in B landet vor dem Löschen")
        << "+ Bg=5~ AL=4~ - BS=5 AS=0 BE=0 AE=0" << QByteArray("0\r\n0\r\n0\r\n0\r\n");
    QTest::newRow("Löschen aufgegeben")
        << "+ AL=4~ AA=4 - Bg=5 AE=5 BE=5" << QByteArray("4\r\n1\r\n0\r\n5\r\n");
}

void TestLoeschenUeberKopien::reihenfolge() {
    QFETCH(QString, schritte);
    QFETCH(QByteArray, am_ende);
    QTemporaryDir ordner;
    QVERIFY(ordner.isValid());
    const QString pfad = ordner.filePath("Dorvak_.dat");
    QVERIFY(datei_anlegen(pfad, "3\r\n1\r\n0\r\n4\r\n"));

    std::map<QChar, Kopie> kopien;
    kopien.try_emplace(u'A', pfad.toStdString());
    kopien.try_emplace(u'B', pfad.toStdString());
    // Both copies have read the file (and let go of its lock) once they answer.
    for (auto& [name, k] : kopien)
        QVERIFY(k.tun('?'));
    std::unique_ptr<FremdeSperre> sperre;
    for (const QString& schritt : schritte.split(u' ')) {
        if (schritt == u"+") {
            sperre = std::make_unique<FremdeSperre>(pfad);
            QVERIFY(sperre->halten());
            continue;
        }
        if (schritt == u"-") {
            sperre.reset();
            continue;
        }
        const std::optional<Antwort> antwort =
            kopien.at(schritt.at(0)).tun(schritt.at(1).toLatin1());
        QVERIFY2(antwort, qPrintable(schritt));
        const bool wartet = schritt.endsWith(u'~');
        QCOMPARE(antwort->gesamt, schritt.mid(3, schritt.size() - 3 - wartet).toLongLong());
        QCOMPARE(antwort->wartet != 0, wartet);
    }
    for (auto& [name, k] : kopien)
        QVERIFY2(k.beenden(), "eine Kopie scheiterte");
    QCOMPARE(inhalt_von(pfad), am_ende);
}

QTEST_GUILESS_MAIN(TestLoeschenUeberKopien)
#include "test_loeschen_ueber_kopien.moc"
