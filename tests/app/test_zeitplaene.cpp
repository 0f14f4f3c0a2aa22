// Random schedules of two or three real copies of the game (dorvak_pruefling, the program's
// own start-up with scripted dice) on one statistics file, while this test as a third program
// holds the file's lock now and then and edits the file by hand: games won, lost and drawn,
// „Löschen“ landed, given up and failing, SIGSTOP and SIGCONT (of a copy that holds the lock
// too), SIGKILL at rest and in the middle of a game, copies started anew (with a read that
// fails, or while the lock is held elsewhere) and ended, saves and reads failing at a system
// call (a full disk, a failing disk, a file the player may not write), a copy whose lock comes
// late while another replaces the file, the name turned into a link to another file or into a
// FIFO. After every step the file's bytes, what every copy's statistics window shows, the files
// kept aside, whether the commanded copy told a failure and how often a file kept aside, and
// an end's exit status must be what the model of the file's rules (zeitplanmodell.h) allows.
//
// A step is a line of words (see `ausfuehren`); a schedule is such lines in turn, then every
// copy ends. RapidCheck makes schedules and shrinks a failing one; a failure prints its seed
// (RC_PARAMS="seed=N" replays it against this generator) and the schedule as a table row,
// which `test_zeitplaene faelle FILE` replays whatever the generator becomes.
// DORVAK_ZEITPLAN_OHNE lists kinds of step (comma-separated, by their first word or as the
// counts name them) the schedules leave out; DORVAK_ZEITPLAN_ZEIGEN=1 prints every step.
#include "zeitplanmodell.h"

#include "tests/stuetze/fremde_sperre.h"
#include "tests/stuetze/prozess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <rapidcheck.h>
#include <rapidcheck/state.h>

#include <array>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only a guard against a hang: every wait is for a line or a state. A start under a lock
// held elsewhere may wait ten seconds before its window shows.
constexpr int frist_ms = 20000;
const QString dateiname = QStringLiteral("Dorvak_.dat");
constexpr int kopien = 3;

using Angabe = std::vector<std::string>;

std::string zeile_von(const Angabe& a) {
    std::string text;
    for (const std::string& wort : a)
        text += (text.empty() ? "" : " ") + wort;
    return text;
}

Angabe woerter(const std::string& zeile) {
    std::istringstream ein(zeile);
    Angabe a;
    for (std::string wort; ein >> wort;)
        a.push_back(wort);
    return a;
}

// The kind a step is counted under: its first word, with the result of a game, the call that
// fails and the edit.
std::string art_von(const Angabe& a) {
    const std::string& erstes = a.front();
    if (erstes == "spielen" || erstes == "sperre_halten" || erstes == "starten_lesefehler")
        return erstes + ' ' + a.back();
    if (erstes == "stoeren")
        return erstes + ' ' + a[2] + (a[2] == "lesen" ? ' ' + a[3] : "") +
               (a.back() == "dann_lesen" ? " dann_lesen" : "");
    if (erstes == "bearbeiten" || erstes == "umlenken")
        return erstes + ' ' + a[1];
    if (erstes == "im_speichern_toeten")
        return erstes + ' ' + a.back();
    return erstes;
}

bool erlaubt(const std::string& art) {
    static const QStringList ohne =
        QString::fromLocal8Bit(qgetenv("DORVAK_ZEITPLAN_OHNE")).split(u',', Qt::SkipEmptyParts);
    return !ohne.contains(QString::fromStdString(art));
}

// DORVAK_ZEITPLAN_ZEIGEN=1 prints every step and what it found.
bool zeigen() {
    static const bool ja = qEnvironmentVariableIntValue("DORVAK_ZEITPLAN_ZEIGEN") == 1;
    return ja;
}

std::string text(const QString& s) {
    return s.toStdString();
}

int kopie_von(const std::string& buchstabe) {
    return buchstabe.size() == 1 && buchstabe[0] >= 'A' && buchstabe[0] < 'A' + kopien
               ? buchstabe[0] - 'A'
               : -1;
}

std::string buchstabe(int k) {
    return std::string(1, static_cast<char>('A' + k));
}

Ergebnis ergebnis_von(const std::string& wort) {
    return wort == "verloren" ? Ergebnis::verloren
           : wort == "remis"  ? Ergebnis::remis
                              : Ergebnis::gewonnen;
}

Bearbeitung bearbeitung_von(const std::string& wort) {
    for (const Bearbeitung b : alle_bearbeitungen)
        if (wort == name(b))
            return b;
    RC_FAIL("unbekannte Bearbeitung " + wort);
}

// What the schedule's choices depend on; the model proper lives in the system under test,
// since what a step leads to depends on what the test sees.
struct Rahmen {
    std::array<bool, kopien> laeuft{true, true, false};
    std::array<bool, kopien> angehalten{};
    std::array<bool, kopien> wartet{};   // its „Löschen“ waits for the lock
    std::array<bool, kopien> gestoert{}; // a system call of its saves or reads fails
    bool gesperrt = false;
    int halter = -1;           // the stopped copy that holds the lock
    bool zweiter_name = false; // saves rewrite the file in place
    // A rewrite in place of its may fail and not be read back: it may keep the lock until a
    // transaction of its reads the file again, after heil.
    std::array<bool, kopien> kann_halten{};

