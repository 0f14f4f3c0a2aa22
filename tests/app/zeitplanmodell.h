// What the statistics file and each running copy of the game must hold after every step of a
// schedule, written from the game's rules for its file and nothing of its store: copies that
// count games and save each at once under the file's lock, „Löschen“ that lands in lock order
// or waits, kills, a lock held elsewhere, by a stopped copy or by one whose commit could not
// be read back, hand edits, reads and saves that fail. Where the test controls a fault, the step
// has one outcome; where the outcome depends on timing (the order in which waiting saves land,
// whether a kill came before a save) a step leads to several worlds; what the test then sees of the
// file and of the copy's window keeps those it fits.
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

// Hand edits of a file holding `z`. The first six lose nothing on reading (the last two of
// them set other numbers, grosse_zahl one next to the counters' limit); the others lose
// something: a word, a fraction, a NUL byte.
enum class Bearbeitung {
    zeilenende,
    lf,
    nullen,
    leerzeichen,
    neue_zahl,
    grosse_zahl,
    wort,
    bruch,
    nul
};
constexpr std::array<Bearbeitung, 9> alle_bearbeitungen{
    Bearbeitung::zeilenende,  Bearbeitung::lf,        Bearbeitung::nullen,
    Bearbeitung::leerzeichen, Bearbeitung::neue_zahl, Bearbeitung::grosse_zahl,
    Bearbeitung::wort,        Bearbeitung::bruch,     Bearbeitung::nul};
const char* name(Bearbeitung b);
Dateibild bearbeitet(const Zaehler& z, Bearbeitung b);

enum class Ergebnis { gewonnen, verloren, remis };
const char* name(Ergebnis e);

// A read of the file that fails (EIO): none, the next one, or every one until healed.
enum class Lesefehler { keiner, einmal, immer };

struct Kopie {
    bool laeuft = false;
    bool angehalten = false;
    bool fenster = false;         // its statistics window is open
    Zaehler gesehen;              // what the file held at this copy's last save or look
    Zaehler ungespeichert;        // games counted, not in the file yet (won, lost, drawn)
    bool loeschen_wartet = false; // its „Löschen“ waits for the lock
    bool loeschen_offen = false;  // its „Löschen“ failed and goes in with the next save
    Zaehler vor_dem_loeschen;     // the unsaved games a waiting „Löschen“ put aside
    std::string stoerung;         // "AUFRUF ORT": that system call of its saves fails
    Lesefehler lesefehler = Lesefehler::keiner;
    bool fehler_gemeldet = false; // a failure since its last save that landed was told
    std::string aufbewahrt;       // the bytes it kept aside in a save that failed
    int zu_melden = 0;            // files it kept aside and has not told yet, each told
    bool nachspeichern = false;   // a save met the busy lock and is tried again until it lands
    bool operator==(const Kopie&) const = default;
};

struct Welt {
    Dateibild datei;
    std::array<Kopie, 3> kopien;
    bool gesperrt = false; // another program holds the file's lock
    int sperre_bei = -1;   // the stopped copy that holds it in the middle of a save
    // The copy whose commit in place failed and could not be read back: it keeps the lock
    // until one of its transactions reads the file again.
    int ungewiss_bei = -1;
    bool zweiter_name = false;         // the file has a second hard link: saves rewrite in place
    std::vector<std::string> beiseite; // the bytes of the files kept aside, in turn
    bool operator==(const Welt&) const = default;
    bool belegt() const { return gesperrt || sperre_bei >= 0 || ungewiss_bei >= 0; }
    // Whether copy k finds the lock held by another.
    bool belegt_fuer(int k) const {
        return gesperrt || sperre_bei >= 0 || (ungewiss_bei >= 0 && ungewiss_bei != k);
    }
};

// What the commanded copy tells in messages during a step: a failure must be told, must not
// be, or may be (a failure told before, or a fault whose outcome is open).
enum class Meldung { keine, fehler, beliebig };

