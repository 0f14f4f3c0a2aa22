// Ends a start-up benchmark program right after its window's first paint and prints
// "erstes_bild NS HWM_KIB BREITE HOEHE" for bench_start: the CLOCK_MONOTONIC time of
// that moment, the peak resident memory so far and the window's size.
#pragma once

#include "messung.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

class Erstes_Bild : public QObject {
  public:
    // `fenster` must outlive this object.
    explicit Erstes_Bild(QWidget& fenster) : fenster_(fenster) {
        QCoreApplication::instance()->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* objekt, QEvent* ereignis) override {
        if (!gesehen_ && ereignis->type() == QEvent::Paint && objekt->isWidgetType() &&
            static_cast<QWidget*>(objekt)->window() == &fenster_) {
            gesehen_ = true;
            // The whole window paints and is flushed in one pass; a queued call runs after it.
            QTimer::singleShot(0, this, &Erstes_Bild::melden);
        }
        return false;
    }

  private:
    void melden() {
        const auto jetzt = bench::monoton();
        std::printf("erstes_bild %lld %ld %d %d\n", static_cast<long long>(jetzt.count()),
                    bench::status_kib("VmHWM:"), fenster_.width(), fenster_.height());
        std::fflush(stdout);
        QCoreApplication::quit();
    }

    QWidget& fenster_;
    bool gesehen_ = false;
};
