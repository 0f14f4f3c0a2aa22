// The window system asked for before QApplication: xcb first on a Wayland desktop with
// Xwayland, Qt's own choice elsewhere, and whatever the player set wins.
#include "app/plattform.h"

#include <QHash>
#include <QTest>

#include <vector>

namespace {

// The variables the choice reads or writes; the test's own values come back after each row.
const char* const variablen[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY",
                                 "XDG_SESSION_TYPE"};

// A variable's value, or "(nicht gesetzt)": an empty value and none differ for Qt only in
// name, but the row must show which one it sets.
const QByteArray nicht_gesetzt = QByteArrayLiteral("(nicht gesetzt)");

// The marker unsets the variable; anything else is set, so an empty QByteArray gives a variable
// that exists with an empty value.
void setzen(const char* name, const QByteArray& wert) {
    if (wert == nicht_gesetzt)
        qunsetenv(name);
    else
        qputenv(name, wert);
}

// The inverse of setzen: a variable set to nothing reads as an empty QByteArray, not as the
// marker, so a row's expectation tells the two apart.
QByteArray lesen(const char* name) {
    return qEnvironmentVariableIsSet(name) ? qgetenv(name) : nicht_gesetzt;
}

} // namespace

class TestPlattform : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanup();
    void wahl_data();
    void wahl();

  private:
    // The values from before the first row, in lesen's form, so that setzen restores an unset
    // variable as unset.
    QHash<QByteArray, QByteArray> vorher_;
};

void TestPlattform::initTestCase() {
    for (const char* name : variablen)
        vorher_.insert(name, lesen(name));
}

// Runs after every row, so neither a row's values nor what plattform_waehlen wrote reach the next
// row.
void TestPlattform::cleanup() {
    for (const char* name : variablen)
        setzen(name, vorher_.value(name));
}

void TestPlattform::wahl_data() {
    QTest::addColumn<QByteArray>("qpa");
    QTest::addColumn<QStringList>("argumente");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("sitzung");
    QTest::addColumn<QByteArray>("erwartet");

    const QByteArray weg = nicht_gesetzt;
    const QByteArray x_zuerst = QByteArrayLiteral("xcb;wayland");
    // An expectation of weg means QT_QPA_PLATFORM must still be unset afterwards.
    QTest::newRow("X11-Sitzung: Qt nimmt xcb")
        << weg << QStringList() << QByteArray(":0") << weg << QByteArray("x11") << weg;
    QTest::newRow("Wayland-Sitzung mit Xwayland")
        << weg << QStringList() << QByteArray(":1") << QByteArray("wayland-0")
        << QByteArray("wayland") << x_zuerst;
    // Either Wayland sign on its own, with a DISPLAY, is enough for xcb first.
    QTest::newRow("WAYLAND_DISPLAY ohne Sitzungstyp")
        << weg << QStringList() << QByteArray(":1") << QByteArray("wayland-0") << weg << x_zuerst;
    QTest::newRow("Sitzungstyp wayland ohne WAYLAND_DISPLAY")
        << weg << QStringList() << QByteArray(":1") << weg << QByteArray("wayland") << x_zuerst;
    QTest::newRow("nur Wayland: Qt wählt")
        << weg << QStringList() << weg << QByteArray("wayland-0") << QByteArray("wayland") << weg;
    // QByteArray() here sets DISPLAY to an empty value, which must count as no X server.
    QTest::newRow("leeres DISPLAY ist kein X-Server")
        << weg << QStringList() << QByteArray() << QByteArray("wayland-0") << QByteArray("wayland")
        << weg;
    QTest::newRow("keine Anzeige: Qt meldet es")
        << weg << QStringList() << weg << weg << weg << weg;
    // A value already set is kept, also one other than xcb.
    QTest::newRow("QT_QPA_PLATFORM=wayland bleibt")
        << QByteArray("wayland") << QStringList() << QByteArray(":1") << QByteArray("wayland-0")
        << QByteArray("wayland") << QByteArray("wayland");
    QTest::newRow("QT_QPA_PLATFORM=offscreen bleibt")
        << QByteArray("offscreen") << QStringList() << QByteArray(":0") << weg << weg
        << QByteArray("offscreen");
    // An empty QT_QPA_PLATFORM is overwritten as if it were unset.
    QTest::newRow("leeres QT_QPA_PLATFORM gilt als keins")
        << QByteArray() << QStringList() << QByteArray(":1") << QByteArray("wayland-0")
        << QByteArray("wayland") << x_zuerst;
    // A platform given on the command line leaves the variable alone, with one dash or two,
    // anywhere in the list.
    QTest::newRow("-platform wayland")
        << weg << QStringList{"-platform", "wayland"} << QByteArray(":1") << QByteArray("wayland-0")
        << QByteArray("wayland") << weg;
    QTest::newRow("--platform wayland hinter anderen")
        << weg << QStringList{"-style", "fusion", "--platform", "wayland"} << QByteArray(":1")
        << QByteArray("wayland-0") << QByteArray("wayland") << weg;
    // A longer option that merely starts with "-platform" must not count as the platform option.
    QTest::newRow("-platformtheme ist keine Plattform")
        << weg << QStringList{"-platformtheme", "gtk3"} << QByteArray(":1")
        << QByteArray("wayland-0") << QByteArray("wayland") << x_zuerst;
}

void TestPlattform::wahl() {
    QFETCH(QByteArray, qpa);
    QFETCH(QStringList, argumente);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, sitzung);
    QFETCH(QByteArray, erwartet);
    setzen("QT_QPA_PLATFORM", qpa);
    setzen("DISPLAY", display);
    setzen("WAYLAND_DISPLAY", wayland);
    setzen("XDG_SESSION_TYPE", sitzung);

    // texte owns the bytes that argv points to, so it must outlive the call; the leading "dorvak"
    // stands in argv[0]'s place.
    QList<QByteArray> texte{QByteArrayLiteral("dorvak")};
    for (const QString& argument : argumente)
        texte << argument.toLocal8Bit();
    std::vector<const char*> argv;
    for (const QByteArray& text : texte)
        argv.push_back(text.constData());
    // A trailing null, as in main's argv.
    argv.push_back(nullptr);

    // argc leaves out the null: for "-platform wayland" it is 3.
    plattform_waehlen(static_cast<int>(texte.size()), argv.data());
    QCOMPARE(lesen("QT_QPA_PLATFORM"), erwartet);
}

QTEST_GUILESS_MAIN(TestPlattform)
#include "test_plattform.moc"
