// The main window as the window tests, the soak and the benchmarks open it: on a statistics
// file of its own in a temporary folder, with scripted dice and a clock that ends every
// flash at its first look, or with the dice and the clock the caller brings.
#pragma once

#include "tests/stuetze/skript_zufallsquelle.h"
#include "tests/stuetze/uhren.h"

#include "main_window/frm_dorvak.h"
#include "main_window/zahlenfeld.h"
#include "stats/datei/statistikdatei.h"
#include "stats/fenster/nachspeicherung.h"

#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>
#include <utility>

// The child of `eltern` named `name`; ends the program when there is none.
template <typename T> T& kind(QObject& eltern, const QString& name) {
    T* gefunden = eltern.findChild<T*>(name);
    if (!gefunden)
        qFatal("%s fehlt", qPrintable(name));
    return *gefunden;
}

struct Spieltisch {
    Spieltisch();
    Spieltisch(const Spieltisch&) = delete;
    Spieltisch& operator=(const Spieltisch&) = delete;

    // Opens the main window as a start of the program does: the window and the file's owner
    // of an earlier session go first, then a new owner reads the file and the window shows.
    // Returns once the window is exposed. The dice source and the clock must outlive the
    // window; by default they are the table's own.
    frm_Dorvak& oeffnen() { return oeffnen(quelle, uhr); }
    frm_Dorvak& oeffnen(Uhr& mit_uhr) { return oeffnen(quelle, mit_uhr); }
    frm_Dorvak& oeffnen(Zufallsquelle& mit_quelle, Uhr& mit_uhr) {
        return oeffnen_als<frm_Dorvak>(mit_quelle, mit_uhr);
    }
    // The same with a window of a class derived from frm_Dorvak, built from the dice source,
    // the clock, the file's owner and `weitere`.
    template <typename Fenster, typename... Weitere>
    Fenster& oeffnen_als(Zufallsquelle& mit_quelle, Uhr& mit_uhr, Weitere&&... weitere) {
        sitzung_beenden();
        statistik = std::make_unique<Statistikdatei>(pfad());
        auto neu = std::make_unique<Fenster>(mit_quelle, mit_uhr, *statistik,
                                             std::forward<Weitere>(weitere)...);
        Fenster& gezeigt = *neu;
        fenster = std::move(neu);
        zeigen();
        return gezeigt;
    }

    // Deletes the window, then the file's owner, as the end of main() does; the folder and
    // the file stay for the next session.
    void sitzung_beenden();

    // The statistics file in the table's folder.
    std::filesystem::path pfad() const;
    // Field i (0..80) of the open window.
    Zahlenfeld& feld(int i) const;
    // The retry for a statistics window a test makes itself on the current owner, beside the
    // main window's own; it goes with the session.
    Nachspeicherung& nachspeicherung();

    QTemporaryDir ordner;
    SkriptZufallsquelle quelle;
    UeberspringendeUhr uhr;
    // The file's owner of the current session; oeffnen() makes a new one, so a reference to
    // the last one does not outlive it.
    std::unique_ptr<Statistikdatei> statistik;
    std::unique_ptr<frm_Dorvak> fenster; // declared after the owner, so it goes first

  private:
    void zeigen();

    std::unique_ptr<Nachspeicherung> nachspeicherung_; // on `statistik`, so it goes first
};