    bool belegt() const { return gesperrt || halter >= 0; }
    // The lock may be kept by a copy other than k (by any, for k = -1).
    bool gehalten(int k = -1) const {
        for (int i = 0; i < kopien; ++i)
            if (kann_halten[i] && i != k)
                return true;
        return false;
    }
    bool bereit(int k) const { return laeuft[k] && !angehalten[k]; }
    std::vector<int> wo(const std::function<bool(int)>& passt) const {
        std::vector<int> gefunden;
        for (int k = 0; k < kopien; ++k)
            if (passt(k))
                gefunden.push_back(k);
        return gefunden;
    }
    void beendet(int k) {
        laeuft[k] = false;
        angehalten[k] = false;
        kann_halten[k] = false;
        wartet[k] = false;
        gestoert[k] = false;
        if (halter == k)
            frei_geworden();
    }
    // Every „Löschen“ that waited lands or fails once the lock is free.
    void frei_geworden() {
        halter = -1;
        if (!gesperrt)
            for (int k = 0; k < kopien; ++k)
                if (bereit(k))
                    wartet[k] = false;
    }
};

// Whether step `a` may come now, and with which copies.
bool zulaessig(const Rahmen& r, const Angabe& a) {
    if (a.empty())
        return false;
    const std::string& art = a.front();
    const int k = a.size() > 1 ? kopie_von(a[1]) : -1;
    const auto kopie = [&](std::size_t woerter_genau) {
        return k >= 0 && a.size() == woerter_genau;
    };
    if (art == "spielen")
        return kopie(3) && r.bereit(k);
    // A „Löschen“ that waits for a copy's kept lock is not in the frame: no second one then.
    if (art == "loeschen")
        return kopie(2) && r.bereit(k) && !r.wartet[k] && !r.gehalten(k);
    if (art == "aufgeben")
        return kopie(2) && r.bereit(k) && r.wartet[k];
    if (art == "ansehen")
        return kopie(2) && r.bereit(k);
    if (art == "sperren")
        return a.size() == 1 && !r.belegt() && !r.gehalten();
    if (art == "freigeben")
        return a.size() == 1 && r.gesperrt;
    // Stopped while the lock is held elsewhere, so the copy never holds it itself.
    if (art == "halt")
        return kopie(2) && r.gesperrt && r.bereit(k);
    if (art == "weiter")
        return kopie(2) && r.laeuft[k] && r.angehalten[k];
    if (art == "toeten")
        return kopie(2) && r.laeuft[k];
    if (art == "im_spiel_toeten")
        return kopie(3) && r.bereit(k);
    if (art == "im_speichern_toeten")
        return kopie(5) && !r.belegt() && !r.gehalten() && r.bereit(k) && !r.gestoert[k] &&
               (a[3] == "an_ort" || !r.zweiter_name);
    if (art == "starten" || art == "starten_lesefehler")
        return kopie(art == "starten" ? 2 : 3) && !r.belegt() && !r.gehalten() && !r.laeuft[k];
    if (art == "starten_gesperrt")
        return kopie(2) && r.gesperrt && r.halter < 0 && !r.laeuft[k];
    if (art == "bearbeiten" || art == "umlenken")
        return a.size() == 2 && (art == "bearbeiten" || (!r.belegt() && !r.gehalten()));
    // One copy at a time may keep the lock, so that the harness knows whose saves to wait for.
    if (art == "stoeren")
        return (kopie(4) || (kopie(5) && a[4] == "dann_lesen" && !r.gehalten(k))) && r.bereit(k) &&
               !r.gestoert[k] && !r.wartet[k];
    if (art == "heil")
        return kopie(2) && r.bereit(k) && r.gestoert[k];
    if (art == "zoegern") {
        const int l = a.size() == 3 ? kopie_von(a[2]) : -1;
        return k >= 0 && l >= 0 && k != l && !r.belegt() && !r.gehalten() && r.bereit(k) &&
               r.bereit(l) && !r.gestoert[k] && !r.gestoert[l];
    }
    if (art == "sperre_halten")
        return kopie(3) && !r.belegt() && !r.gehalten() && r.bereit(k) && !r.gestoert[k];
    if (art == "beenden")
        return kopie(2) && !r.belegt() && !r.gehalten(k) && r.bereit(k);
    // No lock is taken on a FIFO: the copy's game replaces it at once.
    if (art == "fifo")
        return kopie(2) && !r.belegt() && !r.gehalten() && r.bereit(k) && !r.gestoert[k];
    return false;
}

// What step `a` changes of the schedule's frame.
void anwenden(Rahmen& r, const Angabe& a) {
    const std::string& art = a.front();
    const int k = a.size() > 1 ? kopie_von(a[1]) : -1;
    // A transaction of a copy whose reads work again tells what its commit left.
    if ((art == "spielen" || art == "ansehen" || art == "loeschen") && !r.gestoert[k])
        r.kann_halten[k] = false;
    if (art == "stoeren" && a[3] == "an_ort" && a.back() == "dann_lesen")
        r.kann_halten[k] = true;
    if (art == "spielen" || art == "aufgeben" || art == "ansehen")
        r.wartet[k] = false;
    else if (art == "loeschen")
        r.wartet[k] = r.belegt();
    else if (art == "sperren")
        r.gesperrt = true;
    else if (art == "freigeben") {
        r.gesperrt = false;
        if (r.halter < 0)
            r.frei_geworden();
    } else if (art == "halt")
        r.angehalten[k] = true;
    else if (art == "weiter") {
        r.angehalten[k] = false;
        if (r.halter == k)
            r.frei_geworden();
        else if (!r.belegt())
            r.wartet[k] = false;
    } else if (art == "toeten" || art == "im_spiel_toeten" || art == "im_speichern_toeten" ||
               art == "beenden")
        r.beendet(k);
    else if (art == "starten" || art == "starten_lesefehler" || art == "starten_gesperrt") {
        r.laeuft[k] = true;
        r.gestoert[k] = art == "starten_lesefehler" && a[2] == "immer";
    } else if (art == "stoeren")
        r.gestoert[k] = true;
    else if (art == "heil")
        r.gestoert[k] = false;
    else if (art == "umlenken" || art == "fifo")
        r.zweiter_name = false; // the new file has one name: saves replace it whole again
    else if (art == "zoegern")
        r.wartet[k] = r.wartet[kopie_von(a[2])] = false;
    else if (art == "sperre_halten") {
        r.wartet[k] = false;
        r.angehalten[k] = true;
        r.halter = k;
    }
}

