// Qt's own command-line options, as the program's list of them has them: QApplication takes
// each out of the arguments, written with one dash or two, together with its value, and
// leaves the argument after it. Each row runs a child process of this program, as
// QApplication takes its options once, at the start. The xcb platform's own options are
// rows only where that platform runs (the CTest entry on a private Xvfb).
#include "app/qt_optionen.h"

#include <QApplication>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr char kind_schalter[] = "DORVAK_QT_OPTIONEN_KIND";

// In the child: what QApplication left of the arguments after the program's name, one a line.
int als_kind(int argc, char* argv[]) {
    QApplication anwendung(argc, argv);
    std::fputs(QCoreApplication::arguments().mid(1).join('\n').toLocal8Bit().constData(), stdout);
    return 0;
}

// A value the option takes without ending the child: the platform and display it runs on, a
// style and a geometry that exist, any word for the rest.
QString wert_fuer(const QString& name) {
    if (name == "platform")
        return qEnvironmentVariable("QT_QPA_PLATFORM");
    if (name == "display")
        return qEnvironmentVariable("DISPLAY");
    if (name == "style")
        return "fusion";
    if (name == "qwindowgeometry" || name == "geometry")
        return "200x100+10+10";
    return "wort";
}

} // namespace

class TestQtOptionen : public QObject {
    Q_OBJECT

  private slots:
    void genommen_data();
    void genommen();
};

void TestQtOptionen::genommen_data() {
    QTest::addColumn<QStringList>("argumente");
    const bool unter_xcb = qEnvironmentVariable("QT_QPA_PLATFORM") == "xcb";
    for (const QtOption& option : qt_optionen) {
        if (option.nur_xcb && !unter_xcb)
            continue;
        for (const char* striche : {"-", "--"}) {
            QStringList argumente{striche + QString::fromLatin1(option.name)};
            if (option.mit_wert)
                argumente << wert_fuer(option.name);
            QTest::addRow("%s", qPrintable(argumente.join(' '))) << argumente;
        }
    }
}

void TestQtOptionen::genommen() {
    QFETCH(QStringList, argumente);
    QProcess kind;
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert(kind_schalter, "1");
    kind.setProcessEnvironment(umgebung);
    kind.start(QCoreApplication::applicationFilePath(), argumente + QStringList{"danach"});
    // Only a guard against a hang; a child takes well under a second.
    QVERIFY2(kind.waitForFinished(60000), "das Kind endet nicht");
    const QString fehler = QString::fromLocal8Bit(kind.readAllStandardError());
    QCOMPARE(kind.exitStatus(), QProcess::NormalExit);
    QVERIFY2(kind.exitCode() == 0, qPrintable(fehler));
    QCOMPARE(QString::fromLocal8Bit(kind.readAllStandardOutput()), QString("danach"));
}

int main(int argc, char* argv[]) {
    if (std::getenv(kind_schalter))
        return als_kind(argc, argv);
    QCoreApplication anwendung(argc, argv);
    TestQtOptionen test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_qt_optionen.moc"
