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

void Nachspeicherung::anstossen() {
    if (statistik_.wartet() && !zeitgeber_.isActive())
        zeitgeber_.start();
}

void Nachspeicherung::auffrischen() {
    statistik_.auffrischen();
    anstossen();
}

void Nachspeicherung::anhalten() {
    zeitgeber_.stop();
}

void Nachspeicherung::nach_jedem_versuch(const QObject* kontext, std::function<void()> danach) {
    QObject::connect(&zeitgeber_, &QTimer::timeout, kontext, std::move(danach));
}
