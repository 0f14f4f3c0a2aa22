// The statistics file above its transactions: the journal of this copy's games and the
// decision what the file is to hold. The game tells it what happened (a game counted, the
// counters cleared, the total shown as the sum); it keeps those events in a journal until a
// commit has put them into the file. Every operation (start, save, refresh, end) is one
// file transaction (Dateivorgang): under the file's lock it reads what the file holds now,
// decides from that and the journal, and commits. So several copies of the game in one folder
// lose no game and count none twice, and an edit of the file made while the game runs is
// taken like one made before the start. A read that fails is an error like a write that
// fails, never a damaged file: nothing is kept aside or written, and the journal waits.
#pragma once

#include "core/statistikbuch.h"
#include "dateivorgang.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct Dateiinhalt;

// What the start (or a later save) found in the file, for the warning the window shows.
struct Ladebericht {
    Schritt schritt = Schritt::oeffnen;
    std::error_code fehler{};             // why the file could not be read, created or kept
    bool unsauber = false;                // read, but some of it was lost on the way
    std::filesystem::path aufbewahrt{};   // where the original is kept, or empty
    std::error_code beiseite_grund{};     // why what stood at the name was moved aside
    bool geschuetzt = false;              // it could not be kept, so no save replaces it
    bool verweigert = false;              // a name in a shared folder that is not followed
    bool im_lauf = false;                 // found by a save while the game ran
    std::chrono::milliseconds gewartet{}; // how long the start waited for a busy lock

    bool etwas_zu_sagen() const { return fehler || !aufbewahrt.empty(); }
    bool operator==(const Ladebericht&) const = default;
};

class Statistikdatei final : public Statistikbuch {
  public:
    // `startfrist`: how long the start waits for a lock another program holds, where it
    // cannot read the file without it, before it says so.
    explicit Statistikdatei(std::filesystem::path pfad,
                            std::chrono::milliseconds startfrist = std::chrono::seconds{10});

    // Reads the counters; under the lock, removes the leftovers of interrupted saves first.
    // A missing file (or a link's missing target) is created with four zeros. A file that
    // cannot be read without loss is kept under a free name first (ladebericht() names it)
    // and written anew; one that cannot be kept is never overwritten. A file read without
    // loss stays as it is, even where it is not in the game's own form. Where another program
    // holds the lock, the file's counters are taken from two reads without it that agree and
    // lose nothing; else the start waits for the lock. A read that fails leaves the file as
    // it is and the counters at 0.
    std::error_code laden() override;
    // Asked while laden() waits for a busy lock: when it says so, the wait ends at once and
    // laden() returns ECANCELED, the file untouched (the program is asked to end).
    void start_abbrechen_wenn(std::function<bool()> abbrechen) {
        startabbruch_ = std::move(abbrechen);
    }

    // Counts the game and saves at once, without waiting for the lock.
    void partie_zaehlen(Ergebnis ergebnis) override;
    // The file's counters at this copy's last look with the journal on top: what the file
    // is to hold once the journal is in.
    Spielstatistik zaehler() const override { return mit_journal(basis_, journal_); }
    // The same without a "Löschen" that is not in the file yet, nor the games after it.
    Spielstatistik ohne_loeschen() const { return mit_journal(basis_, vor_dem_loeschen_); }

    // gesamte_partien becomes the sum of the other three, as the statistics window shows it,
    // in memory now and in the file at the next save.
    void gesamt_angleichen();

    // "Löschen": only games saved after it count, in this copy and every other. Saved at
    // once without waiting; while the lock is busy, wartet() is true until a later
    // speichern() lands it or loeschen_aufgeben().
    std::error_code loeschen();
    // Drops a "Löschen" still waiting for the lock, and the games since.
    void loeschen_aufgeben();
    bool loeschen_wartet() const { return journal_.zurueckgesetzt; }
    // The waiting "Löschen" met another failure than the busy lock: the player was told, and
    // it stands, also while a later save waits for the lock.
    bool loeschen_gescheitert() const { return loeschen_gescheitert_; }

    // Puts the journal into the file: the file's counters now (none after a "Löschen") plus
    // the games since this copy's last save, waiting up to `frist` for the lock. The journal
    // is cleared exactly when the new bytes are in the file; with nothing to put in, the file
    // is only written where it went missing or lost something. A busy lock is no error: the
    // result is EWOULDBLOCK, wartet() is true and speicherfehler() stays empty.
    std::error_code speichern(std::chrono::milliseconds frist = {});
    // Something of the journal is not in the file yet.
    bool ausstehend() const;
    // The last save found the lock busy; a later speichern() is to try again.
    bool wartet() const { return wartet_; }

    // zaehler() anew, as speichern() without waiting: the file's counters now plus this
    // copy's unsaved games. While the lock is busy the file's counters stay as last seen.
    void auffrischen();