// A message that tells something failed, rather than a file kept aside or a busy lock.
bool fehlermeldung(const QString& zeile) {
    static const QRegularExpression fehler(
        QStringLiteral("konnte nicht|nicht gespeichert|lässt sich nicht|nicht enthalten"));
    return zeile.startsWith(QLatin1String("MELDUNG")) && fehler.match(zeile).hasMatch();
}

// A message that names a file kept aside.
bool aufbewahrt_gemeldet(const QString& zeile) {
    return zeile.startsWith(QLatin1String("MELDUNG")) && zeile.contains(QLatin1String("erhalten"));
}

// A FIFO is never opened here: an open for reading would wait for a writer.
bool ist_fifo(const QString& pfad) {
    struct stat status {};
    return ::lstat(QFile::encodeName(pfad).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
}

// The folder, the copies in it, this test's hold on the lock, and the model's worlds.
class Anlage {
  public:
    // `zweiter_name`: the file has a second hard link, so saves rewrite it in place.
    explicit Anlage(bool zweiter_name)
        : rahmen_{.zweiter_name = zweiter_name},
          ordner_(QDir::current().filePath(QStringLiteral("zeitplan-XXXXXX"))),
          pfad_(ordner_.filePath(dateiname)), modell_(anfangswelt(zweiter_name)) {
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
            starten_(k, {});
    }

    const std::string& fehler() const { return fehler_; }
    const std::vector<std::string>& gelaufen() const { return gelaufen_; }
    const Rahmen& rahmen() const { return rahmen_; }

    // Takes step `a`, which `zulaessig` allowed in this schedule's frame.
    void ausfuehren(const Angabe& a) {
        const Rahmen r = rahmen_;
        gelaufen_.push_back(zeile_von(a));
        schritt(r, a);
        anwenden(rahmen_, a);
    }

    // The lock comes free, stopped copies go on, failing saves and reads work again, and
    // every copy ends by SIGTERM.
    void abschliessen() {
        std::vector<Angabe> schluss;
        if (rahmen_.gesperrt)
            schluss.push_back({"freigeben"});
        for (int k = 0; k < kopien; ++k)
            if (rahmen_.laeuft[k] && rahmen_.angehalten[k])
                schluss.push_back({"weiter", buchstabe(k)});
        for (const Angabe& a : schluss)
            ausfuehren(a);
        for (int k = 0; k < kopien; ++k)
            if (rahmen_.laeuft[k] && rahmen_.gestoert[k])
                ausfuehren({"heil", buchstabe(k)});
        // A copy that may keep the lock ends first: the others' ends would wait for it.
        for (const bool zuerst : {true, false})
            for (int k = 0; k < kopien; ++k)
                if (laufend_[k] && rahmen_.kann_halten[k] == zuerst)
                    beenden(k);
    }

  private:
    void schritt(const Rahmen& r, const Angabe& a) {
        const std::string& art = a.front();
        const int k = a.size() > 1 ? kopie_von(a[1]) : -1;
        if (art == "spielen") {
            const Ergebnis e = ergebnis_von(a[2]);
            befehl(k, "spielen " + a[2], [k, e](const Welt& w) { return ::spielen(w, k, e); });
        } else if (art == "loeschen")
            befehl(k, art, [k](const Welt& w) { return ::loeschen(w, k); });
        else if (art == "aufgeben")
            befehl(k, art, [k](const Welt& w) { return ::aufgeben(w, k); });
        else if (art == "ansehen")
            befehl(k, art, [k](const Welt& w) { return ::ansehen(w, k); });
        else if (art == "sperren") {
            sperre_ = std::make_unique<FremdeSperre>(pfad_);
            RC_ASSERT(sperre_->halten());
            pruefen(-1, {}, ::sperren);
        } else if (art == "freigeben") {
            sperre_.reset();
            pruefen(-1, {}, ::freigeben);
        } else if (art == "halt") {
            signal(k, SIGSTOP);
            angehalten_abwarten(k);
            pruefen(-1, {}, [k](const Welt& w) { return ::anhalten(w, k); });
        } else if (art == "weiter")
            weiter(r, k);
        else if (art == "toeten") {
            toeten(k);
            pruefen(-1, {}, [k](const Welt& w) { return ::toeten(w, k); });
        } else if (art == "im_spiel_toeten") {
            senden(k, "spielen gewonnen");
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(a[2])));
            toeten(k);
            const bool an_ort = r.zweiter_name;
            pruefen(-1, {},
                    [k, an_ort](const Welt& w) { return ::im_spiel_toeten(w, k, false, an_ort); });
        } else if (art == "im_speichern_toeten")
            im_speichern_toeten(k, a[2], a[3], a[4]);
        else if (art == "starten" || art == "starten_lesefehler") {
            const Lesefehler f = art == "starten"  ? Lesefehler::keiner
                                 : a[2] == "immer" ? Lesefehler::immer
                                                   : Lesefehler::einmal;
            starten_(k,
                     art == "starten" ? QString() : QString::fromStdString("lesefehler_" + a[2]));
            pruefen(k, {}, [k, f](const Welt& w) { return ::starten(w, k, f); });
        } else if (art == "starten_gesperrt") {
            // What the start counts on from shows in the window the menu opens under the lock.
            starten_(k, {});
            pruefen(k, {}, [k](const Welt& w) { return ::starten(w, k); });
            befehl(k, "ansehen", [k](const Welt& w) { return ::ansehen(w, k); });
        } else if (art == "bearbeiten")
            bearbeiten(bearbeitung_von(a[1]));
        else if (art == "umlenken")
            umlenken(bearbeitung_von(a[1]));
        else if (art == "stoeren")
            stoeren(k, a[2], a[3], a.back() == "dann_lesen");
        else if (art == "heil")
            scharf(k, "heil", [k](const Welt& w) { return ::heil(w, k); });
        else if (art == "zoegern")
            zoegern(k, kopie_von(a[2]));
        else if (art == "sperre_halten")
            sperre_halten(k, a[2]);
        else if (art == "beenden")
            beenden(k);
        else if (art == "fifo")
            fifo(k);
        else
            RC_FAIL("unbekannter Schritt " + zeile_von(a));
    }

  public:
    // The schedule so far as a row of the table of cases.
    std::string tabellenzeile(bool zweiter_name) const {
        std::string zeile = std::string("neu | ") + (zweiter_name ? "zweiter_name" : "ein_name");
        for (const std::string& schritt : gelaufen_)
            zeile += " | " + schritt;
        return zeile;
    }

  private:
    static Welt anfangswelt(bool zweiter_name) {
        Welt w;
        w.datei = spielform({3, 1, 0, 4});
        w.zweiter_name = zweiter_name;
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

    void signal(int k, int nummer) { RC_ASSERT(kopie(k).signal_senden(nummer)); }

    // A line to copy k's stdin, written before this test goes on: nothing else here runs
    // the event loop that would write it.
    void senden(int k, const std::string& zeile) {
        Prozess& p = kopie(k);
        p.prozess.write((zeile + '\n').c_str());
        RC_ASSERT(p.prozess.waitForBytesWritten(frist_ms));
    }

    // Sends `befehl` to copy k, takes its answer and checks it against `schritt`.
    void befehl(int k, const std::string& befehl, const Schritt& schritt) {
        const QString antwort = kopie(k).antwort(QString::fromStdString(befehl), frist_ms);
        pruefen(k, text(antwort), schritt);
    }

    // Checks what is seen once what waits for a free lock has landed against `schritt`; `k`
    // is the commanded copy, whose messages are checked, or -1.
    void pruefen(int k, const std::string& antwort, const Schritt& schritt, int status = -1) {
        const std::string was = gelaufen_.empty() ? std::string("Ende") : gelaufen_.back();
        beruhigen();
        Beobachtung b;
        b.antwort = antwort;
        b.datei = inhalt();
        b.status = status;
        for (int i = 0; i < kopien; ++i)
            if (laufend_[i] && !angehalten_[i])
                b.staende[i] = text(laufend_[i]->antwort(QStringLiteral("stand"), frist_ms,
                                                         QStringLiteral("STAND")));
        b.beiseite = beiseite();
        neue_meldungen();
        if (k >= 0) {
            b.fehler_gemeldet =
                std::any_of(meldungen_[k].begin() + neu_ab_[k], meldungen_[k].end(), fehlermeldung);
            b.aufbewahrt_gemeldet = static_cast<int>(std::count_if(
                meldungen_[k].begin() + neu_ab_[k], meldungen_[k].end(), aufbewahrt_gemeldet));
        }
        std::string erlaubt;
        if (zeigen())
            std::cerr << was << ": " << beschreibung(b) << std::endl;
        if (!modell_.beobachten(schritt, b, erlaubt))
            RC_FAIL(was + ": " + beschreibung(b) + "; das Modell erlaubt: " + erlaubt +
                    meldungen());
        // A failed system call is told with its error, never with errno's 0.
        for (int i = 0; i < kopien; ++i)
            for (const QString& zeile : meldungen_[i])
                if (zeile.contains(QLatin1String("Success")))
                    RC_FAIL(was + ": " + buchstabe(i) + " meldet „Success“: " + text(zeile));
    }

    // A FIFO takes the name's place, and copy k plays a game.
    void fifo(int k) {
        RC_ASSERT(QFile::remove(pfad_));
        RC_ASSERT(::mkfifo(QFile::encodeName(pfad_).constData(), 0600) == 0);
        befehl(k, "spielen gewonnen", [k](const Welt& w) {
            std::vector<Ausgang> ausgaenge;
            for (const Ausgang& f : ::fifo(w))
                for (Ausgang& a : ::spielen(f.welt, k, Ergebnis::gewonnen))
                    ausgaenge.push_back(a);
            return ausgaenge;
        });
    }

    // Copy k stops itself once its game's save holds the lock.
    void sperre_halten(int k, const std::string& ergebnis) {
        scharf_setzen(k, "sperre_halten");
        senden(k, "spielen " + ergebnis);
        angehalten_abwarten(k);
        halter_ = k;
        const Ergebnis e = ergebnis_von(ergebnis);
        pruefen(-1, {}, [k, e](const Welt& w) { return ::mit_sperre_anhalten(w, k, e); });
    }

    void weiter(const Rahmen& r, int k) {
        signal(k, SIGCONT);
        angehalten_[k] = false;
        if (r.halter != k) {
            pruefen(-1, {}, [k](const Welt& w) { return ::fortsetzen(w, k); });
            return;
        }
        // Its game's save goes on and answers with the game's statistics window.
        halter_ = -1;
        RC_ASSERT(kopie(k).warten_auf(QStringLiteral("ANZEIGE"), frist_ms) >= 0);
        pruefen(k, text(kopie(k).zeilen.last()),
                [k](const Welt& w) { return ::mit_sperre_fortsetzen(w, k); });
    }

    // Copy k's next save opens the file and waits before it locks it, while copy l plays a
    // game whose save replaces the file; then k's save goes on.
    void zoegern(int k, int l) {
        scharf_setzen(k, "zoegern");
        senden(k, "spielen gewonnen");
        RC_ASSERT(kopie(k).warten_auf(QStringLiteral("ZOEGERT"), frist_ms) >= 0);
        const QString antwort_l = kopie(l).antwort(QStringLiteral("spielen gewonnen"), frist_ms);
        senden(k, "weiter");
        RC_ASSERT(kopie(k).warten_auf(QStringLiteral("ANZEIGE"), frist_ms) >= 0);
        const std::string antwort_k = text(kopie(k).zeilen.last());
        // The two games in the order their saves got the lock: l's first.
        pruefen(k, antwort_k + " / " + text(antwort_l), [k, l](const Welt& w) {
            std::vector<Ausgang> ausgaenge;
            for (const Ausgang& erst : ::spielen(w, l, Ergebnis::gewonnen))
                for (Ausgang dann : ::spielen(erst.welt, k, Ergebnis::gewonnen)) {
                    dann.antwort += " / " + erst.antwort;
                    ausgaenge.push_back(dann);
                }
            return ausgaenge;
        });
    }

    void toeten(int k) {
        signal(k, SIGKILL);
        RC_ASSERT(kopie(k).ende_abwarten(frist_ms));
        ende(k);
    }

    void ende(int k) {
        laufend_[k].reset();
        angehalten_[k] = false;
        meldungen_[k].clear();
        neu_ab_[k] = 0;
        gelesen_[k] = 0;
        if (halter_ == k)
            halter_ = -1;
    }

    // Copy k is to kill itself at `aufruf` of the save that `befehl` makes; if that call never
    // comes, this test kills it once it has answered.
    void im_speichern_toeten(int k, const std::string& aufruf, const std::string& ort,
                             const std::string& befehl) {
        scharf_setzen(k, "toeten_bei " + aufruf + ' ' + ort);
        senden(k, befehl == "loeschen" ? "loeschen" : "spielen gewonnen");
        if (kopie(k).warten_auf(QStringLiteral("ANZEIGE"), frist_ms) >= 0)
            signal(k, SIGKILL);
        RC_ASSERT(kopie(k).ende_abwarten(frist_ms));
        RC_ASSERT(kopie(k).prozess.exitStatus() == QProcess::CrashExit);
        ende(k);
        const bool loeschen = befehl == "loeschen";
        const bool an_ort = ort == "an_ort";
        pruefen(-1, {}, [k, loeschen, an_ort](const Welt& w) {
            return ::im_spiel_toeten(w, k, loeschen, an_ort);
        });
    }

    // The end by SIGTERM; its exit status is checked against the model.
    void beenden(int k) {
        signal(k, SIGTERM);
        Prozess& p = kopie(k);
        RC_ASSERT(p.ende_abwarten(frist_ms));
        RC_ASSERT(p.prozess.exitStatus() == QProcess::NormalExit);
        const int status = p.prozess.exitCode();
        neue_meldungen();
        const bool gemeldet =
            std::any_of(meldungen_[k].begin() + neu_ab_[k], meldungen_[k].end(), fehlermeldung);
        const int aufbewahrt = static_cast<int>(std::count_if(
            meldungen_[k].begin() + neu_ab_[k], meldungen_[k].end(), aufbewahrt_gemeldet));
        const std::string gesagt = meldungen();
        // The copy is gone, so its messages are taken before the check.
        ende(k);
        pruefen_beendet(k, status, gemeldet, aufbewahrt, gesagt);
    }

    void pruefen_beendet(int k, int status, bool gemeldet, int aufbewahrt,
                         const std::string& gesagt) {
        const std::string was = gelaufen_.empty() || gelaufen_.back() != "beenden " + buchstabe(k)
                                    ? "Ende " + buchstabe(k)
                                    : gelaufen_.back();
        beruhigen();
        Beobachtung b;
        b.datei = inhalt();
        b.status = status;
        b.fehler_gemeldet = gemeldet;
        b.aufbewahrt_gemeldet = aufbewahrt;
        b.beiseite = beiseite();
        std::string erlaubt;
        if (zeigen())
            std::cerr << was << ": " << beschreibung(b) << std::endl;
        if (!modell_.beobachten([k](const Welt& w) { return ::beenden(w, k); }, b, erlaubt))
            RC_FAIL(was + ": " + beschreibung(b) + "; das Modell erlaubt: " + erlaubt + gesagt);
    }

    void starten_(int k, const QString& lesefehler) {
        QStringList argumente{QStringLiteral("befehle")};
        if (!lesefehler.isEmpty())
            argumente << lesefehler;
        laufend_[k] =
            std::make_unique<Prozess>(QStringLiteral(PRUEFLING), ordner_.path(), argumente);
        if (laufend_[k]->warten_auf(QStringLiteral("GEZEIGT"), frist_ms) < 0)
            fehler_ = "Kopie " + buchstabe(k) + " zeigt kein Fenster";
        angehalten_[k] = false;
        if (!fehler_.empty())
            RC_FAIL(fehler_);
    }

    void scharf_setzen(int k, const std::string& befehl) {
        const QString scharf =
            kopie(k).antwort(QString::fromStdString(befehl), frist_ms, QStringLiteral("SCHARF"));
        RC_ASSERT(scharf == QStringLiteral("SCHARF"));
    }

    void scharf(int k, const std::string& befehl, const Schritt& schritt) {
        scharf_setzen(k, befehl);
        pruefen(-1, {}, schritt);
    }

    // From now on a system call of copy k's saves fails ("stoeren K AUFRUF ORT", with
    // dann_lesen every read too once it has failed), or its reads ("stoeren K lesen
    // einmal|immer").
    void stoeren(int k, const std::string& aufruf, const std::string& ort, bool dann_lesen) {
        const std::string art = aufruf + ' ' + ort + (dann_lesen ? " dann_lesen" : "");
        const std::string befehl = "stoeren " + art;
        if (aufruf == "lesen") {
            const Lesefehler f = ort == "immer" ? Lesefehler::immer : Lesefehler::einmal;
            scharf(k, befehl, [k, f](const Welt& w) { return ::lesen_stoeren(w, k, f); });
        } else {
            scharf(k, befehl, [k, art](const Welt& w) { return ::stoeren(w, k, art); });
        }
    }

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

    // Edits the file in place, as an editor that truncates and writes does.
    void bearbeiten(Bearbeitung b) {
        const Welt& w = modell_.welten().front();
        const std::string bytes = ::bearbeitet(w.datei.zaehler, b).bytes;
        QFile datei(pfad_);
        RC_ASSERT(datei.open(QIODevice::WriteOnly | QIODevice::Truncate));
        RC_ASSERT(datei.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                  static_cast<qint64>(bytes.size()));
        datei.close();
        pruefen(-1, {}, [b](const Welt& welt) { return ::bearbeiten(welt, b); });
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
        pruefen(-1, {}, [b](const Welt& welt) {
            std::vector<Ausgang> ausgaenge = ::bearbeiten(welt, b);
            for (Ausgang& a : ausgaenge)
                a.welt.zweiter_name = false;
            return ausgaenge;
        });
    }

    // Every copy that runs has got the lock at its last try: nothing of it waits for it.
    void beruhigen() {
        if (sperre_ || halter_ >= 0)
            return;
        // The one copy that may keep the lock for a commit it could not read back goes first:
        // once it is quiet and still holds the lock, what the others wait for cannot land
        // before its next transaction.
        for (int k = 0; k < kopien; ++k)
            if (rahmen_.kann_halten[k] && laufend_[k] && !angehalten_[k]) {
                ruhe(k);
                if (haelt_die_sperre(k))
                    return;
            }
        for (int k = 0; k < kopien; ++k)
            if (laufend_[k] && !angehalten_[k])
                ruhe(k);
    }

    // Waits until nothing of copy k waits for the lock.
    void ruhe(int k) {
        const QString antwort =
            laufend_[k]->antwort(QStringLiteral("ruhe"), frist_ms, QStringLiteral("RUHE"));
        if (antwort != QLatin1String("RUHE"))
            RC_FAIL("Kopie " + buchstabe(k) + ": " + text(antwort));
    }

    // Whether copy k's process holds the file's lock, as the kernel lists it in /proc/locks
    // ("1: FLOCK  ADVISORY  WRITE PID MAJOR:MINOR:INODE 0 EOF").
    bool haelt_die_sperre(int k) const {
        struct stat status {};
        if (::stat(QFile::encodeName(pfad_).constData(), &status) != 0)
            return false;
        const std::string inode = ':' + std::to_string(status.st_ino);
        const std::string pid = std::to_string(laufend_[k]->prozess.processId());
        std::ifstream sperren("/proc/locks");
        for (std::string zeile; std::getline(sperren, zeile);) {
            std::istringstream woerter(zeile);
            std::string nummer, art, beratend, zugriff, inhaber, wo;
            woerter >> nummer >> art >> beratend >> zugriff >> inhaber >> wo;
            if (art == "FLOCK" && inhaber == pid && wo.ends_with(inode))
                return true;
        }
        return false;
    }

    std::string inhalt() const {
        if (ist_fifo(pfad_))
            return "(FIFO)";
        QFile datei(pfad_);
        if (!datei.open(QIODevice::ReadOnly))
            return "(nicht lesbar)";
        return datei.readAll().toStdString();
    }

    // The bytes of every file kept aside, beside the file or a link's target; each is named
    // as the file it was kept from plus .alt, .alt-2, …
    std::vector<std::string> beiseite() const {
        static const QRegularExpression name(
            QStringLiteral("^(Dorvak_\\.dat|ziel-\\d+\\.dat)\\.alt(-\\d+)?$"));
        std::vector<std::string> gefunden;
        for (const QString& unter : {QString(), QStringLiteral("anderswo")}) {
            const QDir ordner(ordner_.filePath(unter));
            for (const QString& eintrag :
                 ordner.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
                if (!eintrag.contains(QLatin1String(".alt")))
                    continue;
                if (!name.match(eintrag).hasMatch())
                    RC_FAIL("beiseite gelegt als " + text(eintrag));
                if (ist_fifo(ordner.filePath(eintrag))) {
                    gefunden.push_back("(FIFO)");
                    continue;
                }
                QFile datei(ordner.filePath(eintrag));
                RC_ASSERT(datei.open(QIODevice::ReadOnly));
                gefunden.push_back(datei.readAll().toStdString());
            }
        }
        std::sort(gefunden.begin(), gefunden.end());
        return gefunden;
    }

    // Takes every copy's message lines seen since the last look; neu_ab_ marks where this
    // step's begin.
    void neue_meldungen() {
        for (int k = 0; k < kopien; ++k) {
            neu_ab_[k] = meldungen_[k].size();
            if (!laufend_[k])
                continue;
            const QStringList& zeilen = laufend_[k]->zeilen;
            for (; gelesen_[k] < zeilen.size(); ++gelesen_[k])
                if (zeilen[gelesen_[k]].startsWith(QLatin1String("MELDUNG")))
                    meldungen_[k].push_back(zeilen[gelesen_[k]]);
        }
    }

    // The messages the copies showed, for a failure's report.
    std::string meldungen() const {
        std::string alle;
        for (int k = 0; k < kopien; ++k)
            for (const QString& zeile : meldungen_[k])
                alle += "; " + buchstabe(k) + ": " + text(zeile);
        return alle;
    }

    Rahmen rahmen_;
    QTemporaryDir ordner_;
    QString pfad_;
    Modell modell_;
    std::array<std::unique_ptr<Prozess>, kopien> laufend_;
    std::array<bool, kopien> angehalten_{};
    std::array<std::vector<QString>, kopien> meldungen_;
    std::array<std::size_t, kopien> neu_ab_{};
    std::array<qsizetype, kopien> gelesen_{};
    int halter_ = -1;
    int ziele_ = 0;
    std::unique_ptr<FremdeSperre> sperre_;
    std::string fehler_;
    std::vector<std::string> gelaufen_;
};

