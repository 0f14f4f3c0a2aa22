// The rules behind zeitplanmodell.h.
#include "zeitplanmodell.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <utility>

namespace {

constexpr int ungeprueft = -2; // a kept file's message that may come now or with the next game

constexpr Zahl grenze = std::numeric_limits<Zahl>::max();

// Counters stop at their limit instead of overflowing.
Zahl plus(Zahl a, Zahl b) {
    return a > grenze - b ? grenze : a + b;
}

// The total as a statistics window shows it, and as the next save writes it once one painted.
// Every copy's window paints after each game, so every total written is this sum.
Zaehler mit_summe(Zaehler z) {
    z.s = plus(plus(z.g, z.v), z.r);
    return z;
}

Zaehler mit_spielen(Zaehler z, const Zaehler& neu) {
    z.g = plus(z.g, neu.g);
    z.v = plus(z.v, neu.v);
    z.r = plus(z.r, neu.r);
    return mit_summe(z);
}

Zaehler ein_spiel(Ergebnis e) {
    return {e == Ergebnis::gewonnen, e == Ergebnis::verloren, e == Ergebnis::remis, 1};
}

std::string zahlen(const Zaehler& z) {
    return std::to_string(z.g) + ' ' + std::to_string(z.v) + ' ' + std::to_string(z.r) + ' ' +
           std::to_string(z.s);
}

std::string anzeige(const Zaehler& z, bool wartet) {
    return "ANZEIGE " + zahlen(z) + (wartet ? " wartet" : " fertig");
}

bool loeschen_vorgemerkt(const Kopie& c) {
    return c.loeschen_wartet || c.loeschen_offen;
}

// What this copy shows: its last look at the file (nothing after a „Löschen“ not yet in it)
// and the games it has not saved.
Zaehler eigene_sicht(const Kopie& c) {
    return mit_spielen(c.loeschen_offen ? Zaehler{} : c.gesehen, c.ungespeichert);
}

// A „Löschen“ that waits for the lock keeps showing the counters it would reset.
bool wartet_sichtbar(const Kopie& c) {
    return c.loeschen_wartet && c.nachspeichern;
}

Zaehler fenster_sicht(const Kopie& c) {
    if (!wartet_sichtbar(c))
        return eigene_sicht(c);
    // A „Löschen“ that failed before shows its zeros while the next one waits.
    return mit_spielen(c.loeschen_offen ? Zaehler{} : c.gesehen, c.vor_dem_loeschen);
}

Zahl& zeile(Zaehler& z, int i) {
    return i == 0 ? z.g : i == 1 ? z.v : i == 2 ? z.r : z.s;
}

Zahl zeile(const Zaehler& z, int i) {
    return zeile(const_cast<Zaehler&>(z), i);
}

// The counters a save of copy `c` builds on. A file read without loss gives its own; in one
// that lost something, a line read without loss counts as written, and one that lost
// something counts as read or as this copy's last value for it: the rules leave that choice.
std::vector<Zaehler> grundlagen(const Dateibild& d, const Kopie& c) {
    std::vector<Zaehler> moeglich{d.zaehler};
    if (d.verlustfrei)
        return moeglich;
    for (int i = 0; i < 4; ++i) {
        if (!d.verlustig[i])
            continue;
        const std::size_t bisher = moeglich.size();
        for (std::size_t j = 0; j < bisher; ++j) {
            Zaehler anders = moeglich[j];
            zeile(anders, i) = zeile(c.gesehen, i);
            moeglich.push_back(anders);
        }
    }
    return moeglich;
}

// A file read with loss is kept aside by copy k before anything is written over it; one this
// copy kept in a save that then failed is not kept again.
void aufbewahren(Welt& w, int k, const Dateibild& gelesen) {
    if (gelesen.verlustfrei || w.kopien[k].aufbewahrt == gelesen.bytes)
        return;
    w.beiseite.push_back(gelesen.bytes);
    w.kopien[k].aufbewahrt = gelesen.bytes;
    ++w.kopien[k].zu_melden;
}

// A failure the copy tells: the first since its last save that landed must be told.
Meldung scheitern(Kopie& c) {
    return std::exchange(c.fehler_gemeldet, true) ? Meldung::beliebig : Meldung::fehler;
}

// Copy k's journal lands in the file under the lock: after a „Löschen“ only the games since,
// else the file's counters now plus its unsaved games. The file is then in the game's own form.
std::vector<Welt> gelandet(const Welt& w, int k) {
    std::vector<Welt> welten;
    const Kopie& c = w.kopien[k];
    const bool ohne_eigenes = c.ungespeichert == Zaehler{} && !loeschen_vorgemerkt(c);
    for (const Zaehler& basis : grundlagen(w.datei, c)) {
        const Zaehler z = mit_spielen(loeschen_vorgemerkt(c) ? Zaehler{} : basis, c.ungespeichert);
        // With nothing of its own, the copy writes the file's counters with the total as it
        // stands, unless its window made it the sum before.
        std::vector<Zaehler> geschrieben{z};
        if (ohne_eigenes && basis != z)
            geschrieben.push_back(basis);
        for (const Zaehler& g : geschrieben) {
            Welt neu = w;
            Kopie& n = neu.kopien[k];
            aufbewahren(neu, k, w.datei);
            neu.datei = spielform(g);
            n.aufbewahrt.clear();
            n.gesehen = g;
            n.ungespeichert = {};
            n.vor_dem_loeschen = {};
            n.loeschen_wartet = false;
            n.loeschen_offen = false;
            n.nachspeichern = false;
            n.fehler_gemeldet = false;
            welten.push_back(neu);
        }
    }
    return welten;
}

std::vector<Ausgang> als_ausgaenge(const std::vector<Welt>& welten, Meldung m) {
    std::vector<Ausgang> ausgaenge;
    for (const Welt& w : welten)
        ausgaenge.push_back({w, {}, m});
    return ausgaenge;
}

// A save that failed leaves the file; its games wait, and a „Löschen“ with them.
Welt gescheitert(const Welt& w, int k, Meldung& m) {
    Welt neu = w;
    Kopie& c = neu.kopien[k];
    c.nachspeichern = false;
    if (c.loeschen_wartet) {
        c.loeschen_wartet = false;
        c.loeschen_offen = true;
        c.vor_dem_loeschen = {};
    }
    m = scheitern(c);
    return neu;
}

// A „Löschen“ of copy k that waits needs none of the old bytes where the file may be replaced
// whole, unless the failing write that failed the reads too (dann_lesen) fails it as well.
bool loeschen_ohne_alte_bytes(const Welt& w, int k) {
    const Kopie& c = w.kopien[k];
    return loeschen_vorgemerkt(c) && !w.zweiter_name && c.stoerung.empty();
}

// The read of the locked file failed: nothing is kept aside, nothing written, the games go in
// with the next transaction that reads the file whole; only such a „Löschen“ writes its zeros.
std::vector<Ausgang> lesen_gescheitert(const Welt& w, int k) {
    Welt neu = w;
    Kopie& c = neu.kopien[k];
    if (c.lesefehler == Lesefehler::einmal)
        c.lesefehler = Lesefehler::keiner;
    if (loeschen_ohne_alte_bytes(w, k)) {
        const Zaehler null = mit_spielen({}, c.ungespeichert);
        neu.datei = spielform(null);
        c.gesehen = null;
        c.ungespeichert = {};
        c.vor_dem_loeschen = {};
        c.loeschen_wartet = false;
        c.loeschen_offen = false;
        c.nachspeichern = false;
        return {{neu, {}, Meldung::beliebig}};
    }
    Meldung m = Meldung::fehler;
    Welt fehl = gescheitert(neu, k, m);
    return {{fehl, {}, m}};
}

// A save with a failing system call. Of a new file renamed over the old one, or refused the
// file's open for writing, it fails; rewriting in place, a failing write fails and an error
// after the bytes are in lands (cut to length or, ftruncate failing, padded with blanks).
std::vector<Ausgang> gestoert_landen(const Welt& w, int k) {
    // With dann_lesen, every read fails too once the call has failed, the read back of the
    // bytes in place among them, so a late error in place is set back and fails like the
    // write.
    const bool dann_lesen = w.kopien[k].stoerung.ends_with(" dann_lesen");
    const std::string art = w.kopien[k].stoerung.substr(
        0, w.kopien[k].stoerung.size() - (dann_lesen ? std::string(" dann_lesen").size() : 0));
    const bool neue_datei = art.ends_with(" neu");
    // Saves in place meet no fault of a new file; a copy of a file read with loss is one.
    if (neue_datei && w.zweiter_name && art != "oeffnen neu" && w.datei.verlustfrei)
        return als_ausgaenge(gelandet(w, k), Meldung::keine);
    // Faults in place stand for a folder that takes no new file, so no copy of a file read
    // with loss can be kept there either, and that file is never overwritten.
    const bool nicht_aufzubewahren = !w.datei.verlustfrei && art.ends_with(" an_ort");
    if (neue_datei || art == "write an_ort" || nicht_aufzubewahren || dann_lesen) {
        // The file was read under the lock: the copy counts on from what it read.
        Meldung m = Meldung::fehler;
        Welt fehl = gescheitert(w, k, m);
        // A copy refused in a folder that takes no new file meets no failing call. A rewrite
        // in place that cannot be read back keeps the lock.
        if (dann_lesen && !nicht_aufzubewahren) {
            fehl.kopien[k].lesefehler = Lesefehler::immer;
            if (art.ends_with(" an_ort"))
                fehl.ungewiss_bei = k;
        }
        std::vector<Ausgang> ausgaenge;
        for (const Zaehler& basis : grundlagen(w.datei, w.kopien[k])) {
            Welt gelesen = fehl;
            gelesen.kopien[k].gesehen = basis;
            ausgaenge.push_back({gelesen, {}, m});
            // Whether the kept copy of a file read with loss was made before the save failed
            // (a fault in place may fail the copy's write too). A copy made is told with
            // this game, whose save made it.
            if (!w.datei.verlustfrei && !nicht_aufzubewahren) {
                aufbewahren(gelesen, k, w.datei);
                ausgaenge.push_back({gelesen, {}, m});
            }
        }
        return ausgaenge;
    }
    std::vector<Ausgang> ausgaenge;
    for (Welt& n : gelandet(w, k)) {
        if (art == "ftruncate an_ort" && n.datei.bytes.size() < w.datei.bytes.size())
            n.datei.bytes.append(w.datei.bytes.size() - n.datei.bytes.size(), ' ');
        ausgaenge.push_back({n, {}, Meldung::keine});
    }
    return ausgaenge;
}

std::vector<Ausgang> landen(const Welt& w, int k) {
    const Kopie& c = w.kopien[k];
    if (c.lesefehler != Lesefehler::keiner)
        return lesen_gescheitert(w, k);
    if (!c.stoerung.empty())
        return gestoert_landen(w, k);
    return als_ausgaenge(gelandet(w, k), Meldung::keine);
}

bool hat_ausstehendes(const Kopie& c) {
    return c.ungespeichert != Zaehler{} || loeschen_vorgemerkt(c);
}

// A save of copy k met the busy lock and is tried again once it comes free, even where a
// „Löschen“ given up since left nothing to put in: such a try writes only a file that lost
// something on reading, or one whose total its window made the sum. A save that failed
// otherwise waits for the copy's next save. Tried in the background, a failure is told with
// the copy's next game, not now.
std::vector<Welt> wieder_versuchen(const Welt& w, int k) {
    const Kopie& c = w.kopien[k];
    if (!c.nachspeichern)
        return {w};
    std::vector<Welt> welten;
    for (Ausgang& a : landen(w, k)) {
        a.welt.kopien[k].fehler_gemeldet = c.fehler_gemeldet;
        welten.push_back(a.welt);
    }
    if (!hat_ausstehendes(c) && w.datei.verlustfrei) {
        // The file stays as it is, and the copy now shows what it holds.
        Welt unveraendert = w;
        unveraendert.kopien[k].nachspeichern = false;
        if (c.lesefehler == Lesefehler::keiner)
            unveraendert.kopien[k].gesehen = w.datei.zaehler;
        welten.push_back(unveraendert);
    }
    return welten;
}

// Leaving the statistics window gives a waiting „Löschen“ up: its games count again.
void loeschen_verlassen(Kopie& c) {
    if (!c.loeschen_wartet)
        return;
    c.loeschen_wartet = false;
    c.ungespeichert = c.vor_dem_loeschen;
    c.vor_dem_loeschen = {};
}

std::vector<Ausgang> ohne_antwort(const std::vector<Welt>& welten) {
    return als_ausgaenge(welten, Meldung::beliebig);
}

// Every copy that runs and tries its save again does so, in every order the lock allows.
std::vector<Welt> alle_landen(const Welt& w) {
    if (w.belegt())
        return {w};
    std::vector<int> wartende;
    for (int k = 0; k < 3; ++k)
        if (w.kopien[k].laeuft && !w.kopien[k].angehalten && w.kopien[k].nachspeichern)
            wartende.push_back(k);
    std::vector<Welt> ergebnis;
    do {
        std::vector<Welt> stand{w};
        for (const int k : wartende) {
            std::vector<Welt> weiter;
            for (const Welt& s : stand) {
                if (s.belegt_fuer(k)) { // a copy before it keeps the lock: it waits on
                    weiter.push_back(s);
                    continue;
                }
                for (const Welt& n : wieder_versuchen(s, k))
                    weiter.push_back(n);
            }
            stand = weiter;
        }
        ergebnis.insert(ergebnis.end(), stand.begin(), stand.end());
    } while (std::next_permutation(wartende.begin(), wartende.end()));
    return ergebnis;
}

// The copy's window answers with what it shows after the transaction.
std::vector<Ausgang> beantwortet(std::vector<Ausgang> ausgaenge, int k) {
    for (Ausgang& a : ausgaenge)
        a.antwort = anzeige(fenster_sicht(a.welt.kopien[k]), wartet_sichtbar(a.welt.kopien[k]));
    return ausgaenge;
}

// Each file the copy kept aside is told once, with the game that follows.
std::vector<Ausgang> gemeldet(std::vector<Ausgang> ausgaenge, int k) {
    for (Ausgang& a : ausgaenge) {
        Kopie& c = a.welt.kopien[k];
        if (a.aufbewahrt_gemeldet == ungeprueft) {
            a.aufbewahrt_gemeldet = -1;
            continue;
        }
        a.aufbewahrt_gemeldet = std::exchange(c.zu_melden, 0);
    }
    return ausgaenge;
}

std::string zeilen(const std::string& eins, const std::string& zwei, const std::string& drei,
                   const std::string& vier, const std::string& ende) {
    return eins + ende + zwei + ende + drei + ende + vier + ende;
}

} // namespace

