// Random schedules of two or three real copies of the game (dorvak_pruefling, the program's
// own start-up with scripted dice) on one statistics file, while this test as a third program
// holds the file's lock now and then and edits the file by hand: games, „Löschen“ landed and
// given up, SIGSTOP and SIGCONT, SIGKILL at rest and in the middle of a game, copies started
// anew, saves failing at a system call (a full disk, a failing disk, a file the player may
// not write), the name turned into a link to another file. After every step the file's bytes
// and what the copy's statistics window shows must be what the model of the file's rules
// (zeitplanmodell.h) allows. RapidCheck makes the schedules and shrinks a failing one; its
// seed is printed, and RC_PARAMS="seed=N" replays it.
// DORVAK_ZEITPLAN_OHNE lists kinds of step (comma-separated) the schedules leave out;
// DORVAK_ZEITPLAN_ZEIGEN=1 prints every step.
#include "zeitplanmodell.h"

#include "tests/stuetze/fremde_sperre.h"
#include "tests/stuetze/prozess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <rapidcheck.h>
#include <rapidcheck/state.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <thread>

#include <unistd.h>

namespace {

// Only a guard against a hang: every wait is for a line or a state.
constexpr int frist_ms = 20000;
const QString dateiname = QStringLiteral("Dorvak_.dat");
constexpr int kopien = 3;

bool erlaubt(const char* art) {
    static const QStringList ohne =
        QString::fromLocal8Bit(qgetenv("DORVAK_ZEITPLAN_OHNE")).split(u',', Qt::SkipEmptyParts);
    return !ohne.contains(QLatin1String(art));
}

// DORVAK_ZEITPLAN_ZEIGEN=1 prints every step and what it found.
bool zeigen() {
    static const bool ja = qEnvironmentVariableIntValue("DORVAK_ZEITPLAN_ZEIGEN") == 1;
    return ja;
}

std::string text(const QString& s) {
    return s.toStdString();
}

// What the schedule's choices depend on; the model proper lives in the system under test,
// since what a step leads to depends on what the test sees.
struct Rahmen {
    std::array<bool, kopien> laeuft{true, true, false};
    std::array<bool, kopien> angehalten{};
    std::array<bool, kopien> wartet{};   // its „Löschen“ waits for the lock
    std::array<bool, kopien> gestoert{}; // a system call of its saves fails
    bool gesperrt = false;
    bool zweiter_name = false; // saves rewrite the file in place

    bool bereit(int k) const { return laeuft[k] && !angehalten[k]; }
    std::vector<int> wo(const std::function<bool(int)>& passt) const {
        std::vector<int> gefunden;
        for (int k = 0; k < kopien; ++k)
            if (passt(k))
                gefunden.push_back(k);
        return gefunden;
    }
};

// The folder, the copies in it, this test's hold on the lock, and the model's worlds.
class Anlage {
  public:
    // `zweiter_name`: the file has a second hard link, so saves rewrite it in place.
    explicit Anlage(bool zweiter_name)
        : ordner_(QDir::current().filePath(QStringLiteral("zeitplan-XXXXXX"))),
          pfad_(ordner_.filePath(dateiname)), modell_(anfangswelt()) {
        QFile datei(pfad_);
        if (!ordner_.isValid() || !datei.open(QIODevice::WriteOnly) ||
            datei.write(modell_.welten().front().datei.bytes.c_str()) < 0)
            fehler_ = "Ordner oder Datei nicht angelegt";
        datei.close();
        if (zweiter_name &&
            ::link(
                QFile::encodeName(pfad_).constData(),
                QFile::encodeName(ordner_.filePath(QStringLiteral("zweiter_name"))).constData()) !=
                0)
            fehler_ = "zweiter Name nicht angelegt";
        for (int k = 0; k < 2 && fehler_.empty(); ++k)
            starten_(k);
    }

    const std::string& fehler() const { return fehler_; }

    // Sends `befehl` to copy k, takes its answer and checks it and the file against `schritt`.
    void befehl(int k, const QString& befehl, const Schritt& schritt) {
        const QString antwort = kopie(k).antwort(befehl, frist_ms);
        pruefen(text(befehl) + ' ' + char('A' + k), text(antwort), schritt);
    }