// How often each kind of step ran, and in how many schedules.
struct Zaehlung {
    std::map<std::string, std::pair<long, long>> arten; // schedules, runs
    long zeitplaene = 0;
    void zaehlen(const std::vector<std::string>& schritte) {
        ++zeitplaene;
        std::set<std::string> gehalten;
        for (const std::string& s : schritte) {
            const std::string art = art_von(woerter(s));
            ++arten[art].second;
            if (gehalten.insert(art).second)
                ++arten[art].first;
        }
    }
    void ausgeben() const {
        std::cout << "Arten von Schritten in " << zeitplaene
                  << " Zeitplänen (Zeitpläne, Schritte):" << std::endl;
        for (const auto& [art, zahl] : arten)
            std::cout << "  " << art << ": " << zahl.first << ", " << zahl.second << std::endl;
    }
};

Zaehlung zaehlung;

// The steps a schedule may take now, one of each kind, its choices drawn.
Angabe waehlen(const Rahmen& r) {
    using rc::gen::element;
    using rc::gen::elementOf;
    const auto copy = [&r](const std::function<bool(int)>& passt) {
        const std::vector<int> moeglich = r.wo(passt);
        return moeglich.empty() ? std::string() : buchstabe(*elementOf(moeglich));
    };
    std::vector<std::string> arten;
    for (const char* art : {"spielen",
                            "spielen",
                            "spielen",
                            "loeschen",
                            "aufgeben",
                            "ansehen",
                            "sperren",
                            "freigeben",
                            "halt",
                            "weiter",
                            "toeten",
                            "im_spiel_toeten",
                            "im_speichern_toeten",
                            "starten",
                            "starten_lesefehler",
                            "starten_gesperrt",
                            "bearbeiten",
                            "stoeren",
                            "stoeren",
                            "heil",
                            "umlenken",
                            "zoegern",
                            "sperre_halten",
                            "beenden",
                            "fifo"})
        if (erlaubt(art))
            arten.push_back(art);
    RC_PRE(!arten.empty());
    const std::string art = *elementOf(arten);
    Angabe a{art};
    if (art == "spielen" || art == "sperre_halten") {
        a.push_back(copy([&r](int k) { return r.bereit(k); }));
        a.push_back(*element<std::string>("gewonnen", "verloren", "remis"));
    } else if (art == "loeschen" || art == "aufgeben" || art == "ansehen" || art == "halt" ||
               art == "weiter" || art == "toeten" || art == "starten" || art == "heil" ||
               art == "beenden" || art == "starten_gesperrt" || art == "fifo") {
        a.push_back(copy([&r, &art](int k) { return zulaessig(r, {art, buchstabe(k)}); }));
    } else if (art == "im_spiel_toeten") {
        a.push_back(copy([&r](int k) { return r.bereit(k); }));
        a.push_back(std::to_string(*rc::gen::inRange(0, 300)));
    } else if (art == "im_speichern_toeten") {
        a.push_back(copy([&r](int k) { return r.bereit(k); }));
        const std::string ort = r.zweiter_name ? "an_ort" : *element<std::string>("neu", "an_ort");
        a.push_back(ort == "neu" ? *element<std::string>("write", "fsync", "close", "rename")
                                 : *element<std::string>("write", "fsync", "ftruncate", "close"));
        a.push_back(ort);
        a.push_back(*element<std::string>("spielen", "loeschen"));
    } else if (art == "starten_lesefehler") {
        a.push_back(copy([&r](int k) { return !r.laeuft[k]; }));
        a.push_back(*element<std::string>("einmal", "immer"));
    } else if (art == "bearbeiten" || art == "umlenken") {
        a.push_back(name(*elementOf(alle_bearbeitungen)));
    } else if (art == "stoeren") {
        a.push_back(copy([&r](int k) { return r.bereit(k); }));
        const std::string ort = *element<std::string>("neu", "an_ort", "lesen");
        if (ort == "lesen") {
            a.push_back("lesen");
            a.push_back(*element<std::string>("einmal", "immer"));
        } else {
            a.push_back(ort == "neu"
                            ? *element<std::string>("write", "fsync", "close", "oeffnen")
                            : *element<std::string>("write", "fsync", "ftruncate", "close"));
            a.push_back(ort);
            // A failed write whose read-back fails too: the calls whose failure shows in the
            // same save, the file's open for writing excepted, which comes before its read.
            const bool lesen_danach =
                ort == "neu" ? a[2] != "oeffnen" : a[2] == "write" || a[2] == "fsync";
            if (lesen_danach && *rc::gen::arbitrary<bool>())
                a.push_back("dann_lesen");
        }
    } else if (art == "zoegern") {
        a.push_back(copy([&r](int k) { return r.bereit(k); }));
        a.push_back(copy([&r, &a](int k) { return r.bereit(k) && buchstabe(k) != a[1]; }));
    }
    for (const std::string& wort : a)
        RC_PRE(!wort.empty());
    RC_PRE(zulaessig(r, a) && erlaubt(art_von(a)));
    return a;
}