std::string stand(const Welt& w, int k) {
    const Kopie& c = w.kopien[k];
    if (!c.laeuft || !c.fenster)
        return "STAND -";
    return "STAND " + zahlen(fenster_sicht(c)) + (wartet_sichtbar(c) ? " wartet" : " fertig");
}

const char* name(Ergebnis e) {
    switch (e) {
    case Ergebnis::gewonnen:
        return "gewonnen";
    case Ergebnis::verloren:
        return "verloren";
    case Ergebnis::remis:
        return "remis";
    }
    return "?";
}

Dateibild spielform(const Zaehler& z) {
    return {zeilen(std::to_string(z.g), std::to_string(z.v), std::to_string(z.r),
                   std::to_string(z.s), "\r\n"),
            z,
            {},
            true};
}

const char* name(Bearbeitung b) {
    switch (b) {
    case Bearbeitung::zeilenende:
        return "zeilenende";
    case Bearbeitung::lf:
        return "lf";
    case Bearbeitung::nullen:
        return "nullen";
    case Bearbeitung::leerzeichen:
        return "leerzeichen";
    case Bearbeitung::neue_zahl:
        return "neue_zahl";
    case Bearbeitung::grosse_zahl:
        return "grosse_zahl";
    case Bearbeitung::wort:
        return "wort";
    case Bearbeitung::bruch:
        return "bruch";
    case Bearbeitung::nul:
        return "nul";
    }
    return "?";
}

