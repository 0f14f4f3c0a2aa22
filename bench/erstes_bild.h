// Ends a start-up benchmark program right after the first paint of its first window and
// prints "erstes_bild NS CPU_NS HWM_KIB BREITE HOEHE" for bench_start: the CLOCK_MONOTONIC
// time of that moment, the process's CPU time and peak resident memory so far, and the
// window's size.
#pragma once

#include "messung.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class Erstes_Bild : public QObject {
  public:
    // Install before the window is shown.
    Erstes_Bild() { QCoreApplication::instance()->installEventFilter(this); }

  protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override {
        if (!gesehen_ && ereignis->type() == QEvent::Paint && objekt->isWidgetType()) {
            gesehen_ = true;
            fenster_ = static_cast<QWidget*>(objekt)->window();
            // The whole window paints and is flushed in one pass; a queued call runs after it.
            QTimer::singleShot(0, this, &Erstes_Bild::melden);
        }
        return false;
    }

  private:
    void melden() {
        const auto jetzt = bench::monoton();
        if (!fenster_)
            qFatal("das Fenster war fort, bevor sein erstes Bild gemeldet wurde");
        std::printf("erstes_bild %lld %lld %ld %d %d\n", static_cast<long long>(jetzt.count()),
                    static_cast<long long>(bench::prozess_cpu().count()),
                    bench::status_kib("VmHWM:"), fenster_->width(), fenster_->height());
        std::fflush(stdout);
        QCoreApplication::quit();
    }

    bool gesehen_ = false;
    QPointer<QWidget> fenster_; // the first window that paints
};
