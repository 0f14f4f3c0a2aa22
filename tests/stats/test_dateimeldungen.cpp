// What the player is told about the statistics file: the right verb for the step that
// failed, the file and its folder as an absolute path, and where a kept original lies.
#include "stats/fenster/dateimeldungen.h"

#include <QDir>
#include <QTest>

// Registers Ladebericht with Qt's meta-type system, so a data column can hold it by value and
// ladefehler can QFETCH it.
Q_DECLARE_METATYPE(Ladebericht)

class TestDateimeldungen : public QObject {
    Q_OBJECT

  private slots:
    // Each row pairs a load report with the tail of its message. ladefehler adds the fixed
    // opening, which names the file and its folder.
    void ladefehler_data();
    void ladefehler();
    void speicherfehler();
};

void TestDateimeldungen::ladefehler_data() {
    QTest::addColumn<Ladebericht>("bericht");
    QTest::addColumn<QString>("erwartet"); // after „Dorvak_.dat“ im Ordner „<folder>“

    // Wraps std::make_error_code, so each row states only the errc. The function under test turns
    // the code into the system's error text, such as the permission text in the first row.
    const auto fehler = [](std::errc e) { return std::make_error_code(e); };
    // Only the too-large row uses this, as its beiseite_grund. That reason switches the message
    // from "could not be read" to "too large for the counters".
    const auto zu_gross = fehler(std::errc::file_too_large);
    // The anlegen step selects the "could not be created" wording. The error text follows a colon,
    // and counting then starts at 0.
    QTest::newRow("nicht anlegbar")
        << Ladebericht{.schritt = Schritt::anlegen, .fehler = fehler(std::errc::permission_denied)}
        << " konnte nicht angelegt werden: Keine Berechtigung. Die Zählung beginnt bei 0.";
    // No schritt is set, so the default step applies. Because invalid_argument is given as both
    // fehler and beiseite_grund, the message says the entry is not a regular file and names the
    // copy kept aside. With im_lauf left false, counting restarts at 0.
    QTest::newRow("keine Datei, aufbewahrt")
        << Ladebericht{.fehler = fehler(std::errc::invalid_argument),
                       .aufbewahrt = "Dorvak_.dat.alt",
                       .beiseite_grund = fehler(std::errc::invalid_argument)}
        << " war keine Datei, die Dorvak lesen kann: Sie ist keine gewöhnliche Datei. Sie bleibt "
           "als „Dorvak_.dat.alt“ erhalten; die Zählung beginnt bei 0.";
    // Differs from the row above only in im_lauf. That flag alone swaps the ending: counting goes
    // on from the numbers read last instead of restarting at 0.
    QTest::newRow("keine Datei, im Lauf aufbewahrt")
        << Ladebericht{.fehler = fehler(std::errc::invalid_argument),
                       .aufbewahrt = "Dorvak_.dat.alt",
                       .beiseite_grund = fehler(std::errc::invalid_argument),
                       .im_lauf = true}
        << " war keine Datei, die Dorvak lesen kann: Sie ist keine gewöhnliche Datei. Sie bleibt "
           "als „Dorvak_.dat.alt“ erhalten; gezählt wird mit den zuletzt gelesenen Zahlen weiter.";
    // geschuetzt adds the promise that the file is not overwritten and that new games are not
    // saved.
    QTest::newRow("nicht lesbar, nicht aufzubewahren")
        << Ladebericht{.fehler = fehler(std::errc::permission_denied), .geschuetzt = true}
        << " konnte nicht gelesen werden: Keine Berechtigung. Sie wird nicht überschrieben; die "
           "Zählung beginnt bei 0, neue Spiele werden nicht gespeichert.";
    // A failing disk is no damaged file: nothing is kept aside, nothing overwritten.
    QTest::newRow("Lesefehler")
        << Ladebericht{.fehler = fehler(std::errc::io_error)}
        << " konnte nicht gelesen werden: Ein-/Ausgabefehler. Sie bleibt unverändert; die "
           "Zählung beginnt bei 0, und gespeichert wird, sobald sie sich wieder lesen lässt, zu "
           "den Zahlen, die sie dann enthält.";
    // A directory gets its own sentence instead of the system's error text, and no copy is named
    // because nothing could be kept aside.
    QTest::newRow("Verzeichnis")
        << Ladebericht{.fehler = fehler(std::errc::is_a_directory)}
        << " konnte nicht gelesen werden: An ihrer Stelle steht ein Verzeichnis. Die Zählung "
           "beginnt bei 0.";
    // The sperren step uses the locking wording. The gewartet duration is printed in seconds:
    // seconds{10} reads "seit 10 Sekunden".
    QTest::newRow("gesperrt")
        << Ladebericht{.schritt = Schritt::sperren,
                       .fehler = fehler(std::errc::operation_would_block),
                       .gewartet = std::chrono::seconds{10}}
        << " ist seit 10 Sekunden von einem anderen Programm gesperrt. Bis sie frei ist, zählt "
           "Dorvak nur die Spiele dieses Laufs; dann werden sie zu den Zahlen gespeichert, die "
           "sie enthält, und mit ihnen angezeigt.";
    // With unsauber set and no fehler, the kept name is printed exactly as given, suffix "-2"
    // included.
    QTest::newRow("unsauber, aufbewahrt")
        << Ladebericht{.unsauber = true, .aufbewahrt = "Dorvak_.dat.alt-2"}
        << " war nicht so geschrieben, wie Dorvak sie schreibt. Das Original bleibt als "
           "„Dorvak_.dat.alt-2“ erhalten; gezählt wird mit den daraus gelesenen Zahlen weiter.";
    // im_lauf adds a clause: a line that was not a number takes the value read last.
    QTest::newRow("unsauber, im Lauf aufbewahrt")
        << Ladebericht{.unsauber = true, .aufbewahrt = "Dorvak_.dat.alt", .im_lauf = true}
        << " war nicht so geschrieben, wie Dorvak sie schreibt. Das Original bleibt als "
           "„Dorvak_.dat.alt“ erhalten; gezählt wird mit den daraus gelesenen Zahlen weiter, wo "
           "eine Zeile keine Zahl war, mit der zuletzt gelesenen.";
    // An absolute kept path, which lies beside a link's target, is printed unchanged rather than
    // joined to the folder.
    QTest::newRow("unsauber, neben dem Ziel einer Verknüpfung aufbewahrt")
        << Ladebericht{.unsauber = true, .aufbewahrt = "/anderswo/gross.dat.alt"}
        << " war nicht so geschrieben, wie Dorvak sie schreibt. Das Original bleibt als "
           "„/anderswo/gross.dat.alt“ erhalten; gezählt wird mit den daraus gelesenen Zahlen "
           "weiter.";
    // unsauber together with a fehler reports why the file could not be kept aside, using the
    // read-only error text. geschuetzt then says it stays untouched and nothing new is saved.
    QTest::newRow("unsauber, nicht aufzubewahren")
        << Ladebericht{.fehler = fehler(std::errc::read_only_file_system),
                       .unsauber = true,
                       .geschuetzt = true}
        << " war nicht so geschrieben, wie Dorvak sie schreibt, und sie lässt sich nicht "
           "aufbewahren: Das Dateisystem ist nur lesbar. Sie wird nicht überschrieben, neue "
           "Spiele werden nicht gespeichert.";
    // unsauber with a file_too_large beiseite_grund selects the too-large wording. Counting uses
    // the numbers from the file's first lines.
    QTest::newRow("zu groß, aufbewahrt")
        << Ladebericht{.unsauber = true,
                       .aufbewahrt = "Dorvak_.dat.alt",
                       .beiseite_grund = zu_gross}
        << " ist zu groß für Dorvaks Zähler. Das Original bleibt als „Dorvak_.dat.alt“ "
           "erhalten; gezählt wird mit den Zahlen aus ihren ersten Zeilen weiter.";
    // verweigert replaces the error text entirely: the permission_denied code does not show up in
    // the expected message.
    QTest::newRow("Verknüpfung eines anderen")
        << Ladebericht{.fehler = fehler(std::errc::permission_denied), .verweigert = true}
        << " ist eine Verknüpfung oder ein zweiter Name, den in diesem Ordner, in dem alle "
           "Benutzer schreiben dürfen, ein anderer angelegt haben kann. Dorvak folgt ihr nicht "
           "und ändert nichts daran; die Zählung beginnt bei 0, neue Spiele werden nicht "
           "gespeichert.";
}