Dateibild bearbeitet(const Zaehler& z, Bearbeitung b) {
    const std::string g = std::to_string(z.g);
    const std::string v = std::to_string(z.v);
    const std::string r = std::to_string(z.r);
    const std::string s = std::to_string(z.s);
    Dateibild d = spielform(z);
    switch (b) {
    case Bearbeitung::zeilenende: // an empty last line, as an editor may leave
        d.bytes += "\r\n";
        break;
    case Bearbeitung::lf:
        d.bytes = zeilen(g, v, r, s, "\n");
        break;
    case Bearbeitung::nullen:
        d.bytes = zeilen("00" + g, "0" + v, "000" + r, "0" + s, "\r\n");
        break;
    case Bearbeitung::leerzeichen:
        d.bytes = zeilen(" " + g + " ", "\t" + v, r + "  ", " " + s, "\r\n");
        break;
    case Bearbeitung::neue_zahl:
        d = spielform(mit_summe({plus(z.g, 10), z.v, z.r, 0}));
        break;
    case Bearbeitung::grosse_zahl: // one short of the limit: two more games reach it
        d = spielform(mit_summe({z.g, grenze - 1, z.r, 0}));
        break;
    case Bearbeitung::wort: // the lost games in words: read as 0
        d.bytes = zeilen(g, "eins", r, s, "\r\n");
        d.zaehler.v = 0;
        d.verlustig[1] = true;
        d.verlustfrei = false;
        break;
    case Bearbeitung::bruch: // the drawn games as a fraction that rounds to what they were
        d.bytes = zeilen(g, v, r + ".4", s, "\r\n");
        d.verlustig[2] = true;
        d.verlustfrei = false;
        break;
    case Bearbeitung::nul: // a NUL byte on a fifth line
        d.bytes += std::string("\0\r\n", 3);
        d.verlustfrei = false;
        break;
    }
    return d;
}

