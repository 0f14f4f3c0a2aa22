// A long session: games played one after another through the real main window and the
// statistics window, with a clock that never makes a flash wait. Prints the resident
// memory after the last game against after the 100th, and the time per game.
//   bench_sitzung [--spiele N]
#include "messung.h"

#include "tests/stuetze/modal.h"
#include "tests/stuetze/spieltisch.h"

#include "core/zufallsquelle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCommandLineParser>
#include <QPushButton>
#include <QTimer>

#include <optional>
#include <random>

namespace {

constexpr int bezugsspiel = 100;

Zaehler gezaehlt(const Spielstatistik& s) {
    return s.gewonnene_partien + s.verlorene_partien + s.remis_partien;
}

class Sitzung : public QObject {
  public:
    Sitzung(frm_Dorvak& fenster, int spiele) : fenster_(fenster), spiele_(spiele) {
        felder_ = fenster.findChild<QButtonGroup*>(QStringLiteral("cmd_Zahlenfelder"));
        wuerfeln_ = fenster.findChild<QPushButton*>(QStringLiteral("cmd_wuerfeln"));
        if (!felder_ || !wuerfeln_)
            qFatal("Brett oder Knopf „Würfeln“ nicht gefunden");
        anfang_ = gezaehlt(fenster.zaehler());
    }

    void starten() {
        // The statistics window opens modally at the end of every roll; "OK" hides it at the
        // first look, which comes at once. On xcb without a window manager it may never
        // become the active window, so its activation is not awaited.
        ok_druecken_.emplace(
            [](QWidget& fenster) {
                auto* ok = fenster.findChild<QPushButton*>(QStringLiteral("cmd_OK"));
                if (ok)
                    ok->click();
                return ok != nullptr;
            },
            Modalantwort::Anzahl::alle, std::chrono::seconds{10}, std::chrono::milliseconds{0});
        QTimer::singleShot(0, this, &Sitzung::naechstes_spiel);
    }

  private:
    // One game per turn of the main loop, as the player's clicks would come.
    void naechstes_spiel() {
        felder_->button(feld_(zufall_))->click();
        wuerfeln_->click();
        ++gespielt_;
        if (gezaehlt(fenster_.zaehler()) != anfang_ + gespielt_)
            qFatal("Spiel %d wurde nicht genau einmal gezählt", gespielt_);
        if (gespielt_ % 1000 == 0)
            std::fprintf(stderr, "Spiel %d: VmRSS %ld KiB\n", gespielt_,
                         bench::status_kib("VmRSS:"));
        if (gespielt_ == bezugsspiel) {
            rss_bezug_kib_ = bench::status_kib("VmRSS:");
            zeit_bezug_ = bench::monoton();
        }
        if (gespielt_ < spiele_) {
            QTimer::singleShot(0, this, &Sitzung::naechstes_spiel);
            return;
        }
        ok_druecken_.reset();
        melden();
        QCoreApplication::quit();
    }

    void melden() const {
        const long rss_kib = bench::status_kib("VmRSS:");
        const double je_spiel_ms =
            bench::in_ms(bench::monoton() - zeit_bezug_) / (spiele_ - bezugsspiel);
        const double zuwachs_mib = static_cast<double>(rss_kib - rss_bezug_kib_) / 1024.0;
        const double bezug_mib = static_cast<double>(rss_bezug_kib_) / 1024.0;
        const std::string plattform = QGuiApplication::platformName().toStdString();
        bench::zeile(
            "VmRSS nach " + std::to_string(spiele_) + " Spielen (" + plattform + ")",
            bench::zahl(static_cast<double>(rss_kib) / 1024.0, 1) + " MiB (" +
                (zuwachs_mib >= 0 ? "+" : "") + bench::zahl(zuwachs_mib, 2) + " MiB)",
            bench::zahl(bezug_mib, 1) + " MiB nach dem " + std::to_string(bezugsspiel) + ".",
            bench::zahl(static_cast<double>(rss_kib) / static_cast<double>(rss_bezug_kib_), 3),
            "Zuwachs ≤ 1 MiB", 1);
        bench::zeile("Zeit je Spiel ohne Warten (" + plattform + ")",
                     bench::zahl(je_spiel_ms, 2) + " ms", "–", "–", "–", 1);
    }

    frm_Dorvak& fenster_;
    int spiele_;
    int gespielt_ = 0;
    Zaehler anfang_ = 0;
    QButtonGroup* felder_ = nullptr;
    QPushButton* wuerfeln_ = nullptr;
    std::optional<Modalantwort> ok_druecken_;
    std::mt19937 zufall_{20240601}; // the same choices of field in every run
    std::uniform_int_distribution<int> feld_{0, anzahl_felder - 1};
    long rss_bezug_kib_ = 0;
    std::chrono::nanoseconds zeit_bezug_{};
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication anwendung(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Memory and time over a long session."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("spiele"), QStringLiteral("Games to play."),
                      QStringLiteral("n"), QStringLiteral("10000")});
    parser.process(anwendung);
    bool ok = false;
    const int spiele = parser.value(QStringLiteral("spiele")).toInt(&ok);
    if (!ok || spiele <= bezugsspiel)
        qFatal("--spiele must be a whole number above %d", bezugsspiel);

    // Real dice, and the table's clock that ends every flash at its first look.
    UhrzeitZufallsquelle quelle;
    Spieltisch tisch;
    Sitzung sitzung(tisch.oeffnen(quelle, tisch.uhr), spiele);
    sitzung.starten();
    return QApplication::exec();
}
