// What the window tests share: the main window on a statistics file of its own, with
// scripted dice and a clock that ends every flash at its first look.
#pragma once

#include "tests/stuetze/aufzeichnende_ansicht.h"

#include "core/spiel.h"
#include "main_window/frm_dorvak.h"
#include "main_window/zahlenfeld.h"
#include "stats/datei/statistikdatei.h"

#include <QButtonGroup>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Moves on by a whole flash at every look, so a flash takes one pass of event processing
// and the tests do not wait for it.
class Schrittuhr final : public Uhr {
  public:
    std::chrono::nanoseconds jetzt() override {
        return zeit += blinkdauer + std::chrono::milliseconds{1};
    }
    std::chrono::nanoseconds zeit{};
};

template <typename T> T& kind(QObject& eltern, const QString& name) {
    T* gefunden = eltern.findChild<T*>(name);
    if (!gefunden)
        qFatal("%s not found", qPrintable(name));
    return *gefunden;
}

struct Spieltisch {
    QTemporaryDir ordner;
    SkriptZufallsquelle quelle;
    Schrittuhr uhr;
    Statistikdatei statistik{ordner.filePath("Dorvak_.dat").toStdString()};
    std::unique_ptr<frm_Dorvak> fenster;

    const std::filesystem::path& pfad() const { return statistik.pfad(); }

    // Shows the main window and waits until it is exposed.
    frm_Dorvak& oeffnen(Uhr& mit_uhr) {
        if (!ordner.isValid())
            qFatal("no temporary directory");
        fenster = std::make_unique<frm_Dorvak>(quelle, mit_uhr, statistik);
        fenster->show();
        if (!QTest::qWaitForWindowExposed(fenster.get()))
            qFatal("main window not exposed");
        return *fenster;
    }
    frm_Dorvak& oeffnen() { return oeffnen(uhr); }

    Zahlenfeld& feld(int i) const {
        auto& gruppe = kind<QButtonGroup>(*fenster, QStringLiteral("cmd_Zahlenfelder"));
        return *static_cast<Zahlenfeld*>(gruppe.button(i));
    }
};