// Copy k's transaction read the file: what its unsure commit left is known, and the lock it
// kept comes free once the transaction is over; the saves that waited for it land.
std::vector<Ausgang> unsicheres_freigeben(const std::vector<Ausgang>& ausgaenge, int k) {
    std::vector<Ausgang> frei;
    for (const Ausgang& a : ausgaenge) {
        if (a.welt.ungewiss_bei != k || a.welt.kopien[k].lesefehler != Lesefehler::keiner) {
            frei.push_back(a);
            continue;
        }
        Welt offen = a.welt;
        offen.ungewiss_bei = -1;
        for (Welt& n : alle_landen(offen)) {
            Ausgang danach = a;
            danach.welt = std::move(n);
            frei.push_back(std::move(danach));
        }
    }
    return frei;
}

// What a copy may tell while its save waits for the lock: nothing new failed, but what an
// earlier transaction found behind a failure told already (a file it could not keep) may
// follow, until a save lands.
Meldung beim_warten(const Kopie& c) {
    return c.fehler_gemeldet ? Meldung::beliebig : Meldung::keine;
}

std::vector<Ausgang> spielen(const Welt& w, int k, Ergebnis e) {
    Welt neu = w;
    Kopie& c = neu.kopien[k];
    loeschen_verlassen(c);
    c.fenster = true;
    c.ungespeichert = mit_spielen(c.ungespeichert, ein_spiel(e));
    if (w.belegt_fuer(k)) {
        c.nachspeichern = true;
        return gemeldet(beantwortet({{neu, {}, beim_warten(c)}}, k), k);
    }
    return unsicheres_freigeben(gemeldet(beantwortet(landen(neu, k), k), k), k);
}