// The expected text is the opening plus the row's tail. The opening's folder comes from the
// current directory, so the test passes from any working directory.
void TestDateimeldungen::ladefehler() {
    QFETCH(Ladebericht, bericht);
    QFETCH(QString, erwartet);
    // A report that has nothing to say would never be shown, so every row must count as worth
    // telling.
    QVERIFY(bericht.etwas_zu_sagen());
    // A relative name is told with the folder it lies in, from the current directory.
    QCOMPARE(
        ladefehler_text("Dorvak_.dat", bericht),
        QStringLiteral("Die Statistikdatei „Dorvak_.dat“ im Ordner „%1“").arg(QDir::currentPath()) +
            erwartet);
}

void TestDateimeldungen::speicherfehler() {
    // The folder shown is the parent with ".." resolved: "spiele/.." drops out, and the folder
    // printed is the one above.
    const std::filesystem::path datei = "/home/spieler/spiele/../Dorvak_.dat";
    // Without a step argument the write wording is used, followed by the text for
    // no_space_on_device.
    QCOMPARE(speicherfehler_text(datei, std::make_error_code(std::errc::no_space_on_device)),
             QStringLiteral("Die Statistik konnte nicht in der Datei „Dorvak_.dat“ im Ordner "
                            "„/home/spieler“ gespeichert werden: Auf dem Datenträger ist kein "
                            "Platz mehr frei."));
    // A read that failed is told as such, never as a write.
    QCOMPARE(speicherfehler_text(datei, std::make_error_code(std::errc::io_error), Schritt::lesen),
             QStringLiteral("Die Statistikdatei „Dorvak_.dat“ im Ordner „/home/spieler“ konnte "
                            "nicht gelesen werden: Ein-/Ausgabefehler. Sie bleibt unverändert; "
                            "die Spiele dieses Laufs, die noch nicht darin stehen, sind nicht "
                            "gespeichert."));
}

// Runs the slots without a GUI application object. The .moc include is needed because the Q_OBJECT
// class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestDateimeldungen)
#include "test_dateimeldungen.moc"
