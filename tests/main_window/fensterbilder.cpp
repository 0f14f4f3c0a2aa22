// Writes the main window's pixels as PNG files into a folder, so that two builds can be
// compared byte for byte (tools/pixelvergleich.sh does that): the frame the first paint put
// on the screen, the window once the start has settled, after two scripted games, with a
// focused and a pressed field, and with text typed into a focused text box. Offscreen only, where
// the screen's content is the window's backing store; QT_SCALE_FACTOR sets the device pixel ratio.
//   fensterbilder ORDNER
#include "tests/stuetze/spieltisch.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

class Bilder {
  public:
    explicit Bilder(QString ordner) : ordner_(std::move(ordner)) {}

    // What the screen shows of the window, as painted into its backing store.
    void bildschirm(QWidget& fenster, const QString& name) {
        speichern(QGuiApplication::primaryScreen()->grabWindow(fenster.winId()).toImage(),
                  name + QStringLiteral("_bildschirm"));
    }
    // The window rendered anew by its paint events.
    void gerendert(QWidget& fenster, const QString& name) {
        speichern(fenster.grab().toImage(), name + QStringLiteral("_gerendert"));
    }
    void beide(QWidget& fenster, const QString& name) {
        bildschirm(fenster, name);
        gerendert(fenster, name);
    }

  private:
    void speichern(const QImage& bild, const QString& name) {
        const QString pfad = ordner_ + QLatin1Char('/') + name + QStringLiteral(".png");
        if (bild.isNull() || !bild.save(pfad))
            qFatal("cannot write %s", qPrintable(pfad));
    }

    QString ordner_;
};

// Lets queued work, timers and repaints run.
void ruhen() {
    QTest::qWait(200);
}

// One game as a player plays it: field p, then "Würfeln"; the statistics window that ends
// the roll is answered with "OK".
void spielen(Spieltisch& tisch, int p, int q1, int q2) {
    QTest::mouseClick(&tisch.feld(p), Qt::LeftButton);
    tisch.quelle.zahlen(q1, q2);
    QTimer antworten;
    QObject::connect(&antworten, &QTimer::timeout, [] {
        if (auto* fenster = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            fenster->accept();
    });
    antworten.start(10);
    QTest::mouseClick(&kind<QPushButton>(*tisch.fenster, QStringLiteral("cmd_wuerfeln")),
                      Qt::LeftButton);
    antworten.stop();
    ruhen();
}

// Takes the screen's content right after the first paint of a window, before anything
// that waits for the event loop runs.
class ErstesBild : public QObject {
  public:
    ErstesBild(Bilder& bilder) : bilder_(bilder) { qApp->installEventFilter(this); }

  protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override {
        if (!gesehen_ && ereignis->type() == QEvent::Paint && objekt->isWidgetType()) {
            gesehen_ = true;
            QWidget* fenster = static_cast<QWidget*>(objekt)->window();
            QMetaObject::invokeMethod(
                this, [this, fenster] { bilder_.bildschirm(*fenster, QStringLiteral("0_erstes")); },
                Qt::QueuedConnection);
        }
        return false;
    }

  private:
    Bilder& bilder_;
    bool gesehen_ = false;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication anwendung(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: fensterbilder ORDNER\n");
        return 2;
    }
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        qFatal("fensterbilder needs QT_QPA_PLATFORM=offscreen");
    // The text cursor shows steadily instead of blinking with the clock.
    QApplication::setCursorFlashTime(0);
    Bilder bilder(QString::fromLocal8Bit(argv[1]));

    Spieltisch tisch;
    {
        ErstesBild erstes(bilder);
        tisch.oeffnen();
        ruhen();
    }
    frm_Dorvak& fenster = *tisch.fenster;
    bilder.beide(fenster, QStringLiteral("1_start"));

    // Player wins: red and green fields, white and black numbers, every display filled.
    spielen(tisch, 10, 40, 45);
    bilder.beide(fenster, QStringLiteral("2_gewonnen"));
    // A product with a decimal point in the displays.
    spielen(tisch, 41, 37, 42);
    bilder.beide(fenster, QStringLiteral("3_verloren"));

    // The focus frame on a red field, in white.
    fenster.activateWindow();
    if (!QTest::qWaitForWindowActive(&fenster))
        qFatal("main window not active");
    tisch.feld(41).setFocus(Qt::TabFocusReason);
    ruhen();
    bilder.beide(fenster, QStringLiteral("4_fokus"));
    // A field held down: its double frame.
    QTest::mousePress(&tisch.feld(20), Qt::LeftButton);
    ruhen();
    bilder.beide(fenster, QStringLiteral("5_gedrueckt"));
    QTest::mouseRelease(&tisch.feld(20), Qt::LeftButton);

    // A text box with the focus: its cursor and typed text.
    auto& feld = kind<QLineEdit>(fenster, QStringLiteral("txt_Wurf_1"));
    QTest::mouseClick(&feld, Qt::LeftButton);
    QTest::keyClicks(&feld, QStringLiteral("7"));
    ruhen();
    bilder.beide(fenster, QStringLiteral("6_getippt"));
    return 0;
}
