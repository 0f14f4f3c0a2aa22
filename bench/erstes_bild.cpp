// Loaded with LD_PRELOAD into a Qt Widgets program, the game and the bare window alike, so
// both are measured by the same code and the game runs unchanged from its own main(). At
// the first paint of a window it prints
//   erstes_bild NS CPU_NS MAXRSS_KIB BREITE HOEHE
// on stdout (the CLOCK_MONOTONIC time of that moment, the process's CPU time and peak
// resident memory so far, the window's size) and ends the process at once: nothing after
// the first paint runs, not even the game's save at its end.
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

class ErstesBild : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override {
        if (!gesehen_ && ereignis->type() == QEvent::Paint && objekt->isWidgetType()) {
            gesehen_ = true;
            fenster_ = static_cast<QWidget*>(objekt)->window();
            // The whole window paints and is flushed in one pass; a queued call runs after it.
            QTimer::singleShot(0, this, &ErstesBild::melden);
        }
        return false;
    }

  private:
    void melden() {
        timespec jetzt{};
        clock_gettime(CLOCK_MONOTONIC, &jetzt);
        rusage verbrauch{};
        getrusage(RUSAGE_SELF, &verbrauch);
        const long long cpu_us =
            (verbrauch.ru_utime.tv_sec + verbrauch.ru_stime.tv_sec) * 1000000LL +
            verbrauch.ru_utime.tv_usec + verbrauch.ru_stime.tv_usec;
        if (!fenster_)
            qFatal("das Fenster war fort, bevor sein erstes Bild gemeldet wurde");
        std::printf("erstes_bild %lld %lld %ld %d %d\n",
                    jetzt.tv_sec * 1000000000LL + jetzt.tv_nsec, cpu_us * 1000, verbrauch.ru_maxrss,
                    fenster_->width(), fenster_->height());
        std::fflush(stdout);
        std::_Exit(0);
    }

    bool gesehen_ = false;
    QPointer<QWidget> fenster_; // the first window that paints
};

// Runs inside the application object's constructor, before the program creates a window.
void einhaengen() {
    QCoreApplication* anwendung = QCoreApplication::instance();
    anwendung->installEventFilter(new ErstesBild(anwendung));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(einhaengen)
