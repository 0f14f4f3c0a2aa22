// Dorvak as a process under test: the real start-up and ending with scripted dice and the
// real clock, driven from inside by a timer, reporting on stdout. Runs in the current
// directory on its Dorvak_.dat.
//   dorvak_pruefling ende ZUSTAND WEG
//     reaches ZUSTAND (ruhe, wurf, statistik, regeln, meldung, partie), prints BEREIT, then
//     ends by WEG: menue ("&beenden"), schliessfeld (the window system's close), aussen (a
//     signal the test sends); a roll from field 0 with dice 80 and 80 flashes 81 fields, 6 s;
//     partie is the statistics window after the game below, won at once
//   dorvak_pruefling datei
//     prints the counters, answers every message box, plays one game (field 30, dice 5
//     and 36: won at once), reads the statistics window and ends by the menu
//   dorvak_pruefling befehle [lesefehler_einmal|lesefehler_immer]
//     (the start's read of the file, and with immer every later one, fails with EIO until
//     heil) takes one command a line from stdin, in turn, and answers each by a line ANZEIGE:
//     spielen [gewonnen|verloren|remis] (a game of that result, won without one: field 30
//     with dice 5 and 36, field 5 with the same dice, field 10 with dice 6 and 13; after
//     closing a statistics window still open; answered once the game's statistics window
//     shows), loeschen („Löschen“ in the statistics window, opened
//     first if need be), aufgeben („Aufgeben“), zeigen (opened first if need be), ansehen
//     (the statistics window closed if open and opened anew from the menu), ruhe (answered
//     by RUHE once this copy's last try for the file's lock got it, or it tried none, or it
//     has not tried again for a second of ticks: nothing of it waits for the lock then),
//     toeten_bei AUFRUF ORT (answered by SCHARF: the copy kills itself at that system call of
//     its next save, AUFRUF write, fsync, close, rename or ftruncate, ORT neu for the new file
//     of a save, an_ort for the file itself), stoeren AUFRUF ORT (answered by SCHARF: from now
//     on that call of every save fails, write with ENOSPC as on a full disk, fsync, close and
//     ftruncate with EIO as on a failing disk or NFS, oeffnen (the file's open for writing)
//     with EACCES as for a file the player may not write; with a last word dann_lesen every
//     read fails with EIO too once the call has failed; stoeren lesen einmal|immer: the
//     file's next read, or every one, fails with EIO), heil (answered by SCHARF: no call fails
//     any more), zoegern (answered by SCHARF: the next try for the lock first prints ZOEGERT
//     and waits for a line on stdin), sperre_halten (answered by SCHARF: the copy stops itself
//     once its next try got the lock), stand (answered by STAND g v r s wartet|fertig, what
//     an open statistics window shows, or STAND - where none is open); message boxes are
//     answered and reported; ends by a signal
// Lines: GEZEIGT (main window visible), BEREIT, SCHLIESST (the main window is asked to close),
// ZAEHLER g v r s (held before the game), MELDUNG s text (a message box, s = 1 when the main
// window was visible; with ende, only one the ending shows), STATISTIK g v r s
// (the statistics window's counts), ANZEIGE g v r s wartet|fertig (what the statistics window
// shows, and whether its „Löschen“ waits), RUHE, SPITZE_KIB n (peak resident memory once the
// loop ended).
#include "app/start.h"
#include "sperrversuche.h"
#include "stoerung.h"
#include "tests/stuetze/modal.h"
#include "tests/stuetze/skript_zufallsquelle.h"

#include "info_pages/infoseiten.h"
#include "main_window/frm_dorvak.h"
#include "stats/fenster/frm_statistik.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cerrno>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include <sys/resource.h>
#include <unistd.h>

