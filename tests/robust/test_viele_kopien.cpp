// Many copies of the game saving into one file at once, as separate processes: each counts
// games one by one (every count a save under the file's lock), and one of them presses
// "Löschen" somewhere in the middle. Every save reports the counters it left in the file.
// Before each round the file holds a large total, so the saves before the "Löschen" and
// after it are told apart by their totals: before it they must run P + 1, P + 2, … without
// a gap or a repeat, after it 1, 2, …, and the file must end with exactly the games saved
// after the "Löschen". A lost or doubled increment breaks one of the runs.
#include "stats/datei/statistikdatei.h"
#include "stats/datei/statistikformat.h"
#include "tests/stuetze/dateischreiber.h"
#include "tests/stuetze/rohr.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kopien = 6;
constexpr int partien_je_kopie = 8;
constexpr int runden = 5;
constexpr Zaehler vorher_gesamt = 1'000'000; // above any total a round reaches from zero

// What one save reports: the game it counted (or a "Löschen") and the counters after it.
struct Bericht {
    std::int32_t art; // 0, 1, 2: won, lost, drawn; 3: "Löschen"
    std::int32_t fehler;
    Spielstatistik danach;
};

// The child's whole life: no Qt, only the store, then _exit.
[[noreturn]] void kopie_spielen(const std::filesystem::path& pfad, int rohr, unsigned saat,
                                int loeschen_nach) {
    std::mt19937 zufall(saat);
    Statistikdatei statistik(pfad);
    bool gut = !statistik.laden();
    for (int partie = 0; gut && partie < partien_je_kopie; ++partie) {
        if (partie == loeschen_nach) {
            std::error_code fehler = statistik.loeschen();
            // A busy lock is retried until the save lands, as the window's timer does.
            if (statistik.wartet())
                fehler = statistik.speichern(std::chrono::seconds{10});
            const Bericht bericht{3, fehler.value(), statistik.zaehler()};
            gut = ganz_schreiben(rohr, &bericht, sizeof bericht);
        }
        const auto art = static_cast<std::int32_t>(zufall() % 3);
        statistik.partie_zaehlen(static_cast<Ergebnis>(art));
        if (statistik.wartet())
            statistik.speichern(std::chrono::seconds{10});
        const Bericht bericht{art, statistik.speicherfehler().value(), statistik.zaehler()};
        gut = gut && ganz_schreiben(rohr, &bericht, sizeof bericht);
    }
    ::_exit(gut ? 0 : 1);
}

std::vector<Bericht> berichte_lesen(int rohr) {
    std::vector<Bericht> berichte;
    Bericht bericht{};
    while (ganz_lesen(rohr, &bericht, sizeof bericht))
        berichte.push_back(bericht);
    return berichte;
}

// The totals of these reports, sorted, are exactly von + 1 … von + anzahl.
bool lueckenlos(std::vector<Zaehler> summen, Zaehler von) {
    std::sort(summen.begin(), summen.end());
    for (std::size_t i = 0; i < summen.size(); ++i)
        if (summen[i] != von + 1 + static_cast<Zaehler>(i))
            return false;
    return true;
}

} // namespace

class TestVieleKopien : public QObject {
    Q_OBJECT

  private slots:
    void gleichzeitig_speichern();
};

void TestVieleKopien::gleichzeitig_speichern() {
    QTemporaryDir ordner;
    QVERIFY(ordner.isValid());
    const std::filesystem::path pfad = ordner.filePath("Dorvak_.dat").toStdString();
    std::mt19937 zufall(std::random_device{}());
    int gespeichert = 0;

    for (int runde = 0; runde < runden; ++runde) {
        QVERIFY(statistik_schreiben(pfad, {vorher_gesamt, 0, 0, vorher_gesamt}));
        int rohr[2];
        QCOMPARE(::pipe2(rohr, O_CLOEXEC), 0);
        const int loescher = static_cast<int>(zufall() % kopien);
        std::vector<pid_t> kinder;
        for (int k = 0; k < kopien; ++k) {
            const pid_t kind = ::fork();
            QVERIFY(kind >= 0);
            if (kind == 0) {
                ::close(rohr[0]);
                kopie_spielen(pfad, rohr[1], static_cast<unsigned>(zufall()),
                              k == loescher ? static_cast<int>(zufall() % partien_je_kopie) : -1);
            }
            kinder.push_back(kind);
        }
        ::close(rohr[1]);
        const std::vector<Bericht> berichte = berichte_lesen(rohr[0]);
        ::close(rohr[0]);
        for (const pid_t kind : kinder) {
            int status = 0;
            QCOMPARE(::waitpid(kind, &status, 0), kind);
            QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, "eine Kopie scheiterte");
        }

        QCOMPARE(static_cast<int>(berichte.size()), kopien * partien_je_kopie + 1);
        std::vector<Zaehler> vorher, nachher;
        Spielstatistik erwartet;
        for (const Bericht& b : berichte) {
            QCOMPARE(b.fehler, 0);
            QCOMPARE(b.danach.gesamte_partien, gesamt_berechnen(b.danach));
            if (b.art == 3) {
                QCOMPARE(b.danach, Spielstatistik{});
            } else if (b.danach.gesamte_partien > vorher_gesamt) {
                vorher.push_back(b.danach.gesamte_partien);
            } else {
                nachher.push_back(b.danach.gesamte_partien);
                zaehler_erhoehen(zaehler_fuer(erwartet, static_cast<Ergebnis>(b.art)));
            }
        }
        QVERIFY2(lueckenlos(vorher, vorher_gesamt),
                 "eine Speicherung vor dem Löschen fehlt oder zählt doppelt");
        QVERIFY2(lueckenlos(nachher, 0),
                 "eine Speicherung nach dem Löschen fehlt oder zählt doppelt");
        erwartet.gesamte_partien = gesamt_berechnen(erwartet);
        Statistikdatei am_ende(pfad);
        QVERIFY(!am_ende.laden());
        QCOMPARE(am_ende.zaehler(), erwartet);
        gespeichert += static_cast<int>(berichte.size());
    }
    qInfo("%d Speichervorgänge in %d Prozessen je Runde, %d Runden", gespeichert, kopien, runden);
}

QTEST_GUILESS_MAIN(TestVieleKopien)
#include "test_viele_kopien.moc"