// The reset reads the file under the lock like a save, so a file read with loss is kept aside.
std::vector<Ausgang> im_fenster_loeschen(const Welt& w, int k) {
    Welt neu = w;
    Kopie& c = neu.kopien[k];
    c.fenster = true;
    c.vor_dem_loeschen = c.ungespeichert;
    c.ungespeichert = {};
    c.loeschen_wartet = true;
    if (w.belegt_fuer(k)) { // the window keeps showing the counters until the zeros are in the file
        c.nachspeichern = true;
        return beantwortet({{neu, {}, Meldung::keine}}, k);
    }
    std::vector<Ausgang> ausgaenge = landen(neu, k);
    for (Ausgang& a : ausgaenge)
        if (a.welt.kopien[k].loeschen_wartet) // only a wait shows the old counters
            a.welt.kopien[k].nachspeichern = false;
    return unsicheres_freigeben(beantwortet(ausgaenge, k), k);
}

std::vector<Ausgang> aufgeben(const Welt& w, int k) {
    Welt neu = w;
    loeschen_verlassen(neu.kopien[k]);
    return beantwortet({{neu, {}, Meldung::keine}}, k);
}

// Opened from the menu, the window shows the file's counters as they are now, but while the
// lock is held elsewhere this copy's own. It saves what a failed save left, and a file that
// loses something on reading may be left as it is or written anew as a save with no game would.
std::vector<Ausgang> ansehen(const Welt& w, int k) {
    Welt neu = w;
    Kopie& c = neu.kopien[k];
    loeschen_verlassen(c);
    c.fenster = true;
    // The menu tells what its refresh found as a game's window does: a failure, and a file
    // kept aside.
    if (w.belegt_fuer(k)) { // the refresh is tried again once the lock comes free
        c.nachspeichern = true;
        return gemeldet(beantwortet({{neu, {}, beim_warten(c)}}, k), k);
    }
    if (c.lesefehler != Lesefehler::keiner || hat_ausstehendes(c))
        return unsicheres_freigeben(gemeldet(beantwortet(landen(neu, k), k), k), k);
    const Meldung m = c.stoerung.empty() ? Meldung::keine : Meldung::beliebig;
    if (w.datei.verlustfrei) {
        c.gesehen = w.datei.zaehler;
        std::vector<Ausgang> ausgaenge{{neu, {}, m}};
        // The window makes the total the sum of the other three, and its refresh may save
        // that at once.
        if (mit_summe(w.datei.zaehler) != w.datei.zaehler) {
            Welt summiert = neu;
            summiert.datei = spielform(mit_summe(w.datei.zaehler));
            summiert.kopien[k].gesehen = summiert.datei.zaehler;
            ausgaenge.push_back({summiert, {}, m});
        }
        return unsicheres_freigeben(gemeldet(beantwortet(ausgaenge, k), k), k);
    }
    std::vector<Ausgang> ausgaenge{{neu, {}, m}};
    for (Ausgang& a : landen(neu, k))
        ausgaenge.push_back(a);
    return unsicheres_freigeben(gemeldet(beantwortet(ausgaenge, k), k), k);
}