    // Checks the file, once what waits for a free lock has landed, against `schritt`.
    void pruefen(const std::string& was, const std::string& antwort, const Schritt& schritt) {
        beruhigen();
        const std::string datei = inhalt();
        std::string erlaubt;
        if (zeigen())
            std::cerr << was << ": " << antwort << (antwort.empty() ? "" : ", ") << "Datei "
                      << lesbar(datei) << std::endl;
        if (!modell_.beobachten(schritt, antwort, datei, erlaubt))
            RC_FAIL(was + ": " + (antwort.empty() ? std::string() : antwort + ", ") + "Datei " +
                    lesbar(datei) + "; das Modell erlaubt: " + erlaubt + meldungen());
    }

    void sperre_nehmen() {
        sperre_ = std::make_unique<FremdeSperre>(pfad_);
        RC_ASSERT(sperre_->halten());
        gesperrt_ = true;
    }
    void sperre_lassen() {
        sperre_.reset();
        gesperrt_ = false;
    }

    void signal(int k, int nummer) { RC_ASSERT(kopie(k).signal_senden(nummer)); }

    // Waits until the stopped copy is stopped indeed.
    void angehalten_abwarten(int k) {
        const QString status = QStringLiteral("/proc/%1/stat").arg(kopie(k).prozess.processId());
        QDeadlineTimer frist(frist_ms);
        for (;;) {
            QFile datei(status);
            if (datei.open(QIODevice::ReadOnly) &&
                datei.readAll().split(')').value(1).trimmed().startsWith('T'))
                break;
            RC_ASSERT(!frist.hasExpired());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        angehalten_[k] = true;
    }
    void fortgesetzt(int k) { angehalten_[k] = false; }

    void toeten(int k) {
        signal(k, SIGKILL);
        RC_ASSERT(kopie(k).ende_abwarten(frist_ms));
        laufend_[k].reset();
        gestoert_[k] = false;
    }

    // Copy k begins a game and is killed `verzug_ms` later.
    void im_spiel_toeten(int k, int verzug_ms) {
        kopie(k).prozess.write("spielen\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(verzug_ms));
        toeten(k);
    }

    // Copy k is to kill itself at `aufruf` of the save that `befehl` makes; if that call never
    // comes, this test kills it once it has answered.
    void im_speichern_toeten(int k, const std::string& aufruf, const std::string& ort,
                             const std::string& befehl) {
        const QString scharf =
            kopie(k).antwort(QString::fromStdString("toeten_bei " + aufruf + ' ' + ort), frist_ms,
                             QStringLiteral("SCHARF"));
        RC_ASSERT(scharf == QStringLiteral("SCHARF"));
        kopie(k).prozess.write((befehl + '\n').c_str());
        if (kopie(k).warten_auf(QStringLiteral("ANZEIGE"), frist_ms) >= 0)
            signal(k, SIGKILL);
        RC_ASSERT(kopie(k).ende_abwarten(frist_ms));
        RC_ASSERT(kopie(k).prozess.exitStatus() == QProcess::CrashExit);
        laufend_[k].reset();
        gestoert_[k] = false;
    }

    void starten(int k) {
        starten_(k);
        pruefen(std::string("starten ") + char('A' + k), {},
                [k](const Welt& w) { return ::starten(w, k); });
    }

    // Edits the file in place, as an editor that truncates and writes does.
    void bearbeiten(Bearbeitung b) {
        const Welt& w = modell_.welten().front();
        const std::string bytes = ::bearbeitet(w.datei.zaehler, b).bytes;
        QFile datei(pfad_);
        RC_ASSERT(datei.open(QIODevice::WriteOnly | QIODevice::Truncate));
        RC_ASSERT(datei.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                  static_cast<qint64>(bytes.size()));
        datei.close();
        pruefen(std::string("bearbeiten ") + name(b), {},
                [b](const Welt& welt) { return ::bearbeiten(welt, b); });
    }

    // From now on a system call of copy k's saves fails (`befehl` "stoeren AUFRUF ORT"), or
    // none does ("heil").
    void stoeren(int k, const std::string& befehl, const Schritt& schritt) {
        const QString scharf =
            kopie(k).antwort(QString::fromStdString(befehl), frist_ms, QStringLiteral("SCHARF"));
        RC_ASSERT(scharf == QStringLiteral("SCHARF"));
        gestoert_[k] = befehl != "heil";
        pruefen(befehl + ' ' + char('A' + k), {}, schritt);
    }

    // The name becomes a symbolic link to a new file in another folder, holding what the
    // edit `b` makes of the counters, as a player who moves the file into a synchronised
    // folder does.
    void umlenken(Bearbeitung b) {
        const Welt& w = modell_.welten().front();
        const std::string bytes = ::bearbeitet(w.datei.zaehler, b).bytes;
        RC_ASSERT(QDir(ordner_.path()).mkpath(QStringLiteral("anderswo")));
        QFile ziel(ordner_.filePath(QStringLiteral("anderswo/ziel-%1.dat").arg(++ziele_)));
        RC_ASSERT(ziel.open(QIODevice::WriteOnly | QIODevice::NewOnly));
        RC_ASSERT(ziel.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                  static_cast<qint64>(bytes.size()));
        ziel.close();
        const QString link = ordner_.filePath(QStringLiteral("link-neu"));
        RC_ASSERT(QFile::link(ziel.fileName(), link));
        RC_ASSERT(::rename(QFile::encodeName(link).constData(),
                           QFile::encodeName(pfad_).constData()) == 0);
        pruefen(std::string("umlenken ") + name(b), {},
                [b](const Welt& welt) { return ::bearbeiten(welt, b); });
    }

    // The lock comes free, stopped copies go on, failing saves work again, and every copy
    // ends by SIGTERM, with nothing left to save.
    void abschliessen() {
        if (gesperrt_) {
            sperre_lassen();
            pruefen("freigeben", {}, ::freigeben);
        }
        for (int k = 0; k < kopien; ++k)
            if (laufend_[k] && angehalten_[k]) {
                signal(k, SIGCONT);
                fortgesetzt(k);
                pruefen(std::string("weiter ") + char('A' + k), {},
                        [k](const Welt& w) { return ::fortsetzen(w, k); });
            }
        for (int k = 0; k < kopien; ++k)
            if (laufend_[k] && gestoert_[k])
                stoeren(k, "heil", [k](const Welt& w) { return ::heil(w, k); });
        for (int k = 0; k < kopien; ++k) {
            if (!laufend_[k])
                continue;
            signal(k, SIGTERM);
            Prozess& p = kopie(k);
            RC_ASSERT(p.ende_abwarten(frist_ms));
            const std::string status = std::string("Ende ") + char('A' + k) + ": Status " +
                                       std::to_string(p.prozess.exitCode()) + meldungen();
            RC_ASSERT(p.prozess.exitStatus() == QProcess::NormalExit);
            if (p.prozess.exitCode() != 0)
                RC_FAIL(status);
            laufend_[k].reset();
            pruefen(std::string("Ende ") + char('A' + k), {},
                    [k](const Welt& w) { return ::beenden(w, k); });
        }
    }

  private:
    static Welt anfangswelt() {
        Welt w;
        w.datei = spielform({3, 1, 0, 4});
        for (int k = 0; k < 2; ++k) {
            w.kopien[k].laeuft = true;
            w.kopien[k].gesehen = w.datei.zaehler;
        }
        return w;
    }

    Prozess& kopie(int k) {
        RC_ASSERT(laufend_[k] != nullptr);
        return *laufend_[k];
    }

    void starten_(int k) {
        laufend_[k] = std::make_unique<Prozess>(QStringLiteral(PRUEFLING), ordner_.path(),
                                                QStringList{QStringLiteral("befehle")});
        if (laufend_[k]->warten_auf(QStringLiteral("GEZEIGT"), frist_ms) < 0)
            fehler_ = std::string("Kopie ") + char('A' + k) + " zeigt kein Fenster";
        angehalten_[k] = false;
        gestoert_[k] = false;
    }

    // Every copy that runs has got the lock at its last try: nothing of it waits for it.
    void beruhigen() {
        if (gesperrt_)
            return;
        for (int k = 0; k < kopien; ++k)
            if (laufend_[k] && !angehalten_[k]) {
                const QString ruhe =
                    laufend_[k]->antwort(QStringLiteral("ruhe"), frist_ms, QStringLiteral("RUHE"));
                if (ruhe != QLatin1String("RUHE"))
                    RC_FAIL(std::string("Kopie ") + char('A' + k) + ": " + text(ruhe));
            }
    }

    std::string inhalt() const {
        QFile datei(pfad_);
        if (!datei.open(QIODevice::ReadOnly))
            return "(nicht lesbar)";
        return datei.readAll().toStdString();
    }

    // The messages the copies showed, for a failure's report.
    std::string meldungen() const {
        std::string alle;
        for (int k = 0; k < kopien; ++k)
            if (laufend_[k])
                for (const QString& zeile : laufend_[k]->zeilen)
                    if (zeile.startsWith(QLatin1String("MELDUNG")))
                        alle += std::string("; ") + char('A' + k) + ": " + text(zeile);
        return alle;
    }

    QTemporaryDir ordner_;
    QString pfad_;
    Modell modell_;
    std::array<std::unique_ptr<Prozess>, kopien> laufend_;
    std::array<bool, kopien> angehalten_{};
    std::array<bool, kopien> gestoert_{};
    int ziele_ = 0;
    std::unique_ptr<FremdeSperre> sperre_;
    bool gesperrt_ = false;
    std::string fehler_;
};

using Befehl = rc::state::Command<Rahmen, Anlage>;

char buchstabe(int k) {
    return static_cast<char>('A' + k);
}

// A step at one copy, chosen among those `passt` allows.
struct AnKopie : Befehl {
    int k = 0;
    AnKopie(const Rahmen& r, const char* art, const std::function<bool(int)>& passt) {
        RC_PRE(erlaubt(art));
        const std::vector<int> moeglich = r.wo(passt);
        RC_PRE(!moeglich.empty());
        k = *rc::gen::elementOf(moeglich);
    }
};

// A command of the copy's "befehle", answered by its statistics window.
template <typename Art> struct Fensterbefehl : AnKopie {
    using AnKopie::AnKopie;
    void run(const Rahmen& /*r*/, Anlage& a) const override {
        const int kopie = k;
        a.befehl(k, QString::fromLatin1(Art::wort),
                 [kopie](const Welt& w) { return Art::schritt(w, kopie); });
    }
    void show(std::ostream& os) const override { os << Art::wort << ' ' << buchstabe(k); }
};

struct Spielen : Fensterbefehl<Spielen> {
    static constexpr const char* wort = "spielen";
    static std::vector<Ausgang> schritt(const Welt& w, int k) { return spielen(w, k); }
    explicit Spielen(const Rahmen& r)
        : Fensterbefehl(r, wort, [&r](int k) { return r.bereit(k); }) {}
    void checkPreconditions(const Rahmen& r) const override { RC_PRE(r.bereit(k)); }
    void apply(Rahmen& r) const override { r.wartet[k] = false; }
};

struct Loeschen : Fensterbefehl<Loeschen> {
    static constexpr const char* wort = "loeschen";
    static std::vector<Ausgang> schritt(const Welt& w, int k) { return loeschen(w, k); }
    explicit Loeschen(const Rahmen& r)
        : Fensterbefehl(r, wort,
                        [&r](int k) { return r.bereit(k) && !r.wartet[k] && !r.gestoert[k]; }) {}
    void checkPreconditions(const Rahmen& r) const override {
        RC_PRE(r.bereit(k) && !r.wartet[k] && !r.gestoert[k]);
    }
    void apply(Rahmen& r) const override { r.wartet[k] = r.gesperrt; }
};

struct Aufgeben : Fensterbefehl<Aufgeben> {
    static constexpr const char* wort = "aufgeben";
    static std::vector<Ausgang> schritt(const Welt& w, int k) { return aufgeben(w, k); }
    explicit Aufgeben(const Rahmen& r)
        : Fensterbefehl(r, "loeschen", [&r](int k) { return r.bereit(k) && r.wartet[k]; }) {}
    void checkPreconditions(const Rahmen& r) const override { RC_PRE(r.bereit(k) && r.wartet[k]); }
    void apply(Rahmen& r) const override { r.wartet[k] = false; }
};

struct Ansehen : Fensterbefehl<Ansehen> {
    static constexpr const char* wort = "ansehen";
    static std::vector<Ausgang> schritt(const Welt& w, int k) { return ansehen(w, k); }
    explicit Ansehen(const Rahmen& r)
        : Fensterbefehl(r, wort, [&r](int k) { return r.bereit(k); }) {}
    void checkPreconditions(const Rahmen& r) const override { RC_PRE(r.bereit(k)); }
    void apply(Rahmen& r) const override { r.wartet[k] = false; }
};

struct Sperren : Befehl {
    explicit Sperren(const Rahmen& r) { RC_PRE(erlaubt("sperre") && !r.gesperrt); }
    void checkPreconditions(const Rahmen& r) const override { RC_PRE(!r.gesperrt); }
    void apply(Rahmen& r) const override { r.gesperrt = true; }
    void run(const Rahmen& /*r*/, Anlage& a) const override {
        a.sperre_nehmen();
        a.pruefen("sperren", {}, sperren);
    }
    void show(std::ostream& os) const override { os << "sperren"; }
};

struct Freigeben : Befehl {
    explicit Freigeben(const Rahmen& r) { RC_PRE(r.gesperrt); }
    void checkPreconditions(const Rahmen& r) const override { RC_PRE(r.gesperrt); }
    void apply(Rahmen& r) const override {
        r.gesperrt = false;
        for (int k = 0; k < kopien; ++k)
            if (r.bereit(k))
                r.wartet[k] = false;
    }
    void run(const Rahmen& /*r*/, Anlage& a) const override {
        a.sperre_lassen();
        a.pruefen("freigeben", {}, freigeben);
    }
    void show(std::ostream& os) const override { os << "freigeben"; }
};

// Stopped only while this test holds the lock, so a stopped copy never holds it.
struct Anhalten : AnKopie {
    explicit Anhalten(const Rahmen& r)
        : AnKopie(r, "halt", [&r](int k) { return r.gesperrt && r.bereit(k); }) {}
    void checkPreconditions(const Rahmen& r) const override { RC_PRE(r.gesperrt && r.bereit(k)); }
    void apply(Rahmen& r) const override { r.angehalten[k] = true; }
    void run(const Rahmen& /*r*/, Anlage& a) const override {
        a.signal(k, SIGSTOP);
        a.angehalten_abwarten(k);
        const int kopie = k;
        a.pruefen(std::string("halt ") + buchstabe(k), {},
                  [kopie](const Welt& w) { return anhalten(w, kopie); });
    }
    void show(std::ostream& os) const override { os << "halt " << buchstabe(k); }
};

struct Fortsetzen : AnKopie {
    explicit Fortsetzen(const Rahmen& r)
        : AnKopie(r, "halt", [&r](int k) { return r.laeuft[k] && r.angehalten[k]; }) {}
    void checkPreconditions(const Rahmen& r) const override {
        RC_PRE(r.laeuft[k] && r.angehalten[k]);
    }
    void apply(Rahmen& r) const override {
        r.angehalten[k] = false;
        if (!r.gesperrt)
            r.wartet[k] = false;
    }
    void run(const Rahmen& /*r*/, Anlage& a) const override {
        a.signal(k, SIGCONT);
        a.fortgesetzt(k);
        const int kopie = k;
        a.pruefen(std::string("weiter ") + buchstabe(k), {},
                  [kopie](const Welt& w) { return fortsetzen(w, kopie); });
    }
    void show(std::ostream& os) const override { os << "weiter " << buchstabe(k); }
};

struct Toeten : AnKopie {
    explicit Toeten(const Rahmen& r) : AnKopie(r, "toeten", [&r](int k) { return r.laeuft[k]; }) {}
    void checkPreconditions(const Rahmen& r) const override { RC_PRE(r.laeuft[k]); }
    void apply(Rahmen& r) const override {
        r.laeuft[k] = false;
        r.angehalten[k] = false;
        r.wartet[k] = false;
        r.gestoert[k] = false;
    }
    void run(const Rahmen& /*r*/, Anlage& a) const override {
        a.toeten(k);
        const int kopie = k;
        a.pruefen(std::string("toeten ") + buchstabe(k), {},
                  [kopie](const Welt& w) { return toeten(w, kopie); });
    }
    void show(std::ostream& os) const override { os << "toeten " << buchstabe(k); }
};

// The kill comes some milliseconds after the game began: before it is counted, while it is
// saved or after.
struct ImSpielToeten : Toeten {
    int verzug_ms = *rc::gen::inRange(0, 300);
    explicit ImSpielToeten(const Rahmen& r) : Toeten(r) {
        RC_PRE(erlaubt("im_spiel_toeten") && r.bereit(k));
    }
    void checkPreconditions(const Rahmen& r) const override { RC_PRE(r.bereit(k)); }
    void run(const Rahmen& r, Anlage& a) const override {
        a.im_spiel_toeten(k, verzug_ms);
        const int kopie = k;
        const bool an_ort = r.zweiter_name;
        a.pruefen(
            std::string("im Spiel toeten ") + buchstabe(k), {},
            [kopie, an_ort](const Welt& w) { return im_spiel_toeten(w, kopie, false, an_ort); });
    }
    void show(std::ostream& os) const override {
        os << "im Spiel toeten " << buchstabe(k) << " nach " << verzug_ms << " ms";
    }
};

// The copy kills itself at a system call of the save a game or a „Löschen“ makes: of the new
// file renamed over the old, or of the file rewritten in place.
struct ImSpeichernToeten : AnKopie {
    std::string ort;
    std::string aufruf;
    bool mit_loeschen = false;
    explicit ImSpeichernToeten(const Rahmen& r)
        : AnKopie(r, "im_speichern_toeten",
                  [&r](int k) { return !r.gesperrt && r.bereit(k) && !r.gestoert[k]; }) {
        ort = r.zweiter_name ? "an_ort" : *rc::gen::element<std::string>("neu", "an_ort");
        aufruf = ort == "neu"
                     ? *rc::gen::element<std::string>("write", "fsync", "close", "rename")
                     : *rc::gen::element<std::string>("write", "fsync", "ftruncate", "close");
        mit_loeschen = *rc::gen::arbitrary<bool>();
    }
    void checkPreconditions(const Rahmen& r) const override {
        RC_PRE(!r.gesperrt && r.bereit(k) && !r.gestoert[k]);
        RC_PRE(ort == "an_ort" || !r.zweiter_name);
    }
    void apply(Rahmen& r) const override {
        r.laeuft[k] = false;
        r.angehalten[k] = false;
        r.wartet[k] = false;
        r.gestoert[k] = false;
    }
    void run(const Rahmen& /*r*/, Anlage& a) const override {
        a.im_speichern_toeten(k, aufruf, ort, mit_loeschen ? "loeschen" : "spielen");
        const int kopie = k;
        const bool loeschen = mit_loeschen;
        const bool an_ort = ort == "an_ort";
        a.pruefen(text(), {}, [kopie, loeschen, an_ort](const Welt& w) {
            return im_spiel_toeten(w, kopie, loeschen, an_ort);
        });
    }
    std::string text() const {
        return std::string(mit_loeschen ? "loeschen " : "spielen ") + buchstabe(k) +
               ", getoetet bei " + aufruf + " (" + ort + ")";
    }
    void show(std::ostream& os) const override { os << text(); }
};

struct Starten : AnKopie {
    explicit Starten(const Rahmen& r)
        : AnKopie(r, "starten", [&r](int k) { return !r.gesperrt && !r.laeuft[k]; }) {}
    void checkPreconditions(const Rahmen& r) const override { RC_PRE(!r.gesperrt && !r.laeuft[k]); }
    void apply(Rahmen& r) const override {
        r.laeuft[k] = true;
        r.gestoert[k] = false;
    }
    void run(const Rahmen& /*r*/, Anlage& a) const override { a.starten(k); }
    void show(std::ostream& os) const override { os << "starten " << buchstabe(k); }
};

struct Bearbeiten : Befehl {
    Bearbeitung b = Bearbeitung::lf;
    explicit Bearbeiten(const Rahmen& /*r*/) {
        std::vector<Bearbeitung> erlaubte;
        for (const Bearbeitung art : alle_bearbeitungen)
            if (erlaubt(name(art)))
                erlaubte.push_back(art);
        RC_PRE(!erlaubte.empty());
        b = *rc::gen::elementOf(erlaubte);
    }
    void run(const Rahmen& /*r*/, Anlage& a) const override { a.bearbeiten(b); }
    void show(std::ostream& os) const override { os << "bearbeiten " << name(b); }
};

// From now on one system call of the copy's saves fails: write as on a full disk, one after
// the bytes are written (fsync, close, ftruncate) as on a failing disk or NFS, of the new file
// of a save or of the file rewritten in place; or the file's open for writing, as for a file
// the player may not write. No „Löschen“ is asked for meanwhile.
struct Stoeren : AnKopie {
    std::string aufruf;
    std::string ort;
    explicit Stoeren(const Rahmen& r)
        : AnKopie(r, "stoeren",
                  [&r](int k) { return r.bereit(k) && !r.gestoert[k] && !r.wartet[k]; }) {
        ort = *rc::gen::element<std::string>("neu", "an_ort");
        aufruf = ort == "neu"
                     ? *rc::gen::element<std::string>("write", "fsync", "close", "oeffnen")
                     : *rc::gen::element<std::string>("write", "fsync", "ftruncate", "close");
    }
    void checkPreconditions(const Rahmen& r) const override {
        RC_PRE(r.bereit(k) && !r.gestoert[k] && !r.wartet[k]);
    }
    void apply(Rahmen& r) const override { r.gestoert[k] = true; }
    void run(const Rahmen& /*r*/, Anlage& a) const override {
        const int kopie = k;
        a.stoeren(k, "stoeren " + aufruf + ' ' + ort,
                  [kopie](const Welt& w) { return stoeren(w, kopie); });
    }
    void show(std::ostream& os) const override {
        os << "stoeren " << aufruf << ' ' << ort << ' ' << buchstabe(k);
    }
};

struct Heil : AnKopie {
    explicit Heil(const Rahmen& r)
        : AnKopie(r, "stoeren", [&r](int k) { return r.bereit(k) && r.gestoert[k]; }) {}
    void checkPreconditions(const Rahmen& r) const override {
        RC_PRE(r.bereit(k) && r.gestoert[k]);
    }
    void apply(Rahmen& r) const override { r.gestoert[k] = false; }
    void run(const Rahmen& /*r*/, Anlage& a) const override {
        const int kopie = k;
        a.stoeren(k, "heil", [kopie](const Welt& w) { return heil(w, kopie); });
    }
    void show(std::ostream& os) const override { os << "heil " << buchstabe(k); }
};

// Only while the lock is free: a lock this test holds stays on the file the name left.
struct Umlenken : Befehl {
    Bearbeitung b = Bearbeitung::neue_zahl;
    explicit Umlenken(const Rahmen& r) {
        RC_PRE(erlaubt("umlenken") && !r.gesperrt);
        b = *rc::gen::elementOf(alle_bearbeitungen);
    }
    void checkPreconditions(const Rahmen& r) const override { RC_PRE(!r.gesperrt); }
    // The new file has one name: saves replace it whole again.
    void apply(Rahmen& r) const override { r.zweiter_name = false; }
    void run(const Rahmen& /*r*/, Anlage& a) const override { a.umlenken(b); }
    void show(std::ostream& os) const override { os << "umlenken " << name(b); }
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication anwendung(argc, argv);
    // The copies' runtime folder, of this user's alone, so Qt makes none in /tmp.
    QTemporaryDir laufzeit(QDir::current().filePath(QStringLiteral("laufzeit-XXXXXX")));
    if (!laufzeit.isValid())
        return 1;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(laufzeit.path()));
    const bool gut = rc::check("Zeitpläne mehrerer Kopien auf einer Datei, gegen das Modell", [] {
        Rahmen rahmen;
        rahmen.zweiter_name = *rc::gen::arbitrary<bool>();
        Anlage anlage(rahmen.zweiter_name);
        if (!anlage.fehler().empty())
            RC_FAIL(anlage.fehler());
        rc::state::check(
            rahmen, anlage,
            rc::state::gen::execOneOfWithArgs<Spielen, Spielen, Loeschen, Aufgeben, Ansehen,
                                              Sperren, Freigeben, Anhalten, Fortsetzen, Toeten,
                                              ImSpielToeten, ImSpeichernToeten, Starten, Bearbeiten,
                                              Stoeren, Heil, Umlenken>());
        anlage.abschliessen();
    });
    std::cout << (gut ? "Zeitpläne: jeder Schritt wie das Modell"
                      : "Zeitpläne: Abweichung vom Modell (geschrumpfter Zeitplan oben)")
              << std::endl;
    return gut ? 0 : 1;
}
