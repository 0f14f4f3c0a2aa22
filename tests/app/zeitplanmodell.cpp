// The rules behind zeitplanmodell.h.
#include "zeitplanmodell.h"

#include <algorithm>
#include <cstdio>

namespace {

// The total as a statistics window shows it, and as the next save writes it once one painted.
// Every copy's window paints after each game, so every total written is this sum.
Zaehler mit_summe(Zaehler z) {
    z.s = z.g + z.v + z.r;
    return z;
}

Zaehler mit_spielen(Zaehler z, Zahl gewonnen) {
    z.g += gewonnen;
    return mit_summe(z);
}

std::string anzeige(const Zaehler& z, bool wartet) {
    return "ANZEIGE " + std::to_string(z.g) + ' ' + std::to_string(z.v) + ' ' +
           std::to_string(z.r) + ' ' + std::to_string(z.s) + (wartet ? " wartet" : " fertig");
}

// What this copy shows: its last look at the file and the games it has not saved.
Zaehler eigene_sicht(const Kopie& c) {
    return mit_spielen(c.gesehen, c.ungespeichert);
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

// Copy k's journal lands in the file under the lock: after a „Löschen“ only the games since,
// else the file's counters now plus its unsaved games. The file is then in the game's own form.
std::vector<Welt> landen(const Welt& w, int k) {
    std::vector<Welt> welten;
    const Kopie& c = w.kopien[k];
    if (c.gestoert) {
        // It read the file under the lock and its save failed: the file stays, the games wait,
        // and what it saw may be what it read or what it saw before. Or the error came late,
        // and the save landed, cut to its length or not.
        Welt gescheitert = w;
        gescheitert.kopien[k].nachspeichern = false;
        welten.push_back(gescheitert);
        for (const Zaehler& basis : grundlagen(w.datei, c)) {
            Welt neu = gescheitert;
            neu.kopien[k].gesehen = basis;
            welten.push_back(neu);
        }
        Welt heil = w;
        heil.kopien[k].gestoert = false;
        for (Welt& gelandet : landen(heil, k)) {
            gelandet.kopien[k].gestoert = true;
            welten.push_back(gelandet);
            if (gelandet.datei.bytes.size() < w.datei.bytes.size()) {
                gelandet.datei.bytes.append(w.datei.bytes.size() - gelandet.datei.bytes.size(),
                                            ' ');
                welten.push_back(gelandet);
            }
        }
        return welten;
    }
    const bool ohne_eigenes = c.ungespeichert == 0 && !c.loeschen_wartet;
    for (const Zaehler& basis : grundlagen(w.datei, c)) {
        const Zaehler z = c.loeschen_wartet ? Zaehler{} : mit_spielen(basis, c.ungespeichert);
        // With nothing of its own, the copy writes the file's counters with the total as it
        // stands, unless its window made it the sum before.
        std::vector<Zaehler> geschrieben{z};
        if (ohne_eigenes && basis != z)
            geschrieben.push_back(basis);
        for (const Zaehler& g : geschrieben) {
            Welt neu = w;
            Kopie& n = neu.kopien[k];
            neu.datei = spielform(g);
            n.gesehen = g;
            n.ungespeichert = 0;
            n.vor_dem_loeschen = 0;
            n.loeschen_wartet = false;
            n.nachspeichern = false;
            welten.push_back(neu);
        }
    }
    return welten;
}

bool hat_ausstehendes(const Kopie& c) {
    return c.ungespeichert > 0 || c.loeschen_wartet;
}

// A save of copy k met the busy lock and is tried again once it comes free, even where a
// „Löschen“ given up since left nothing to put in: such a try writes only a file that lost
// something on reading, or one whose total its window made the sum. A save that failed
// otherwise waits for the copy's next save.
std::vector<Welt> wieder_versuchen(const Welt& w, int k) {
    const Kopie& c = w.kopien[k];
    if (!c.nachspeichern)
        return {w};
    std::vector<Welt> welten = landen(w, k);
    if (!hat_ausstehendes(c) && w.datei.verlustfrei) {
        Welt unveraendert = w;
        unveraendert.kopien[k].nachspeichern = false;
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
    c.vor_dem_loeschen = 0;
}

std::vector<Ausgang> ohne_antwort(const std::vector<Welt>& welten) {
    std::vector<Ausgang> ausgaenge;
    for (const Welt& w : welten)
        ausgaenge.push_back({w, {}});
    return ausgaenge;
}

// Every copy that runs and tries its save again does so, in every order the lock allows.
std::vector<Welt> alle_landen(const Welt& w) {
    std::vector<int> wartende;
    for (int k = 0; k < 3; ++k)
        if (w.kopien[k].laeuft && !w.kopien[k].angehalten && w.kopien[k].nachspeichern)
            wartende.push_back(k);
    std::vector<Welt> ergebnis;
    do {
        std::vector<Welt> stand{w};
        for (const int k : wartende) {
            std::vector<Welt> weiter;
            for (const Welt& s : stand)
                for (const Welt& n : wieder_versuchen(s, k))
                    weiter.push_back(n);
            stand = weiter;
        }
        ergebnis.insert(ergebnis.end(), stand.begin(), stand.end());
    } while (std::next_permutation(wartende.begin(), wartende.end()));
    return ergebnis;
}

std::string zeilen(const std::string& eins, const std::string& zwei, const std::string& drei,
                   const std::string& vier, const std::string& ende) {
    return eins + ende + zwei + ende + drei + ende + vier + ende;
}

} // namespace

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
        d = spielform(mit_summe({z.g + 10, z.v, z.r, 0}));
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

std::vector<Ausgang> spielen(const Welt& w, int k) {
    Welt neu = w;
    Kopie& c = neu.kopien[k];
    loeschen_verlassen(c);
    ++c.ungespeichert;
    if (w.gesperrt) {
        c.nachspeichern = true;
        return {{neu, anzeige(eigene_sicht(c), false)}};
    }
    std::vector<Ausgang> ausgaenge;
    for (const Welt& n : landen(neu, k))
        ausgaenge.push_back({n, anzeige(eigene_sicht(n.kopien[k]), false)});
    return ausgaenge;
}

std::vector<Ausgang> loeschen(const Welt& w, int k) {
    Welt neu = w;
    Kopie& c = neu.kopien[k];
    c.vor_dem_loeschen = c.ungespeichert;
    c.ungespeichert = 0;
    c.loeschen_wartet = true;
    if (w.gesperrt) { // the window keeps showing the counters until the zeros are in the file
        c.nachspeichern = true;
        return {{neu, anzeige(eigene_sicht(w.kopien[k]), true)}};
    }
    std::vector<Ausgang> ausgaenge;
    for (const Welt& n : landen(neu, k))
        ausgaenge.push_back({n, anzeige({}, false)});
    return ausgaenge;
}

std::vector<Ausgang> aufgeben(const Welt& w, int k) {
    Welt neu = w;
    loeschen_verlassen(neu.kopien[k]);
    return {{neu, anzeige(eigene_sicht(neu.kopien[k]), false)}};
}

// Opened from the menu, the window shows the file's counters as they are now, but while the
// lock is held elsewhere this copy's own. It saves what a failed save left, and a file that
// loses something on reading may be left as it is or written anew as a save with no game would.
std::vector<Ausgang> ansehen(const Welt& w, int k) {
    Welt neu = w;
    Kopie& c = neu.kopien[k];
    loeschen_verlassen(c);
    if (w.gesperrt)
        return {{neu, anzeige(eigene_sicht(c), false)}};
    if (hat_ausstehendes(c)) {
        std::vector<Ausgang> ausgaenge;
        for (const Welt& n : landen(neu, k))
            ausgaenge.push_back({n, anzeige(eigene_sicht(n.kopien[k]), false)});
        return ausgaenge;
    }
    if (w.datei.verlustfrei) {
        c.gesehen = w.datei.zaehler;
        std::vector<Ausgang> ausgaenge{{neu, anzeige(eigene_sicht(c), false)}};
        // The window makes the total the sum of the other three, and its refresh may save
        // that at once.
        if (mit_summe(w.datei.zaehler) != w.datei.zaehler) {
            Welt summiert = neu;
            summiert.datei = spielform(mit_summe(w.datei.zaehler));
            summiert.kopien[k].gesehen = summiert.datei.zaehler;
            ausgaenge.push_back({summiert, anzeige(eigene_sicht(summiert.kopien[k]), false)});
        }
        return ausgaenge;
    }
    std::vector<Ausgang> ausgaenge{{neu, anzeige(eigene_sicht(c), false)}};
    for (const Welt& n : landen(neu, k))
        ausgaenge.push_back({n, anzeige(eigene_sicht(n.kopien[k]), false)});
    return ausgaenge;
}

std::vector<Ausgang> sperren(const Welt& w) {
    Welt neu = w;
    neu.gesperrt = true;
    return {{neu, {}}};
}

std::vector<Ausgang> freigeben(const Welt& w) {
    Welt neu = w;
    neu.gesperrt = false;
    return ohne_antwort(alle_landen(neu));
}

std::vector<Ausgang> anhalten(const Welt& w, int k) {
    Welt neu = w;
    neu.kopien[k].angehalten = true;
    return {{neu, {}}};
}

std::vector<Ausgang> fortsetzen(const Welt& w, int k) {
    Welt neu = w;
    neu.kopien[k].angehalten = false;
    if (neu.gesperrt)
        return {{neu, {}}};
    return ohne_antwort(wieder_versuchen(neu, k));
}

// What a kill costs: the games and the „Löschen“ not yet in the file.
std::vector<Ausgang> toeten(const Welt& w, int k) {
    Welt neu = w;
    neu.kopien[k] = Kopie{};
    return {{neu, {}}};
}

// Killed right after a write of copy k brought `w` to `geschrieben`: in the file, or, in
// place, in it but not yet cut to length: shorter counters are padded with blanks to the old
// length, a blank last line that loses nothing.
void nach_dem_schreiben_toeten(const Welt& w, const Welt& geschrieben, int k, bool an_ort,
                               std::vector<Ausgang>& ausgaenge) {
    for (Ausgang& a : toeten(geschrieben, k)) {
        ausgaenge.push_back({a.welt, {}});
        const std::string& alt = w.datei.bytes;
        if (!an_ort || alt.size() <= a.welt.datei.bytes.size())
            continue;
        Welt halb = a.welt;
        halb.datei.bytes.append(alt.size() - a.welt.datei.bytes.size(), ' ');
        ausgaenge.push_back({halb, {}});
    }
}

// Killed while it plays a game (or, `mit_loeschen`, lands a „Löschen“): before it counted,
// or after, with the save not yet in the file or in it. „Löschen“ opens the statistics
// window first where it is not open, and its refresh may land a file read with loss before
// the reset does.
std::vector<Ausgang> im_spiel_toeten(const Welt& w, int k, bool mit_loeschen, bool an_ort) {
    std::vector<Ausgang> ausgaenge = toeten(w, k);
    if (w.gesperrt)
        return ausgaenge;
    for (Ausgang& gespielt : mit_loeschen ? loeschen(w, k) : spielen(w, k))
        nach_dem_schreiben_toeten(w, gespielt.welt, k, an_ort, ausgaenge);
    if (mit_loeschen)
        for (Ausgang& gesehen : ansehen(w, k))
            if (gesehen.welt.datei.bytes != w.datei.bytes)
                nach_dem_schreiben_toeten(w, gesehen.welt, k, an_ort, ausgaenge);
    return ausgaenge;
}

// A new copy reads the file; one that loses something on reading is kept aside and written
// anew with what could be read.
std::vector<Ausgang> starten(const Welt& w, int k) {
    Welt neu = w;
    Kopie& c = neu.kopien[k];
    c = Kopie{};
    c.laeuft = true;
    c.gesehen = w.datei.zaehler;
    if (!w.datei.verlustfrei)
        neu.datei = spielform(w.datei.zaehler);
    return {{neu, {}}};
}

std::vector<Ausgang> bearbeiten(const Welt& w, Bearbeitung b) {
    Welt neu = w;
    neu.datei = bearbeitet(w.datei.zaehler, b);
    return {{neu, {}}};
}

std::vector<Ausgang> stoeren(const Welt& w, int k) {
    Welt neu = w;
    neu.kopien[k].gestoert = true;
    return {{neu, {}}};
}

std::vector<Ausgang> heil(const Welt& w, int k) {
    Welt neu = w;
    neu.kopien[k].gestoert = false;
    return {{neu, {}}};
}

// An end with nothing waiting: the file stays, or is written anew in the game's own form.
std::vector<Ausgang> beenden(const Welt& w, int k) {
    std::vector<Ausgang> ausgaenge = toeten(w, k);
    for (const Welt& n : landen(w, k))
        for (Ausgang& a : toeten(n, k))
            ausgaenge.push_back({a.welt, {}});
    return ausgaenge;
}

bool Modell::beobachten(const Schritt& schritt, const std::string& antwort,
                        const std::string& datei, std::string& erlaubt) {
    std::vector<Welt> bleiben;
    std::vector<std::string> moeglich;
    for (const Welt& w : welten_) {
        for (Ausgang& a : schritt(w)) {
            const std::string beschreibung =
                (a.antwort.empty() ? std::string() : a.antwort + ", ") + "Datei " +
                lesbar(a.welt.datei.bytes);
            if (std::find(moeglich.begin(), moeglich.end(), beschreibung) == moeglich.end())
                moeglich.push_back(beschreibung);
            if (a.antwort == antwort && a.welt.datei.bytes == datei &&
                std::find(bleiben.begin(), bleiben.end(), a.welt) == bleiben.end())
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