    // The end's save: like speichern(), but the file is written in the game's own form
    // whenever the lock comes within `frist`. True when the file holds this copy's counters
    // afterwards, also where only that rewrite failed (a busy lock, a read-only file).
    bool beenden(std::chrono::milliseconds frist);
    // What the end's save found, or, before it, whether the file holds this copy's counters.
    bool gesichert() const;

    // The file's path for the player to read, made absolute when the owner was made: the
    // folder is named even after it was removed.
    const std::filesystem::path& pfad() const { return anzeigepfad_; }
    const Ladebericht& ladebericht() const { return ladebericht_; }
    // Grows each time ladebericht() has something new to say: a save also keeps aside a
    // file that was edited while the game ran and lost something on reading. bericht(n) is
    // the n-th such finding (from 1), or an empty one where a later save got past it.
    int berichtnummer() const { return static_cast<int>(berichte_.size()); }
    const Ladebericht& bericht(int nummer) const { return berichte_.at(nummer - 1); }
    // Why the last save failed; empty after one that worked or one that waits for the lock.
    const std::error_code& speicherfehler() const { return speicherfehler_; }
    // What that save was doing: reading the file, or writing it.
    Schritt speicherschritt() const { return speicherschritt_; }

  private:
    struct Journal {
        bool zurueckgesetzt = false; // a "Löschen" comes before the games below
        Spielstatistik partien;      // won, lost and drawn since the last save
        bool angleichen = false;     // the total becomes the sum of the other three
    };
    // `jetzt` less what `gespeichert`, a journal it grew from, already put into the file.
    static Journal ohne(const Journal& jetzt, const Journal& gespeichert);
    // Given the counters the file holds as this copy builds on them, and whether the file
    // must be written anew (it was missing, empty, or lost something on reading): the
    // counters to write, or none.
    using Entscheidung =
        std::function<std::optional<Spielstatistik>(const Spielstatistik& basis, bool neu)>;

    // The rest of every operation's transaction once it is open: reads the file, lets
    // `entscheiden` decide and commits what it decided. Returns why it failed, EWOULDBLOCK
    // for a busy lock; what it found for the player goes into ladebericht().
    struct Ausgang {
        std::error_code fehler;
        Schritt schritt = Schritt::schreiben;
        bool gelesen = false; // the file was read whole, whatever failed after
    };
    Ausgang abwickeln(Dateivorgang& datei, const Entscheidung& entscheiden);
    // A transaction of its own, waiting up to `frist` for the lock, or the next one under the
    // lock an unsure commit kept.
    Ausgang vorgang(std::chrono::milliseconds frist, const Entscheidung& entscheiden);
    // Ends the transaction, unless it keeps the lock for an unsure commit.
    void schliessen_wo_gewiss();
    Dateivorgang::Optionen optionen(std::chrono::milliseconds frist) const;
    // The counters to build on when the file lost something: at the start what the lenient
    // reader finds, later for each line read with loss the value this copy saw last.
    Spielstatistik verlustig_gelesen(const Dateiinhalt& gelesen) const;
    // A new report for the player, told once: the same twice in a row is not told again.
    void berichten(const Ladebericht& bericht);
    // After a save's transaction: whether it waits, and why it failed.
    void gespeichert(const Ausgang& ausgang);
    static Spielstatistik mit_journal(const Spielstatistik& basis, const Journal& journal);

    std::filesystem::path pfad_;
    std::filesystem::path anzeigepfad_;
    std::chrono::milliseconds startfrist_;
    std::function<bool()> startabbruch_;
    Spielstatistik basis_;       // what the file held at this copy's last look
    bool basis_im_file_ = false; // the file held basis_ at that look, in whatever form
    Journal journal_;
    Journal vor_dem_loeschen_;          // the journal a waiting "Löschen" replaced
    bool loeschen_gescheitert_ = false; // see loeschen_gescheitert()
    Ladebericht ladebericht_;
    std::vector<Ladebericht> berichte_;
    std::error_code speicherfehler_;
    Schritt speicherschritt_ = Schritt::schreiben;
    bool wartet_ = false;
    bool geladen_ = false;        // the start's transaction is over
    bool aufgeraeumt_ = false;    // the leftovers of interrupted saves are removed
    std::optional<bool> am_ende_; // what the end's save left in the file
    // The bytes kept last while the file still holds them, so a failed save does not keep
    // them twice.
    std::string aufbewahrt_;
    std::string vermischt_; // what a failed save in place left in the file, if anything
    // A commit whose end could not be read back: its bytes, those it replaced and the journal
    // it carried. The next read that finds its bytes takes that journal as saved; one that
    // finds a mix of both builds on what this copy saw before, like vermischt_.
    struct Ungewiss {
        std::string bytes;
        std::string vorher;
        Journal journal;
    };
    std::optional<Ungewiss> ungewiss_;
    // While ungewiss_ stands, its transaction keeps the lock: another program's commit in
    // between could put the very same bytes into the file, and this copy's games would pass
    // for saved. A database's pager keeps its lock after a failed commit for the same reason.
    std::optional<Dateivorgang> offen_;
};
