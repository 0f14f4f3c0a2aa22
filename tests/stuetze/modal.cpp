/*
 * Answers modal windows by polling: a repeating timer looks for the active modal widget at each
 * tick and hands it to the answer callback. It tracks how long the same window has waited and
 * closes it once the time limit passes, noting this in the report. abwarten runs the event loop
 * until a window is answered or reported. modal_bedienen builds the object before running the
 * action, so the timer is already ticking when the action blocks in the window's own loop.
 */
#include "modal.h"

#include <QApplication>
#include <QDialog>
#include <QTest>

Modalantwort::Modalantwort(Antwort antwort, Anzahl anzahl, std::chrono::milliseconds frist,
                           std::chrono::milliseconds takt)
    : antwort_(std::move(antwort)), anzahl_(anzahl), frist_(frist) {
    QObject::connect(&takt_, &QTimer::timeout, [this] { ticken(); });
    takt_.start(takt);
}

void Modalantwort::ticken() {
    QWidget* oben = QApplication::activeModalWidget();
    if (!oben) {
        offen_ = nullptr;
        return;
    }
    // Only a different window restarts the time limit. offen_ is a QPointer, so a deleted window
    // reads as null here and counts as new.
    if (oben != offen_) {
        offen_ = oben;
        offen_bis_ = QDeadlineTimer(frist_);
    }
    // The answer may delete the window: nothing touches it afterwards.
    if (antwort_(*oben)) {
        offen_ = nullptr;
        ++beantwortet_;
        if (anzahl_ == Anzahl::eines)
            takt_.stop();
        return;
    }
    // The time limit only matters when the answer declined this tick.
    if (offen_bis_.hasExpired())
        aufgeben(*oben);
}

void Modalantwort::aufgeben(QWidget& fenster) {
    // Only the first failure is kept in the report.
    if (bericht_.isEmpty())
        bericht_ = QStringLiteral("„%1“ (%2) blieb %3 ms unbeantwortet offen und wurde geschlossen")
                       .arg(fenster.windowTitle(), QLatin1String(fenster.metaObject()->className()))
                       .arg(frist_.count());
    offen_ = nullptr;
    if (anzahl_ == Anzahl::eines)
        takt_.stop();
    // A dialog is rejected so its exec returns; any other widget is closed.
    if (auto* dialog = qobject_cast<QDialog*>(&fenster))
        dialog->reject();
    else
        fenster.close();
}

bool Modalantwort::abwarten() {
    if (beantwortet_ > 0)
        return true;
    // qWaitFor processes events while waiting, so the timer keeps ticking; the wait also ends once
    // aufgeben has written a report.
    const bool entschieden =
        QTest::qWaitFor([this] { return beantwortet_ > 0 || !bericht_.isEmpty(); },
                        static_cast<int>(frist_.count()));
    if (!entschieden) {
        QWidget* oben = QApplication::activeModalWidget();
        bericht_ =
            oben ? QStringLiteral("„%1“ (%2) war offen, aber die Antwort griff nicht")
                       .arg(oben->windowTitle(), QLatin1String(oben->metaObject()->className()))
                 : QStringLiteral("nach %1 ms war kein modales Fenster erschienen")
                       .arg(frist_.count());
    }
    return beantwortet_ > 0;
}

QString modal_bedienen(const std::function<void()>& ausloesen, Modalantwort::Antwort antwort,
                       std::chrono::milliseconds frist) {
    // Created before the action runs, because the action does not return until the window is gone.
    Modalantwort antworten(std::move(antwort), Modalantwort::Anzahl::eines, frist);
    ausloesen();
    return antworten.abwarten() ? QString() : antworten.bericht();
}
