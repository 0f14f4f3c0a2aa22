/*
 * Sets up the table's temporary folder and first file owner, tears a session down in dependency
 * order, and finds window parts by object name.
 */
#include "spieltisch.h"

#include <QButtonGroup>
#include <QTest>

Spieltisch::Spieltisch() {
    if (!ordner.isValid())
        qFatal("kein temporärer Ordner: %s", qPrintable(ordner.errorString()));
    statistik = std::make_unique<Statistikdatei>(pfad());
}

void Spieltisch::sitzung_beenden() {
    // This reverses the build order: the window and the retry were made on the owner, so the owner
    // goes last.
    fenster.reset();
    nachspeicherung_.reset();
    statistik.reset();
}

Nachspeicherung& Spieltisch::nachspeicherung() {
    // It is made at first use, on whichever owner is current then.
    if (!nachspeicherung_)
        nachspeicherung_ = std::make_unique<Nachspeicherung>(*statistik);
    return *nachspeicherung_;
}

std::filesystem::path Spieltisch::pfad() const {
    return ordner.filePath(QStringLiteral("Dorvak_.dat")).toStdString();
}

Zahlenfeld& Spieltisch::feld(int i) const {
    auto& gruppe = kind<QButtonGroup>(*fenster, QStringLiteral("cmd_Zahlenfelder"));
    return *static_cast<Zahlenfeld*>(gruppe.button(i));
}

void Spieltisch::zeigen() {
    fenster->show();
    if (!QTest::qWaitForWindowExposed(fenster.get()))
        qFatal("das Hauptfenster wird nicht gezeigt");
}
