// Flash timing and CPU use while fields flash. The real main window plays one long roll
// with the real clock, in turns with its own wait and with a reference wait that keeps
// polling for events; prints how long each field shows yellow against the 70 ms the game
// asks for, and CPU time per wall time against the polling reference. A plain sleep of
// 70 ms, as often as fields flash, shows in the same runs how late this machine wakes a
// sleeping process at all.
#include "messung.h"

#include "tests/stuetze/modal.h"
#include "tests/stuetze/spieltisch.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QPushButton>
#include <QTest>

#include <optional>
#include <thread>

namespace {

enum class Warten { schlafend, abfragend };

// The main window with clocks on its game view: when each field turns yellow and back, and
// the CPU and wall time from "Würfeln" to the statistics window.
class Messfenster final : public frm_Dorvak {
  public:
    Messfenster(Zufallsquelle& quelle, Uhr& uhr, Statistikdatei& statistik, Warten warten)
        : frm_Dorvak(quelle, uhr, statistik), warten_(warten) {}

    void feld_faerben(int i, Farbe farbe) override {
        // The game sets yellow again on every pass of a flash; only the first one counts.
        auto& seit = gelb_seit_.at(static_cast<std::size_t>(i));
        if (farbe == farbe_gelb && !seit) {
            seit = bench::monoton();
        } else if (farbe != farbe_gelb && seit) {
            gelbzeiten_ms.push_back(bench::in_ms(bench::monoton() - *seit));
            gelbfelder.push_back(i);
            seit.reset();
        }
        frm_Dorvak::feld_faerben(i, farbe);
    }

    bool ereignisse_abarbeiten(std::chrono::nanoseconds hoechstens) override {
        if (warten_ == Warten::schlafend)
            return frm_Dorvak::ereignisse_abarbeiten(hoechstens);
        const auto ende = bench::monoton() + hoechstens;
        do
            QCoreApplication::processEvents();
        while (bench::monoton() < ende);
        return true;
    }

    void statistik_zeigen() override {
        ende_wand = bench::monoton();
        ende_cpu = bench::prozess_cpu();
        // "OK" at the first look; the window's activation is not awaited, as on xcb without a
        // window manager it may never come.
        Modalantwort ok([](QWidget& fenster) {
            auto* knopf = fenster.findChild<QPushButton*>(QStringLiteral("cmd_OK"));
            if (knopf)
                knopf->click();
            return knopf != nullptr;
        });
        frm_Dorvak::statistik_zeigen();
        if (ok.beantwortet() == 0)
            qFatal("das Statistikfenster wurde nicht beantwortet: %s", qPrintable(ok.bericht()));
    }

    std::vector<double> gelbzeiten_ms;
    std::vector<int> gelbfelder; // the field of each entry of gelbzeiten_ms
    std::optional<std::chrono::nanoseconds> ende_wand;
    std::chrono::nanoseconds ende_cpu{};