// „Löschen“ where the copy's statistics window is not open opens it from the menu first,
// whose refresh tells what it found; the window's „Löschen“ tells nothing itself.
std::vector<Ausgang> loeschen(const Welt& w, int k) {
    if (w.kopien[k].fenster)
        return im_fenster_loeschen(w, k);
    std::vector<Ausgang> ausgaenge;
    for (const Ausgang& geoeffnet : ansehen(w, k))
        for (Ausgang a : im_fenster_loeschen(geoeffnet.welt, k)) {
            if (geoeffnet.meldung == Meldung::fehler || a.meldung == Meldung::keine)
                a.meldung = geoeffnet.meldung;
            a.aufbewahrt_gemeldet = geoeffnet.aufbewahrt_gemeldet;
            ausgaenge.push_back(a);
        }
    return ausgaenge;
}

std::vector<Ausgang> sperren(const Welt& w) {
    Welt neu = w;
    neu.gesperrt = true;
    return {{neu, {}, Meldung::beliebig}};
}

std::vector<Ausgang> freigeben(const Welt& w) {
    Welt neu = w;
    neu.gesperrt = false;
    return ohne_antwort(alle_landen(neu));
}

std::vector<Ausgang> anhalten(const Welt& w, int k) {
    Welt neu = w;
    neu.kopien[k].angehalten = true;
    return {{neu, {}, Meldung::beliebig}};
}

std::vector<Ausgang> fortsetzen(const Welt& w, int k) {
    Welt neu = w;
    neu.kopien[k].angehalten = false;
    if (neu.belegt_fuer(k))
        return {{neu, {}, Meldung::beliebig}};
    return ohne_antwort(wieder_versuchen(neu, k));
}

// What a kill costs: the games and the „Löschen“ not yet in the file. A lock the copy held
// comes free, and the saves that waited for it land.
std::vector<Ausgang> toeten(const Welt& w, int k) {
    Welt neu = w;
    neu.kopien[k] = Kopie{};
    if (w.sperre_bei != k && w.ungewiss_bei != k)
        return {{neu, {}, Meldung::beliebig}};
    neu.sperre_bei = -1;
    neu.ungewiss_bei = -1;
    return ohne_antwort(alle_landen(neu));
}

// Killed right after a write of copy k brought `w` to `geschrieben`: in the file, or, in
// place, in it but not yet cut to length: shorter counters are padded with blanks to the old
// length, a blank last line that loses nothing.
void nach_dem_schreiben_toeten(const Welt& w, const Welt& geschrieben, int k, bool an_ort,
                               std::vector<Ausgang>& ausgaenge) {
    for (Ausgang& a : toeten(geschrieben, k)) {
        ausgaenge.push_back({a.welt, {}, Meldung::beliebig});
        const std::string& alt = w.datei.bytes;
        if (!an_ort || alt.size() <= a.welt.datei.bytes.size())
            continue;
        Welt halb = a.welt;
        halb.datei.bytes.append(alt.size() - a.welt.datei.bytes.size(), ' ');
        ausgaenge.push_back({halb, {}, Meldung::beliebig});
    }
}

// Killed while it plays a game (or, `mit_loeschen`, lands a „Löschen“): before it counted,
// or after, with the save not yet in the file (a file read with loss kept aside or not yet)
// or in it. „Löschen“ opens the statistics window first where it is not open, and its refresh
// may land a file read with loss before the reset does.
std::vector<Ausgang> im_spiel_toeten(const Welt& w, int k, bool mit_loeschen, bool an_ort) {
    std::vector<Ausgang> ausgaenge = toeten(w, k);
    if (w.belegt_fuer(k))
        return ausgaenge;
    if (!w.datei.verlustfrei) {
        Welt aufbewahrt = w;
        aufbewahren(aufbewahrt, k, w.datei);
        for (Ausgang& a : toeten(aufbewahrt, k))
            ausgaenge.push_back(a);
    }
    for (Ausgang& gespielt : mit_loeschen ? loeschen(w, k) : spielen(w, k))
        nach_dem_schreiben_toeten(w, gespielt.welt, k, an_ort, ausgaenge);
    if (mit_loeschen)
        for (Ausgang& gesehen : ansehen(w, k))
            if (gesehen.welt.datei.bytes != w.datei.bytes)
                nach_dem_schreiben_toeten(w, gesehen.welt, k, an_ort, ausgaenge);
    return ausgaenge;
}

