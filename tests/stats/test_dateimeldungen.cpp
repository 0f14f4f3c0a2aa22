// What the player is told about the statistics file: the right verb for the step that
// failed, the file and its folder as an absolute path, and where a kept original lies.
#include "stats/fenster/dateimeldungen.h"

#include <QDir>
#include <QTest>

Q_DECLARE_METATYPE(Ladebericht)

class TestDateimeldungen : public QObject {
    Q_OBJECT

  private slots:
    void ladefehler_data();
    void ladefehler();
    void speicherfehler();
};

void TestDateimeldungen::ladefehler_data() {
    QTest::addColumn<Ladebericht>("bericht");
    QTest::addColumn<QString>("erwartet"); // after „Dorvak_.dat“ im Ordner „<folder>“

    const auto fehler = [](std::errc e) { return std::make_error_code(e); };
    QTest::newRow("nicht anlegbar")
        << Ladebericht{Schritt::anlegen, fehler(std::errc::permission_denied), false, {}, false}
        << " konnte nicht angelegt werden: Keine Berechtigung. Die Zählung beginnt bei 0.";
    QTest::newRow("nicht lesbar, aufbewahrt")
        << Ladebericht{Schritt::lesen, fehler(std::errc::io_error), false, "Dorvak_.dat.alt", false}
        << " konnte nicht gelesen werden: Ein-/Ausgabefehler. Sie bleibt als „Dorvak_.dat.alt“ "
           "erhalten; die Zählung beginnt bei 0.";
    QTest::newRow("nicht lesbar, nicht aufzubewahren")
        << Ladebericht{Schritt::lesen, fehler(std::errc::permission_denied), false, {}, true}
        << " konnte nicht gelesen werden: Keine Berechtigung. Sie wird nicht überschrieben; die "
           "Zählung beginnt bei 0, neue Spiele werden nicht gespeichert.";
    QTest::newRow("Verzeichnis")
        << Ladebericht{Schritt::lesen, fehler(std::errc::is_a_directory), false, {}, false}
        << " konnte nicht gelesen werden: An ihrer Stelle steht ein Verzeichnis. Die Zählung "
           "beginnt bei 0.";
    QTest::newRow("gesperrt")
        << Ladebericht{Schritt::sperren,
                       fehler(std::errc::operation_would_block),
                       false,
                       {},
                       false,
                       std::chrono::seconds{10}}
        << " ist seit 10 Sekunden von einem anderen Programm gesperrt. Gespeichert wird, sobald "
           "sie frei ist, zu den Zahlen, die sie dann enthält.";
    QTest::newRow("unsauber, aufbewahrt")
        << Ladebericht{Schritt::lesen, {}, true, "Dorvak_.dat.alt-2", false}
        << " war nicht so geschrieben, wie Dorvak sie schreibt. Das Original bleibt als "
           "„Dorvak_.dat.alt-2“ erhalten; gezählt wird mit den daraus gelesenen Zahlen weiter.";
    QTest::newRow("unsauber, neben dem Ziel einer Verknüpfung aufbewahrt")
        << Ladebericht{Schritt::lesen, {}, true, "/anderswo/gross.dat.alt", false}
        << " war nicht so geschrieben, wie Dorvak sie schreibt. Das Original bleibt als "
           "„/anderswo/gross.dat.alt“ erhalten; gezählt wird mit den daraus gelesenen Zahlen "
           "weiter.";
    QTest::newRow("unsauber, nicht aufzubewahren")
        << Ladebericht{Schritt::lesen, fehler(std::errc::read_only_file_system), true, {}, true}
        << " war nicht so geschrieben, wie Dorvak sie schreibt, und sie lässt sich nicht "
           "aufbewahren: Das Dateisystem ist nur lesbar. Sie wird nicht überschrieben, neue "
           "Spiele werden nicht gespeichert.";
}

void TestDateimeldungen::ladefehler() {
    QFETCH(Ladebericht, bericht);
    QFETCH(QString, erwartet);
    QVERIFY(bericht.etwas_zu_sagen());
    // A relative name is told with the folder it lies in, from the current directory.
    QCOMPARE(
        ladefehler_text("Dorvak_.dat", bericht),
        QStringLiteral("Die Statistikdatei „Dorvak_.dat“ im Ordner „%1“").arg(QDir::currentPath()) +
            erwartet);
}

void TestDateimeldungen::speicherfehler() {
    QCOMPARE(speicherfehler_text("/home/spieler/spiele/../Dorvak_.dat",
                                 std::make_error_code(std::errc::no_space_on_device)),
             QStringLiteral("Die Statistik konnte nicht in der Datei „Dorvak_.dat“ im Ordner "
                            "„/home/spieler“ gespeichert werden: Auf dem Datenträger ist kein "
                            "Platz mehr frei."));
}

QTEST_GUILESS_MAIN(TestDateimeldungen)
#include "test_dateimeldungen.moc"
