// The one Qt front to the statistics file: what may meet a busy lock goes through it, it
// alone tries again while another program holds the lock, and it says what the windows show.
// The windows only react to what a try brought.
#pragma once

#include "core/spielstatistik.h"

#include <QTimer>

#include <chrono>
#include <functional>
#include <system_error>

class QObject;
class Statistikdatei;

class Nachspeicherung {
  public:
    // `statistik` must outlive this object.
    explicit Nachspeicherung(Statistikdatei& statistik);
    Nachspeicherung(const Nachspeicherung&) = delete;
    Nachspeicherung& operator=(const Nachspeicherung&) = delete;

    // For what the file's reports, errors and path say.
    const Statistikdatei& statistik() const { return statistik_; }

    // The counters as the windows show them: a "Löschen" that waits for the lock shows only
    // once it is in the file; one that failed for another reason shows at once.
    Spielstatistik anzeige() const;
    // gesamte_partien becomes the sum of the other three, as the statistics window shows it.
    void gesamt_angleichen();

    // While the last save waits for the lock, tries again every quarter second until one
    // no longer waits; otherwise does nothing.
    void anstossen();
    // The counters anew from the file, as the menu's „Statistik“ shows them.
    void auffrischen();
    // "Löschen", tried again while the lock is busy; and giving such a one up.
    std::error_code loeschen();
    void loeschen_aufgeben();
    // No more tries (the end saves by itself, waiting for the lock).
    void anhalten();
    bool laeuft() const { return zeitgeber_.isActive(); }
    // The end's save, waiting up to `frist` for the lock; no more tries after it.
    bool beenden(std::chrono::milliseconds frist);

    // `danach` runs after every try, while `kontext` lives.
    void nach_jedem_versuch(const QObject* kontext, std::function<void()> danach);

  private:
    Statistikdatei& statistik_;
    QTimer zeitgeber_;
};