  private:
    Warten warten_;
    std::array<std::optional<std::chrono::nanoseconds>, anzahl_felder> gelb_seit_{};
};

struct Lauf {
    std::vector<double> gelbzeiten_ms;
    int laengstes_feld = 0; // the field that showed yellow longest
    double cpu_anteil = 0;  // CPU time / wall time
};

Lauf wurf_messen(Warten warten, int spieler, int wuerfel) {
    Spieltisch tisch;
    MonotoneUhr uhr;
    Messfenster& fenster = tisch.oeffnen_als<Messfenster>(tisch.quelle, uhr, warten);
    auto& wuerfeln = kind<QPushButton>(fenster, QStringLiteral("cmd_wuerfeln"));
    tisch.feld(spieler).click();
    tisch.quelle.zahlen(wuerfel, wuerfel);
    QTest::qWait(200); // the first paints are done before the clocks start

    const auto start_wand = bench::monoton();
    const auto start_cpu = bench::prozess_cpu();
    wuerfeln.click();
    if (!fenster.ende_wand)
        qFatal("der Wurf endete nicht mit dem Statistikfenster");
    // The player's fields up to the dice number, then the one dice field.
    const auto erwartet = static_cast<std::size_t>(wuerfel - spieler + 1);
    if (fenster.gelbzeiten_ms.size() != erwartet)
        qFatal("%zu fields flashed, %zu expected", fenster.gelbzeiten_ms.size(), erwartet);
    const auto wand = *fenster.ende_wand - start_wand;
    const auto cpu = fenster.ende_cpu - start_cpu;
    const auto laengste =
        std::max_element(fenster.gelbzeiten_ms.begin(), fenster.gelbzeiten_ms.end());
    return {fenster.gelbzeiten_ms,
            fenster.gelbfelder[static_cast<std::size_t>(laengste - fenster.gelbzeiten_ms.begin())],
            static_cast<double>(cpu.count()) / static_cast<double>(wand.count())};
}

std::vector<double> schlaf_messen(std::size_t anzahl) {
    std::vector<double> dauern_ms;
    for (std::size_t i = 0; i < anzahl; ++i) {
        const auto vorher = bench::monoton();
        std::this_thread::sleep_for(blinkdauer);
        dauern_ms.push_back(bench::in_ms(bench::monoton() - vorher));
    }
    return dauern_ms;
}

int ganzzahl(const QCommandLineParser& parser, const QString& name, int von, int bis) {
    bool ok = false;
    const int wert = parser.value(name).toInt(&ok);
    if (!ok || wert < von || wert > bis)
        qFatal("--%s must be a whole number from %d to %d", qPrintable(name), von, bis);
    return wert;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication anwendung(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Flash timing and CPU while fields flash."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("laeufe"), QStringLiteral("Rolls per wait."), QStringLiteral("n"),
         QStringLiteral("5")},
        {QStringLiteral("spieler"), QStringLiteral("The player's field."), QStringLiteral("p"),
         QStringLiteral("0")},
        {QStringLiteral("wuerfel"), QStringLiteral("Both dice numbers, above the player's."),
         QStringLiteral("q"), QStringLiteral("80")},
    });
    parser.process(anwendung);
    const int laeufe = ganzzahl(parser, QStringLiteral("laeufe"), 1, 1000);
    const int spieler = ganzzahl(parser, QStringLiteral("spieler"), 0, anzahl_felder - 2);
    const int wuerfel = ganzzahl(parser, QStringLiteral("wuerfel"), spieler + 1, anzahl_felder - 1);
    if (SkriptZufallsquelle::positionen_fuer(wuerfel).first == 0)
        qFatal("kein Wurf ergibt %d", wuerfel);

    std::vector<double> mediane, laengste, schlaf_mediane, schlaf_laengste, cpu_schlafend,
        cpu_abfragend, cpu_verhaeltnis;
    for (int lauf = 0; lauf < laeufe; ++lauf) {
        // Alternating which wait goes first spreads any drift of the machine over both.
        const bool schlafend_zuerst = lauf % 2 == 0;
        Lauf schlafend, abfragend;
        if (schlafend_zuerst)
            schlafend = wurf_messen(Warten::schlafend, spieler, wuerfel);
        abfragend = wurf_messen(Warten::abfragend, spieler, wuerfel);
        if (!schlafend_zuerst)
            schlafend = wurf_messen(Warten::schlafend, spieler, wuerfel);
        const bench::Spanne schlaf =
            bench::auswerten(schlaf_messen(schlafend.gelbzeiten_ms.size()));
        schlaf_mediane.push_back(schlaf.median);
        schlaf_laengste.push_back(schlaf.groesste);

        const bench::Spanne gelb = bench::auswerten(schlafend.gelbzeiten_ms);
        mediane.push_back(gelb.median);
        laengste.push_back(gelb.groesste);
        cpu_schlafend.push_back(schlafend.cpu_anteil);
        cpu_abfragend.push_back(abfragend.cpu_anteil);
        cpu_verhaeltnis.push_back(schlafend.cpu_anteil / abfragend.cpu_anteil);
        const bench::Spanne gelb_abfragend = bench::auswerten(abfragend.gelbzeiten_ms);
        std::fprintf(stderr,
                     "Lauf %d: gelb Median %.2f ms, längste %.2f ms (Feld %d), CPU %.4f; "
                     "abfragend: gelb Median %.2f ms, längste %.2f ms (Feld %d), CPU %.4f; "
                     "sleep_for: Median %.2f ms, längste %.2f ms\n",
                     lauf + 1, gelb.median, gelb.groesste, schlafend.laengstes_feld,
                     schlafend.cpu_anteil, gelb_abfragend.median, gelb_abfragend.groesste,
                     abfragend.laengstes_feld, abfragend.cpu_anteil, schlaf.median,
                     schlaf.groesste);
    }

    const double soll_ms = bench::in_ms(blinkdauer);
    const auto relativ = [soll_ms](bench::Spanne s) {
        return bench::Spanne{s.median / soll_ms, s.kleinste / soll_ms, s.groesste / soll_ms};
    };
    const bench::Spanne mediane_je_lauf = bench::auswerten(mediane);
    const bench::Spanne laengste_je_lauf = bench::auswerten(laengste);
    const std::string soll = bench::zahl(soll_ms, 0) + " ms verlangt";
    const std::string felder = std::to_string(wuerfel - spieler + 1) + " Felder je Wurf";
    bench::zeile("Gelbzeit je Feld, Median (" + felder + ")",
                 bench::mit_spanne(mediane_je_lauf, 2, " ms"),
                 soll + "; sleep_for(70 ms) allein " +
                     bench::mit_spanne(bench::auswerten(schlaf_mediane), 2, " ms"),
                 bench::mit_spanne(relativ(mediane_je_lauf), 3), "≤ 71 ms", laeufe);
    // The largest of all flashes; the runs' largest in brackets.
    bench::zeile("Gelbzeit je Feld, längste",
                 bench::zahl(laengste_je_lauf.groesste, 2) + " ms (" +
                     bench::zahl(laengste_je_lauf.kleinste, 2) + "–" +
                     bench::zahl(laengste_je_lauf.groesste, 2) + ")",
                 soll + "; sleep_for(70 ms) allein längste " +
                     bench::zahl(bench::auswerten(schlaf_laengste).groesste, 2) + " ms",
                 bench::zahl(laengste_je_lauf.groesste / soll_ms, 3), "≤ 75 ms", laeufe);
    bench::zeile("CPU-Zeit / Wandzeit im Wurf",
                 bench::mit_spanne(bench::auswerten(cpu_schlafend), 4),
                 bench::mit_spanne(bench::auswerten(cpu_abfragend), 3) + " (Abfrageschleife)",
                 bench::mit_spanne(bench::auswerten(cpu_verhaeltnis), 4), "≤ 0.02", laeufe);
    return 0;
}
