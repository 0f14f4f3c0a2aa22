/*
 * Retries saves to a Statistikdatei on a 250 ms QTimer while the file reports that it waits, and
 * stops once a try no longer waits. loeschen and auffrischen call the file first and then start
 * the timer through anstossen, and nach_jedem_versuch lets a window react after each try.
 */
#include "nachspeicherung.h"

#include "stats/datei/statistikdatei.h"

Nachspeicherung::Nachspeicherung(Statistikdatei& statistik) : statistik_(statistik) {
    zeitgeber_.setInterval(250);
    // Connected first, so that it runs before what the windows connect.
    QObject::connect(&zeitgeber_, &QTimer::timeout, [this] {
        statistik_.speichern();
        if (!statistik_.wartet())
            zeitgeber_.stop();
    });
}

Spielstatistik Nachspeicherung::anzeige() const {
    // Zeroed counts stay hidden only while a "Löschen" still waits for the lock and has not
    // failed; otherwise the file's counters show.
    const bool verborgen =
        statistik_.loeschen_wartet() && statistik_.wartet() && !statistik_.loeschen_gescheitert();
    return verborgen ? statistik_.ohne_loeschen() : statistik_.zaehler();
}

void Nachspeicherung::gesamt_angleichen() {
    statistik_.gesamt_angleichen();
}

void Nachspeicherung::anstossen() {
    // Checking isActive keeps a running timer from being restarted, which would push its next try
    // back by a full interval.
    if (statistik_.wartet() && !zeitgeber_.isActive())
        zeitgeber_.start();
}

void Nachspeicherung::auffrischen() {
    statistik_.auffrischen();
    anstossen();
}

std::error_code Nachspeicherung::loeschen() {
    const std::error_code fehler = statistik_.loeschen();
    anstossen();
    return fehler;
}

void Nachspeicherung::loeschen_aufgeben() {
    statistik_.loeschen_aufgeben();
}

void Nachspeicherung::anhalten() {
    zeitgeber_.stop();
}

bool Nachspeicherung::beenden(std::chrono::milliseconds frist) {
    anhalten();
    return statistik_.beenden(frist);
}

void Nachspeicherung::nach_jedem_versuch(const QObject* kontext, std::function<void()> danach) {
    QObject::connect(&zeitgeber_, &QTimer::timeout, kontext, std::move(danach));
}