namespace {

void zeile(const QString& text) {
    std::cout << text.toStdString() << std::endl;
}

template <typename T> T& kind(QObject& eltern, const char* name) {
    T* gefunden = eltern.findChild<T*>(QLatin1String(name));
    if (!gefunden)
        qFatal("%s fehlt", name);
    return *gefunden;
}

frm_Dorvak* hauptfenster() {
    for (QWidget* fenster : QApplication::topLevelWidgets())
        if (auto* dorvak = qobject_cast<frm_Dorvak*>(fenster))
            return dorvak;
    return nullptr;
}

long spitze_kib() {
    rusage verbrauch{};
    if (::getrusage(RUSAGE_SELF, &verbrauch) != 0)
        return -1;
    return verbrauch.ru_maxrss;
}

class Treiber : public QObject {
  public:
    Treiber(SkriptZufallsquelle& quelle, QStringList auftrag)
        : quelle_(quelle), auftrag_(std::move(auftrag)) {
        connect(&takt_, &QTimer::timeout, this, &Treiber::pruefen);
        QCoreApplication::instance()->installEventFilter(this);
        takt_.start(10);
        // Answered even before the main window shows, so a box that comes too early is
        // reported.
        // Between commands the statistics window stays open as long as the schedule keeps it:
        // only the one-game run closes a window left unanswered.
        if (datei() || befehle())
            meldungen_.emplace(fuer<QMessageBox>([this](QMessageBox& box) { melden(box); }),
                               Modalantwort::Anzahl::alle,
                               befehle() ? std::chrono::milliseconds{std::chrono::hours{24}}
                                         : std::chrono::milliseconds{std::chrono::seconds{10}});
        if (befehle()) {
            lesefehler_beim_start();
            eingabe_ = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
            connect(eingabe_.get(), &QSocketNotifier::activated, this, &Treiber::befehl_lesen);
        }
    }

  protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override;

  private:
    // Pending events, such as the load warning a shown window posts, have run by then.
    static constexpr int takte_nach_dem_zeigen = 5;
    // A tick is 10 ms at least: a save that waits for the lock tries again within these.
    static constexpr int takte_ohne_neuen_versuch = 100;

    bool datei() const { return auftrag_.value(0) == QLatin1String("datei"); }
    bool befehle() const { return auftrag_.value(0) == QLatin1String("befehle"); }
    void pruefen();
    void sichtbarkeit_melden(frm_Dorvak& fenster);
    void melden(QMessageBox& box);
    void ende_pruefen(frm_Dorvak& fenster, QWidget* modal);
    void datei_pruefen(frm_Dorvak& fenster, QWidget* modal);
    void befehl_lesen();
    void befehl_ausfuehren(frm_Dorvak& fenster, QWidget* modal);
    void anzeige_melden(frm_Statistik& statistik,
                        const QString& anfang = QStringLiteral("ANZEIGE"));
    void zustand_herstellen(frm_Dorvak& fenster);
    bool zustand_erreicht(frm_Dorvak& fenster, QWidget* modal) const;
    void beenden(frm_Dorvak& fenster);
    void beenden_ueber_menue(frm_Dorvak& fenster);
    void spielen(frm_Dorvak& fenster, int feld, int q1, int q2);
    bool befehl_beginnen(frm_Dorvak& fenster, QWidget* modal);
    bool ruhe_gefunden();
    void stoeren(const QStringList& woerter);
    void lesefehler_beim_start();
    bool sofort_beantworten();