// One way a step can turn out: the world after it, the line the copy answers with (the
// statistics window's counts and whether its „Löschen“ waits), empty where none is asked,
// what it tells, and at an end its exit status.
struct Ausgang {
    Welt welt;
    std::string antwort;
    Meldung meldung = Meldung::keine;
    int status = -1;
    int aufbewahrt_gemeldet = -1; // messages of a file kept aside, where checked
};

// The line "STAND g v r s wartet|fertig" an open statistics window of copy k shows, or
// "STAND -".
std::string stand(const Welt& w, int k);

using Schritt = std::function<std::vector<Ausgang>(const Welt&)>;

// Steps; `k` is the copy (0 to 2). Preconditions are the schedule's: a command goes to a copy
// that runs and is not stopped, a copy is stopped only while the lock is held elsewhere (so
// it never holds it itself), a copy starts only while the lock is free.
std::vector<Ausgang> spielen(const Welt& w, int k, Ergebnis e = Ergebnis::gewonnen);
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
// A start; `lesefehler` fails its read and, with immer, every later one until healed. While
// the lock is held elsewhere the start shows a file whose read is proved whole.
std::vector<Ausgang> starten(const Welt& w, int k, Lesefehler lesefehler = Lesefehler::keiner);
// Copy k's next save stops it once it holds the lock: its game is counted, the lock is its.
std::vector<Ausgang> mit_sperre_anhalten(const Welt& w, int k, Ergebnis e);
// The copy that holds the lock goes on: its save lands, then every save that waited.
std::vector<Ausgang> mit_sperre_fortsetzen(const Welt& w, int k);
// From now on copy k's reads of the file fail (once, or until heil).
std::vector<Ausgang> lesen_stoeren(const Welt& w, int k, Lesefehler lesefehler);
std::vector<Ausgang> bearbeiten(const Welt& w, Bearbeitung b);
// A FIFO takes the file's place (which then has one name): nothing can be read from it.
std::vector<Ausgang> fifo(const Welt& w);
// From now on a system call of copy k's saves fails, or (`heil`) none does, nor a read. A
// save that fails leaves the file as it was and keeps its games (and its „Löschen“) for the
// next save that works; one whose error came after its bytes were in the file rewritten in
// place (a failing fsync, close or ftruncate) has landed, cut to length or not, and tells no
// failure. A fault of the new file never meets a save that rewrites in place.
// `art` is the harness's "AUFRUF ORT".
std::vector<Ausgang> stoeren(const Welt& w, int k, const std::string& art);
std::vector<Ausgang> heil(const Welt& w, int k);
// The end by SIGTERM: the last save; its answer is the exit status.
std::vector<Ausgang> beenden(const Welt& w, int k);

// What the test sees after a step.
struct Beobachtung {
    std::string antwort;                // the commanded copy's answer, or ""
    std::string datei;                  // the file's bytes
    std::array<std::string, 3> staende; // each copy's STAND line, "" where not asked
    std::vector<std::string> beiseite;  // the kept files' bytes, sorted
    bool fehler_gemeldet = false;       // the commanded copy told a failure
    int status = -1;                    // the exit status of an end
    int aufbewahrt_gemeldet = 0;        // the commanded copy's messages of a file kept aside
};

// The worlds the steps so far allow.
class Modell {
  public:
    explicit Modell(const Welt& anfang) : welten_{anfang} {}
    // Takes the step in every world and keeps the outcomes that fit what was seen. False
    // when none is, with `erlaubt` telling what would have been.
    bool beobachten(const Schritt& schritt, const Beobachtung& b, std::string& erlaubt);
    const std::vector<Welt>& welten() const { return welten_; }

  private:
    std::vector<Welt> welten_;
};

// What was seen, in the words the model's outcomes are told in.
std::string beschreibung(const Beobachtung& b);

// Bytes as a reader sees them: CR, LF and other control bytes written out.
std::string lesbar(const std::string& bytes);