struct Zug : rc::state::Command<Rahmen, Anlage> {
    Angabe a;
    explicit Zug(const Rahmen& r) : a(waehlen(r)) {}
    void checkPreconditions(const Rahmen& r) const override { RC_PRE(zulaessig(r, a)); }
    void apply(Rahmen& r) const override { anwenden(r, a); }
    void run(const Rahmen& /*r*/, Anlage& anlage) const override { anlage.ausfuehren(a); }
    void show(std::ostream& os) const override { os << zeile_von(a); }
};

// Runs one schedule: the start's frame, its steps, the end. Counted, and on failure told as a
// table row.
void zeitplan(bool zweiter_name, const std::function<void(Anlage&)>& schritte) {
    Anlage anlage(zweiter_name);
    if (!anlage.fehler().empty())
        RC_FAIL(anlage.fehler());
    try {
        schritte(anlage);
        anlage.abschliessen();
    } catch (const rc::detail::CaseResult& ergebnis) {
        zaehlung.zaehlen(anlage.gelaufen());
        if (ergebnis.type != rc::detail::CaseResult::Type::Failure)
            throw;
        RC_FAIL(ergebnis.description + "\nTabellenzeile: " + anlage.tabellenzeile(zweiter_name));
    }
    zaehlung.zaehlen(anlage.gelaufen());
}

