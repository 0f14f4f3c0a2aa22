// What the statistics file and each running copy of the game must hold after every step of a
// schedule, written from the game's rules for its file and nothing of its store: copies that
// count games and save each at once under the file's lock, „Löschen“ that lands in lock order
// or waits, kills, a lock held elsewhere, hand edits. Where the outcome depends on timing (the
// order in which waiting saves land, whether a kill came before a save) a step leads to several
// worlds; what the test then sees of the file and of the copy's window keeps those it fits.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using Zahl = std::int64_t;

// Won, lost, drawn, all games: the file's four lines.
struct Zaehler {
    Zahl g = 0;
    Zahl v = 0;
    Zahl r = 0;
    Zahl s = 0;
    bool operator==(const Zaehler&) const = default;
};

// The file's bytes and what reading them gives.
struct Dateibild {
    std::string bytes;
    Zaehler zaehler;                 // read leniently
    std::array<bool, 4> verlustig{}; // reading this line lost something
    bool verlustfrei = true;         // the whole file was read without loss
    bool operator==(const Dateibild&) const = default;
};

// Four lines in the game's own form, each ended by CR LF.
Dateibild spielform(const Zaehler& z);

// Hand edits of a file holding `z`. The first five lose nothing on reading (the last of them
// sets other numbers); the others lose something: a word, a fraction, a NUL byte.
enum class Bearbeitung { zeilenende, lf, nullen, leerzeichen, neue_zahl, wort, bruch, nul };
constexpr std::array<Bearbeitung, 8> alle_bearbeitungen{
    Bearbeitung::zeilenende, Bearbeitung::lf,   Bearbeitung::nullen, Bearbeitung::leerzeichen,
    Bearbeitung::neue_zahl,  Bearbeitung::wort, Bearbeitung::bruch,  Bearbeitung::nul};
const char* name(Bearbeitung b);
Dateibild bearbeitet(const Zaehler& z, Bearbeitung b);

struct Kopie {
    bool laeuft = false;
    bool angehalten = false;
    Zaehler gesehen;              // what the file held at this copy's last save or look
    Zahl ungespeichert = 0;       // games won and counted, not in the file yet
    bool loeschen_wartet = false; // its „Löschen“ waits for the lock
    Zahl vor_dem_loeschen = 0;    // the unsaved games a waiting „Löschen“ put aside
    bool gestoert = false;        // a system call of its saves fails
    bool nachspeichern = false;   // a save met the busy lock and is tried again until it lands
    bool operator==(const Kopie&) const = default;
};

struct Welt {
    Dateibild datei;
    std::array<Kopie, 3> kopien;
    bool gesperrt = false; // another program holds the file's lock
    bool operator==(const Welt&) const = default;
};

// One way a step can turn out: the world after it and the line the copy answers with (the
// statistics window's counts and whether its „Löschen“ waits), empty where none is asked.
struct Ausgang {
    Welt welt;
    std::string antwort;
};

using Schritt = std::function<std::vector<Ausgang>(const Welt&)>;

// Steps; `k` is the copy (0 to 2). Preconditions are the schedule's: a command goes to a copy
// that runs and is not stopped, a copy is stopped only while the lock is held elsewhere (so
// it never holds it itself), a copy starts only while the lock is free.
std::vector<Ausgang> spielen(const Welt& w, int k);
std::vector<Ausgang> loeschen(const Welt& w, int k);
std::vector<Ausgang> aufgeben(const Welt& w, int k);
std::vector<Ausgang> ansehen(const Welt& w, int k);
std::vector<Ausgang> sperren(const Welt& w);
std::vector<Ausgang> freigeben(const Welt& w);
std::vector<Ausgang> anhalten(const Welt& w, int k);
std::vector<Ausgang> fortsetzen(const Welt& w, int k);
std::vector<Ausgang> toeten(const Welt& w, int k);
// `an_ort`: the save rewrites the file in place, so a kill between writing the new bytes and
// cutting the file to their length leaves the old content's tail behind them.
std::vector<Ausgang> im_spiel_toeten(const Welt& w, int k, bool mit_loeschen, bool an_ort);
std::vector<Ausgang> starten(const Welt& w, int k);
std::vector<Ausgang> bearbeiten(const Welt& w, Bearbeitung b);
// From now on a system call of copy k's saves fails, or (`heil`) none does. A save that fails
// leaves the file as it was and keeps its games for the next save that works; one whose error
// came after its bytes were in (a failing fsync, close or ftruncate) counts as landed, cut
// to length or not. Its „Löschen“ is not asked for meanwhile.
std::vector<Ausgang> stoeren(const Welt& w, int k);
std::vector<Ausgang> heil(const Welt& w, int k);
std::vector<Ausgang> beenden(const Welt& w, int k);

// The worlds the steps so far allow.
class Modell {
  public:
    explicit Modell(const Welt& anfang) : welten_{anfang} {}
    // Takes the step in every world and keeps the outcomes whose answer and file bytes are
    // those seen. False when none is, with `erlaubt` telling what would have been.
    bool beobachten(const Schritt& schritt, const std::string& antwort, const std::string& datei,
                    std::string& erlaubt);
    const std::vector<Welt>& welten() const { return welten_; }

  private:
    std::vector<Welt> welten_;
};

// Bytes as a reader sees them: CR, LF and other control bytes written out.
std::string lesbar(const std::string& bytes);