// A new copy reads the file; one that loses something on reading is kept aside and written
// anew with what could be read. A read that fails counts from 0 and writes nothing. While the
// lock is held elsewhere, a file read whole without it is counted on from.
std::vector<Ausgang> starten(const Welt& w, int k, Lesefehler lesefehler) {
    Welt neu = w;
    Kopie& c = neu.kopien[k];
    c = Kopie{};
    c.laeuft = true;
    if (lesefehler != Lesefehler::keiner) {
        c.lesefehler = lesefehler == Lesefehler::immer ? Lesefehler::immer : Lesefehler::keiner;
        c.fehler_gemeldet = true;
        return {{neu, {}, Meldung::fehler}};
    }
    if (w.gesperrt) {
        if (w.datei.verlustfrei)
            c.gesehen = w.datei.zaehler;
        return {{neu, {}, Meldung::keine}};
    }
    c.gesehen = w.datei.zaehler;
    aufbewahren(neu, k, w.datei);
    c.aufbewahrt.clear();
    if (!w.datei.verlustfrei)
        neu.datei = spielform(w.datei.zaehler);
    return gemeldet({{neu, {}, Meldung::keine}}, k);
}

std::vector<Ausgang> mit_sperre_anhalten(const Welt& w, int k, Ergebnis e) {
    Welt neu = w;
    Kopie& c = neu.kopien[k];
    loeschen_verlassen(c);
    c.ungespeichert = mit_spielen(c.ungespeichert, ein_spiel(e));
    c.angehalten = true;
    c.fenster = false; // the game's window follows its save
    neu.sperre_bei = k;
    return {{neu, {}, Meldung::beliebig}};
}

std::vector<Ausgang> mit_sperre_fortsetzen(const Welt& w, int k) {
    Welt neu = w;
    neu.kopien[k].angehalten = false;
    neu.kopien[k].fenster = true;
    neu.sperre_bei = -1;
    std::vector<Ausgang> ausgaenge;
    for (Ausgang& a : gemeldet(beantwortet(landen(neu, k), k), k))
        for (const Welt& n : alle_landen(a.welt))
            ausgaenge.push_back({n, a.antwort, a.meldung});
    return ausgaenge;
}

std::vector<Ausgang> lesen_stoeren(const Welt& w, int k, Lesefehler lesefehler) {
    Welt neu = w;
    neu.kopien[k].lesefehler = lesefehler;
    return {{neu, {}, Meldung::beliebig}};
}

std::vector<Ausgang> bearbeiten(const Welt& w, Bearbeitung b) {
    Welt neu = w;
    neu.datei = bearbeitet(w.datei.zaehler, b);
    return {{neu, {}, Meldung::beliebig}};
}

namespace {

Dateibild fifo_bild() {
    Dateibild d;
    d.bytes = "(FIFO)";
    d.verlustig = {true, true, true, true};
    d.verlustfrei = false;
    return d;
}

} // namespace

std::vector<Ausgang> fifo(const Welt& w) {
    Welt neu = w;
    neu.datei = fifo_bild();
    neu.zweiter_name = false;
    return {{neu, {}, Meldung::beliebig}};
}

std::vector<Ausgang> stoeren(const Welt& w, int k, const std::string& art) {
    Welt neu = w;
    neu.kopien[k].stoerung = art;
    return {{neu, {}, Meldung::beliebig}};
}

std::vector<Ausgang> heil(const Welt& w, int k) {
    Welt neu = w;
    neu.kopien[k].stoerung.clear();
    neu.kopien[k].lesefehler = Lesefehler::keiner;
    return {{neu, {}, Meldung::beliebig}};
}

// The end writes the counters in the game's own form; its status is 1 exactly when the file
// then lacks this copy's games or „Löschen“. A read that fails leaves the file untouched and
// ends with 1, saying this run's games are not in it.
std::vector<Ausgang> beenden(const Welt& w, int k) {
    std::vector<Ausgang> ausgaenge;
    // A read that still fails leaves the file untouched, but for a „Löschen“ that lands
    // without the old bytes.
    if (w.kopien[k].lesefehler != Lesefehler::keiner && !loeschen_ohne_alte_bytes(w, k)) {
        for (Ausgang& a : toeten(w, k))
            ausgaenge.push_back({a.welt, {}, Meldung::fehler, 1});
        return ausgaenge;
    }
    // A save that found nothing new and could not rewrite the file loses nothing: not told,
    // unless it rewrote the file in place and could not read it back.
    for (const Ausgang& n : landen(w, k)) {
        const bool unsicher = n.welt.kopien[k].lesefehler != Lesefehler::keiner &&
                              w.kopien[k].stoerung.ends_with(" an_ort dann_lesen");
        const bool fehlt = hat_ausstehendes(n.welt.kopien[k]) || unsicher;
        // A file kept aside, at the end or before, is told before the program ends.
        const int aufbewahrt = n.welt.kopien[k].zu_melden;
        for (Ausgang& a : toeten(n.welt, k))
            ausgaenge.push_back(
                {a.welt, {}, fehlt ? Meldung::fehler : Meldung::keine, fehlt, aufbewahrt});
    }
    return ausgaenge;
}