// The table of cases: a row a line, "NAME | ein_name|zweiter_name | STEP | STEP …"; # begins
// a comment. Each row runs as a schedule of its own.
int faelle(const QString& pfad) {
    std::ifstream datei(pfad.toStdString());
    if (!datei) {
        std::cout << "Tabelle fehlt: " << text(pfad) << std::endl;
        return 1;
    }
    int gescheitert = 0;
    int zeilen = 0;
    for (std::string zeile; std::getline(datei, zeile);) {
        if (zeile.empty() || zeile.front() == '#')
            continue;
        std::vector<std::string> teile;
        std::istringstream ein(zeile);
        for (std::string teil; std::getline(ein, teil, '|');)
            teile.push_back(zeile_von(woerter(teil)));
        if (teile.size() < 2) {
            std::cout << "unlesbare Zeile: " << zeile << std::endl;
            return 1;
        }
        ++zeilen;
        try {
            zeitplan(teile[1] == "zweiter_name", [&teile](Anlage& a) {
                for (std::size_t i = 2; i < teile.size(); ++i) {
                    const Angabe schritt = woerter(teile[i]);
                    if (!zulaessig(a.rahmen(), schritt))
                        RC_FAIL("Schritt „" + teile[i] + "“ ist hier nicht möglich");
                    a.ausfuehren(schritt);
                }
            });
            std::cout << "PASS " << teile[0] << std::endl;
        } catch (const rc::detail::CaseResult& ergebnis) {
            ++gescheitert;
            // The check's own words on one line, without the places in this file.
            std::istringstream zeilen(ergebnis.description);
            std::string worte;
            for (std::string z; std::getline(zeilen, z);)
                if (!z.empty() && z.front() != '/' && z.rfind("RC_", 0) != 0 &&
                    z.rfind("Tabellenzeile", 0) != 0)
                    worte += (worte.empty() ? "" : " / ") + z;
            std::cout << "FAIL " << teile[0] << ": " << worte << std::endl;
        }
    }
    zaehlung.ausgeben();
    std::cout << zeilen - gescheitert << " von " << zeilen << " Fällen wie das Modell" << std::endl;
    return gescheitert == 0 && zeilen > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication anwendung(argc, argv);
    // The copies' runtime folder, of this user's alone, so Qt makes none in /tmp.
    QTemporaryDir laufzeit(QDir::current().filePath(QStringLiteral("laufzeit-XXXXXX")));
    if (!laufzeit.isValid())
        return 1;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(laufzeit.path()));
    const QStringList argumente = QCoreApplication::arguments();
    if (argumente.value(1) == QLatin1String("faelle"))
        return faelle(argumente.value(2));
    const bool gut = rc::check("Zeitpläne mehrerer Kopien auf einer Datei, gegen das Modell", [] {
        zeitplan(*rc::gen::arbitrary<bool>(), [](Anlage& anlage) {
            rc::state::check(anlage.rahmen(), anlage, rc::state::gen::execOneOfWithArgs<Zug>());
        });
    });
    zaehlung.ausgeben();
    std::cout << (gut ? "Zeitpläne: jeder Schritt wie das Modell"
                      : "Zeitpläne: Abweichung vom Modell (geschrumpfter Zeitplan oben)")
              << std::endl;
    return gut ? 0 : 1;
}
