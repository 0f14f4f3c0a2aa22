// The one owner of the statistics file: its path, loading, saving, the clean-up of what an
// interrupted save left, and the last errors. The game tells it what happened (a game
// counted, the counters cleared); it keeps those events in a journal until a save has put
// them into the file. Every save takes the file's lock, reads what the file holds now and
// adds the journal to it, so several copies of the game in one folder lose no game and
// count none twice.
#pragma once

#include "core/statistikbuch.h"
#include "dateisperre.h"

#include <chrono>
#include <filesystem>
#include <string>

// What the start found in the file, for the warning the window shows.
struct Ladebericht {
    Schritt schritt = Schritt::lesen;
    std::error_code fehler;           // why the file could not be read or created
    bool unsauber = false;            // read, but not byte for byte as the game writes it
    std::filesystem::path aufbewahrt; // where the original is kept, or empty
    bool geschuetzt = false;          // it could not be kept, so no save replaces it

    bool etwas_zu_sagen() const { return fehler || !aufbewahrt.empty(); }
};

class Statistikdatei final : public Statistikbuch {
  public:
    explicit Statistikdatei(std::filesystem::path pfad,
                            std::chrono::milliseconds sperrfrist = std::chrono::seconds{2});

    // Under the lock: removes the leftovers of interrupted saves, then reads the counters.
    // A missing file is created with four zeros. A file that cannot be read, or whose bytes
    // are not what the game writes, is kept under a free name first (ladebericht() names
    // it) and replaced by a clean one; if it cannot be kept, it is never overwritten.
    std::error_code laden() override;

    // Counts the game and saves at once.
    void partie_zaehlen(Ergebnis ergebnis) override;
    const Spielstatistik& zaehler() const override { return zaehler_; }

    // gesamte_partien becomes the sum of the other three, as the statistics window shows it.
    void gesamt_angleichen();

    // "Löschen": only games saved after it count, in this copy and every other; saved at once.
    std::error_code loeschen();

    // Puts the journal into the file: the file's counters now (none after a "Löschen") plus
    // the games since this copy's last save. The journal is cleared exactly when the new
    // bytes are in the file; after a failure it waits for the next save, and zaehler()
    // shows the counters with it.
    std::error_code speichern();

    // zaehler() anew: the file's counters now plus this copy's unsaved games.
    void auffrischen();

    const std::filesystem::path& pfad() const { return pfad_; }
    const Ladebericht& ladebericht() const { return ladebericht_; }
    // Why the last save failed; empty after one that worked.
    const std::error_code& speicherfehler() const { return speicherfehler_; }

  private:
    struct Journal {
        bool zurueckgesetzt = false; // a "Löschen" comes before the games below
        Spielstatistik partien;      // won, lost and drawn since the last save
    };

    // The counters the file holds under `sperre`, or basis_ where it cannot be read cleanly;
    // such a file is kept first.
    Spielstatistik grundlage(const Dateisperre& sperre);
    // Keeps the entry at the path under a free name unless it is kept already; false when
    // it cannot be kept, which protects it from every later save.
    bool behalten(const std::string* inhalt);
    // laden() with the lock held: false when the file was clean and nothing is to be written.
    bool unter_sperre_laden(const Dateisperre& sperre);
    std::error_code schreiben(const Spielstatistik& neu);
    Spielstatistik mit_journal(const Spielstatistik& basis) const;

    std::filesystem::path pfad_;
    std::chrono::milliseconds sperrfrist_;
    Spielstatistik basis_; // what the file held after this copy's last save or load
    Journal journal_;
    Spielstatistik zaehler_; // what the windows show
    Ladebericht ladebericht_;
    std::error_code speicherfehler_;
    std::error_code schutzgrund_; // set when a file that could not be kept must not be replaced
    struct stat aufbewahrt_ {};   // the entry kept last, so it is not kept twice
};