namespace {

const char* name(Meldung m) {
    return m == Meldung::keine    ? "keine Fehlermeldung"
           : m == Meldung::fehler ? "Fehlermeldung"
                                  : "";
}

bool passt(const Ausgang& a, const Beobachtung& b) {
    if (a.antwort != b.antwort || a.welt.datei.bytes != b.datei)
        return false;
    for (int k = 0; k < 3; ++k)
        if (!b.staende[k].empty() && stand(a.welt, k) != b.staende[k])
            return false;
    std::vector<std::string> beiseite = a.welt.beiseite;
    std::sort(beiseite.begin(), beiseite.end());
    if (beiseite != b.beiseite)
        return false;
    if ((a.meldung == Meldung::keine && b.fehler_gemeldet) ||
        (a.meldung == Meldung::fehler && !b.fehler_gemeldet))
        return false;
    if (a.aufbewahrt_gemeldet >= 0 && a.aufbewahrt_gemeldet != b.aufbewahrt_gemeldet)
        return false;
    return a.status < 0 || a.status == b.status;
}

std::string beschreiben(const Ausgang& a, const Beobachtung& b) {
    std::string text = a.antwort.empty() ? std::string() : a.antwort + ", ";
    text += "Datei " + lesbar(a.welt.datei.bytes);
    for (int k = 0; k < 3; ++k)
        if (!b.staende[k].empty())
            text += std::string(", ") + char('A' + k) + ": " + stand(a.welt, k);
    for (const std::string& alt : a.welt.beiseite)
        text += ", beiseite " + lesbar(alt);
    if (a.meldung != Meldung::beliebig)
        text += std::string(", ") + name(a.meldung);
    if (a.status >= 0)
        text += ", Status " + std::to_string(a.status);
    if (a.aufbewahrt_gemeldet >= 0)
        text += ", " + std::to_string(a.aufbewahrt_gemeldet) + " Meldung(en) vom Aufbewahren";
    return text;
}

} // namespace

std::string beschreibung(const Beobachtung& b) {
    Ausgang gesehen;
    gesehen.antwort = b.antwort;
    gesehen.welt.datei.bytes = b.datei;
    gesehen.welt.beiseite = b.beiseite;
    gesehen.meldung = b.fehler_gemeldet ? Meldung::fehler : Meldung::keine;
    gesehen.status = b.status;
    gesehen.aufbewahrt_gemeldet = b.aufbewahrt_gemeldet;
    std::string text = beschreiben(gesehen, Beobachtung{});
    for (int k = 0; k < 3; ++k)
        if (!b.staende[k].empty())
            text += std::string(", ") + char('A' + k) + ": " + b.staende[k];
    return text;
}

bool Modell::beobachten(const Schritt& schritt, const Beobachtung& b, std::string& erlaubt) {
    std::vector<Welt> bleiben;
    std::vector<std::string> moeglich;
    for (const Welt& w : welten_) {
        for (Ausgang& a : schritt(w)) {
            const std::string text = beschreiben(a, b);
            if (std::find(moeglich.begin(), moeglich.end(), text) == moeglich.end())
                moeglich.push_back(text);
            if (passt(a, b) && std::find(bleiben.begin(), bleiben.end(), a.welt) == bleiben.end())
                bleiben.push_back(a.welt);
        }
    }
    erlaubt.clear();
    for (const std::string& m : moeglich)
        erlaubt += (erlaubt.empty() ? "" : " | ") + m;
    if (bleiben.empty())
        return false;
    welten_ = std::move(bleiben);
    return true;
}

std::string lesbar(const std::string& bytes) {
    std::string text;
    for (const char zeichen : bytes) {
        const auto b = static_cast<unsigned char>(zeichen);
        if (zeichen == '\r')
            text += "\\r";
        else if (zeichen == '\n')
            text += "\\n";
        else if (b < 0x20 || b >= 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", b);
            text += hex;
        } else
            text += zeichen;
    }
    return text;
}
