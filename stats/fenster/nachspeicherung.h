// The one retry of the statistics file's save while another program holds its lock: the main
// window's saves and the statistics window's waiting "Löschen" both go through it, so one
// timer tries again and the windows only react to what a try brought.
#pragma once

#include <QTimer>

#include <functional>

class QObject;
class Statistikdatei;

class Nachspeicherung {
  public:
    // `statistik` must outlive this object.
    explicit Nachspeicherung(Statistikdatei& statistik);
    Nachspeicherung(const Nachspeicherung&) = delete;
    Nachspeicherung& operator=(const Nachspeicherung&) = delete;

    Statistikdatei& statistik() const { return statistik_; }

    // While the last save waits for the lock, tries again every quarter second until one
    // no longer waits; otherwise does nothing.
    void anstossen();
    // The counters anew from the file, as the menu's „Statistik“ shows them; a save that
    // meets the busy lock is tried again like any other.
    void auffrischen();
    // No more tries (the end saves by itself, waiting for the lock).
    void anhalten();
    bool laeuft() const { return zeitgeber_.isActive(); }

    // `danach` runs after every try, while `kontext` lives.
    void nach_jedem_versuch(const QObject* kontext, std::function<void()> danach);

  private:
    Statistikdatei& statistik_;
    QTimer zeitgeber_;
};