    SkriptZufallsquelle& quelle_;
    QStringList auftrag_;
    QTimer takt_;
    std::optional<Modalantwort> meldungen_;
    bool gezeigt_ = false;
    bool schliesst_ = false;
    QPointer<QWidget> vor_dem_ende_; // the modal window open when the ending began
    int takte_ = 0;
    int schritt_ = 0;
    std::unique_ptr<QSocketNotifier> eingabe_;
    QByteArray eingelesen_;      // stdin not yet taken as commands
    QStringList befehle_;        // commands waiting for their turn
    QString befehl_;             // the command under way, until it is answered
    QString ergebnistext_;       // the main window's result the game under way ends with
    int statistik_gezeigt_ = 0;  // how often a statistics window has shown
    int gezeigt_vor_befehl_ = 0; // that count when the command under way began
    bool begonnen_ = false;      // the command under way has set off what it answers
    long versuche_gesehen_ = 0;  // tries for the file's lock when "ruhe" last looked
    int takte_ohne_versuch_ = 0; // ticks since then
    std::optional<StoerungScharf> stoerung_;
};

void Treiber::pruefen() {
    frm_Dorvak* fenster = hauptfenster();
    if (!fenster)
        return;
    sichtbarkeit_melden(*fenster);
    if (!fenster->isVisible())
        return;
    ++takte_;
    QWidget* modal = QApplication::activeModalWidget();
    if (befehle()) {
        if (takte_ > takte_nach_dem_zeigen)
            befehl_ausfuehren(*fenster, modal);
    } else if (!datei()) {
        ende_pruefen(*fenster, modal);
    } else if (!qobject_cast<QMessageBox*>(modal)) { // a box waits for its answer
        datei_pruefen(*fenster, modal);
    }
}

// Seen before the main window's own closeEvent, which saves and may wait for the lock.
bool Treiber::eventFilter(QObject* objekt, QEvent* ereignis) {
    if (ereignis->type() == QEvent::Close && qobject_cast<frm_Dorvak*>(objekt) &&
        !std::exchange(schliesst_, true))
        zeile(QStringLiteral("SCHLIESST"));
    if (ereignis->type() == QEvent::Show && objekt->isWidgetType() &&
        dynamic_cast<frm_Statistik*>(objekt))
        ++statistik_gezeigt_;
    return QObject::eventFilter(objekt, ereignis);
}

void Treiber::sichtbarkeit_melden(frm_Dorvak& fenster) {
    if (!gezeigt_ && fenster.isVisible()) {
        gezeigt_ = true;
        zeile(QStringLiteral("GEZEIGT"));
    }
}

void Treiber::melden(QMessageBox& box) {
    frm_Dorvak* fenster = hauptfenster();
    if (fenster)
        sichtbarkeit_melden(*fenster);
    zeile(QStringLiteral("MELDUNG %1 %2")
              .arg(fenster && fenster->isVisible() ? 1 : 0)
              .arg(box.text().simplified()));
    box.accept();
}

void Treiber::ende_pruefen(frm_Dorvak& fenster, QWidget* modal) {
    if (schritt_ == 0 && takte_ > takte_nach_dem_zeigen) {
        schritt_ = 1;
        zustand_herstellen(fenster);
    } else if (schritt_ == 1 && zustand_erreicht(fenster, modal)) {
        schritt_ = 2;
        vor_dem_ende_ = modal;
        zeile(QStringLiteral("BEREIT"));
        beenden(fenster);
    } else if (schritt_ == 2 && schliesst_ && qobject_cast<QMessageBox*>(modal) &&
               modal != vor_dem_ende_) {
        // The ending's message stays open for the test's next signal.
        schritt_ = 3;
        zeile(QStringLiteral("MELDUNG 1 ") + static_cast<QMessageBox*>(modal)->text().simplified());
    }
}

// Commands that open a nested loop run from their own timer, so this one keeps ticking.
void Treiber::zustand_herstellen(frm_Dorvak& fenster) {
    const QString zustand = auftrag_.value(1);
    if (zustand == QLatin1String("wurf"))
        QTimer::singleShot(0, &fenster, [this, &fenster] { spielen(fenster, 0, 80, 80); });
    else if (zustand == QLatin1String("partie"))
        QTimer::singleShot(0, &fenster, [this, &fenster] { spielen(fenster, 30, 5, 36); });
    else if (zustand == QLatin1String("statistik"))
        QTimer::singleShot(0, &kind<QAction>(fenster, "mnu_Statistik"), &QAction::trigger);
    else if (zustand == QLatin1String("regeln"))
        QTimer::singleShot(0, &kind<QAction>(fenster, "mnu_Regeln"), &QAction::trigger);
}

bool Treiber::zustand_erreicht(frm_Dorvak& fenster, QWidget* modal) const {
    const QString zustand = auftrag_.value(1);
    if (zustand == QLatin1String("wurf"))
        return kind<QLabel>(fenster, "lbl_gew").text() == QLatin1String("Spieler") &&
               !kind<QLabel>(fenster, "lbl_Spieler").text().isEmpty();
    if (zustand == QLatin1String("statistik"))
        return dynamic_cast<frm_Statistik*>(modal) && modal->isVisible();
    if (zustand == QLatin1String("partie"))
        return dynamic_cast<frm_Statistik*>(modal) && modal->isVisible() &&
               kind<QLabel>(fenster, "lbl_gew").text() == QLatin1String("Gewonnen!");
    if (zustand == QLatin1String("regeln"))
        return dynamic_cast<frm_Regeln*>(modal) && modal->isVisible();
    if (zustand == QLatin1String("meldung"))
        return qobject_cast<QMessageBox*>(modal) && modal->isVisible();
    return zustand == QLatin1String("ruhe");
}

void Treiber::beenden(frm_Dorvak& fenster) {
    const QString weg = auftrag_.value(2);
    if (weg == QLatin1String("menue"))
        beenden_ueber_menue(fenster);
    else if (weg == QLatin1String("schliessfeld"))
        // The way a window manager's close arrives; a message box of the ending may open.
        QTimer::singleShot(0, &fenster, [&fenster] { fenster.windowHandle()->close(); });
}

void Treiber::beenden_ueber_menue(frm_Dorvak& fenster) {
    QTimer::singleShot(0, &kind<QAction>(fenster, "mnu_exit"), &QAction::trigger);
}

void Treiber::datei_pruefen(frm_Dorvak& fenster, QWidget* modal) {
    if (schritt_ == 0 && takte_ > takte_nach_dem_zeigen) {
        schritt_ = 1;
        const Spielstatistik& s = fenster.zaehler();
        zeile(QStringLiteral("ZAEHLER %1 %2 %3 %4")
                  .arg(s.gewonnene_partien)
                  .arg(s.verlorene_partien)
                  .arg(s.remis_partien)
                  .arg(s.gesamte_partien));
        QTimer::singleShot(0, &fenster, [this, &fenster] { spielen(fenster, 30, 5, 36); });
    } else if (auto* statistik = dynamic_cast<frm_Statistik*>(modal); statistik && schritt_ == 1) {
        QStringList zahlen;
        for (const char* name : {"lbl_Anzahl_0", "lbl_Anzahl_1", "lbl_Anzahl_2", "lbl_Anzahl_3"})
            zahlen << kind<QLabel>(*statistik, name).text().trimmed();
        // The window fills its labels when it first paints.
        if (zahlen.contains(QString()))
            return;
        schritt_ = 2;
        zeile(QStringLiteral("STATISTIK ") + zahlen.join(QLatin1Char(' ')));
        statistik->accept();
    } else if (schritt_ == 2 && !modal) {
        schritt_ = 3;
        beenden_ueber_menue(fenster);
    }
}

void Treiber::befehl_lesen() {
    char puffer[256];
    const ssize_t n = ::read(STDIN_FILENO, puffer, sizeof puffer);
    if (n <= 0) {
        eingabe_->setEnabled(false);
        return;
    }
    eingelesen_.append(puffer, n);
    for (qsizetype ende; (ende = eingelesen_.indexOf('\n')) >= 0; eingelesen_.remove(0, ende + 1))
        befehle_ << QString::fromUtf8(eingelesen_.left(ende));
}

// Starts the next command, or answers the one under way once the statistics window is there.
void Treiber::befehl_ausfuehren(frm_Dorvak& fenster, QWidget* modal) {
    if (befehl_.isEmpty()) {
        if (befehle_.isEmpty())
            return;
        befehl_ = befehle_.takeFirst();
        gezeigt_vor_befehl_ = statistik_gezeigt_;
        begonnen_ = false;
    }
    if (!begonnen_) {
        begonnen_ = befehl_beginnen(fenster, modal);
        return;
    }
    if (sofort_beantworten()) {
        befehl_.clear();
        return;
    }
    if (befehl_ == QLatin1String("ruhe")) {
        if (ruhe_gefunden()) {
            befehl_.clear();
            zeile(QStringLiteral("RUHE"));
        }
        return;
    }
    auto* statistik = dynamic_cast<frm_Statistik*>(modal);
    if (!statistik || !statistik->isVisible())
        return;
    // A game or a window opened anew is answered by its own statistics window only.
    const bool neu = statistik_gezeigt_ > gezeigt_vor_befehl_;
    if (befehl_.startsWith(QLatin1String("spielen")) &&
        (!neu || kind<QLabel>(fenster, "lbl_gew").text() != ergebnistext_))
        return;
    if (befehl_ == QLatin1String("ansehen") && !neu)
        return;
    if (befehl_ == QLatin1String("loeschen"))
        kind<QPushButton>(*statistik, "cmd_loeschen").click();
    else if (befehl_ == QLatin1String("aufgeben"))
        kind<QPushButton>(*statistik, "cmd_aufgeben").click();
    befehl_.clear();
    anzeige_melden(*statistik);
}

// The commands answered at once, without a statistics window of their own.
bool Treiber::sofort_beantworten() {
    const QStringList woerter = befehl_.split(u' ');
    const QString& wort = woerter.front();
    if (wort == QLatin1String("toeten_bei") || wort == QLatin1String("stoeren") ||
        wort == QLatin1String("heil"))
        stoeren(woerter);
    else if (wort == QLatin1String("zoegern"))
        vor_der_sperre_zoegern();
    else if (wort == QLatin1String("sperre_halten"))
        mit_der_sperre_anhalten();
    else if (wort == QLatin1String("stand")) {
        // A message box may stand over it: the window is looked for among all of them.
        for (QWidget* offen : QApplication::topLevelWidgets())
            if (auto* statistik = dynamic_cast<frm_Statistik*>(offen);
                statistik && statistik->isVisible()) {
                anzeige_melden(*statistik, QStringLiteral("STAND"));
                return true;
            }
        zeile(QStringLiteral("STAND -"));
        return true;
    } else
        return false;
    zeile(QStringLiteral("SCHARF"));
    return true;
}

void Treiber::anzeige_melden(frm_Statistik& statistik, const QString& anfang) {
    statistik.repaint(); // the window takes its counts as it paints
    QStringList woerter{anfang};
    for (const char* name : {"lbl_Anzahl_0", "lbl_Anzahl_1", "lbl_Anzahl_2", "lbl_Anzahl_3"})
        woerter << kind<QLabel>(statistik, name).text().trimmed();
    woerter << (kind<QPushButton>(statistik, "cmd_aufgeben").isVisible()
                    ? QStringLiteral("wartet")
                    : QStringLiteral("fertig"));
    zeile(woerter.join(QLatin1Char(' ')));
}

// Nothing of this copy waits for the file's lock: its last try got it, or it has not tried
// again for as many ticks as outlast the quarter second after which a waiting save tries anew.
bool Treiber::ruhe_gefunden() {
    if (!letzter_sperrversuch_gescheitert())
        return true;
    if (sperrversuche() != versuche_gesehen_) {
        versuche_gesehen_ = sperrversuche();
        takte_ohne_versuch_ = 0;
    }
    return ++takte_ohne_versuch_ > takte_ohne_neuen_versuch;
}

void Treiber::stoeren(const QStringList& woerter) {
    stoerung_.reset();
    if (woerter.value(0) == QLatin1String("heil"))
        return;
    const std::map<QString, Aufruf> aufrufe{{QStringLiteral("write"), Aufruf::write},
                                            {QStringLiteral("fsync"), Aufruf::fsync},
                                            {QStringLiteral("close"), Aufruf::close},
                                            {QStringLiteral("rename"), Aufruf::rename},
                                            {QStringLiteral("ftruncate"), Aufruf::ftruncate},
                                            {QStringLiteral("oeffnen"), Aufruf::schreibend_oeffnen},
                                            {QStringLiteral("lesen"), Aufruf::lesen}};
    const auto aufruf = aufrufe.find(woerter.value(1));
    if (aufruf == aufrufe.end())
        qFatal("%s: unbekannter Aufruf", qPrintable(woerter.value(0)));
    const int fehler = aufruf->second == Aufruf::write                ? ENOSPC
                       : aufruf->second == Aufruf::schreibend_oeffnen ? EACCES
                                                                      : EIO;
    const bool einmal = woerter.value(2) == QLatin1String("einmal");
    Stoerung stoerung{aufruf->second, fehler, einmal ? 1 : immer};
    stoerung.an_ort = woerter.value(2) == QLatin1String("an_ort");
    stoerung.toeten = woerter.value(0) == QLatin1String("toeten_bei");
    stoerung.dann_lesefehler = woerter.value(3) == QLatin1String("dann_lesen");
    stoerung_.emplace(stoerung);
}

// Armed before the store's first read, in the constructor that runs before the program's start.
void Treiber::lesefehler_beim_start() {
    const QString art = auftrag_.value(1);
    if (art == QLatin1String("lesefehler_einmal"))
        stoerung_.emplace(Stoerung{Aufruf::lesen, EIO, 1});
    else if (art == QLatin1String("lesefehler_immer"))
        stoerung_.emplace(Stoerung{Aufruf::lesen, EIO, immer});
}

// Sets off what the command under way answers; false when it first closed a statistics window
// (leaving it gives up a „Löschen“ that waits), so it is asked again at the next tick.
bool Treiber::befehl_beginnen(frm_Dorvak& fenster, QWidget* modal) {
    auto* statistik = dynamic_cast<frm_Statistik*>(modal);
    const bool spiel = befehl_.startsWith(QLatin1String("spielen"));
    const bool neu_oeffnen = spiel || befehl_ == QLatin1String("ansehen");
    if (neu_oeffnen && statistik) {
        statistik->accept();
        return false;
    }
    if (spiel) {
        // The result's words as the main window shows them, and a roll that ends so.
        const QString ergebnis = befehl_.section(u' ', 1, 1);
        const int feld = ergebnis == QLatin1String("verloren") ? 5
                         : ergebnis == QLatin1String("remis")  ? 10
                                                               : 30;
        const int q1 = feld == 10 ? 6 : 5;
        const int q2 = feld == 10 ? 13 : 36;
        ergebnistext_ = feld == 5    ? QStringLiteral("Verloren")
                        : feld == 10 ? QStringLiteral("Remis!")
                                     : QStringLiteral("Gewonnen!");
        QTimer::singleShot(0, &fenster,
                           [this, &fenster, feld, q1, q2] { spielen(fenster, feld, q1, q2); });
    } else if (befehl_ == QLatin1String("ansehen") ||
               ((befehl_ == QLatin1String("loeschen") || befehl_ == QLatin1String("zeigen")) &&
                !statistik))
        QTimer::singleShot(0, &kind<QAction>(fenster, "mnu_Statistik"), &QAction::trigger);
    return true;
}

// Returns only when the roll has ended, after the statistics window it opens.
void Treiber::spielen(frm_Dorvak& fenster, int feld, int q1, int q2) {
    auto& felder = kind<QButtonGroup>(fenster, "cmd_Zahlenfelder");
    QTest::mouseClick(felder.button(feld), Qt::LeftButton);
    quelle_.zahlen(q1, q2);
    QTest::mouseClick(&kind<QPushButton>(fenster, "cmd_wuerfeln"), Qt::LeftButton);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication anwendung(argc, argv);
    SkriptZufallsquelle quelle;
    MonotoneUhr uhr;
    Treiber treiber(quelle, QApplication::arguments().mid(1));
    const int status = dorvak_ausfuehren(quelle, uhr, "Dorvak_.dat");
    zeile(QStringLiteral("SPITZE_KIB %1").arg(spitze_kib()));
    return status;
}
