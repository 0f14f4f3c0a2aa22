#include "statistikanzeige.h"

#include "frm_statistik.h"

#include "fensterbasis/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// The load places the window this far left of the main window.
constexpr double abstand_links = 2700;

} // namespace

Statistikanzeige::Statistikanzeige(QWidget& hauptfenster, Nachspeicherung& nachspeicherung)
    : hauptfenster_(hauptfenster), nachspeicherung_(nachspeicherung) {}

Statistikanzeige::~Statistikanzeige() {
    delete fenster_.data();
}

frm_Statistik* Statistikanzeige::fenster() const {
    return fenster_;
}

void Statistikanzeige::zeigen(const QString& ansage) {
    if (fenster_ && fenster_->isVisible())
        return;
    if (!fenster_)
        laden();
    // The kept window may still carry the last roll's.
    if (fenster_->accessibleDescription() != ansage)
        fenster_->setAccessibleDescription(ansage);
    const int ergebnis = fenster_->exec();
    // Anything but "OK" unloads; the window may also have been deleted from outside.
    if (ergebnis != QDialog::Accepted)
        delete fenster_.data();
}

void Statistikanzeige::laden() {
    fenster_ = new frm_Statistik(nachspeicherung_, &hauptfenster_);
    // Long counts widen the window; it is placed at the size it shows with.
    fenster_->statistik_anzeigen();
    // The frame is not known before the window is shown; the main window's frame, from
    // the same window manager, stands in for it.
    const QRect haupt_rahmen = hauptfenster_.frameGeometry();
    const QMargins rand(hauptfenster_.geometry().left() - haupt_rahmen.left(),
                        hauptfenster_.geometry().top() - haupt_rahmen.top(),
                        haupt_rahmen.right() - hauptfenster_.geometry().right(),
                        haupt_rahmen.bottom() - hauptfenster_.geometry().bottom());
    QRect rahmen(haupt_rahmen.topLeft() - QPoint(qRound(px(abstand_links)), 0),
                 fenster_->size().grownBy(rand));
    QScreen* bildschirm = hauptfenster_.screen();
    if (!bildschirm)
        bildschirm = QGuiApplication::primaryScreen();
    if (bildschirm)
        rahmen = ganz_sichtbar(rahmen, bildschirm->availableGeometry());
    fenster_->move(rahmen.topLeft());
}

QRect ganz_sichtbar(QRect rahmen, const QRect& verfuegbar) {
    rahmen.moveRight(std::min(rahmen.right(), verfuegbar.right()));
    rahmen.moveBottom(std::min(rahmen.bottom(), verfuegbar.bottom()));
    rahmen.moveLeft(std::max(rahmen.left(), verfuegbar.left()));
    rahmen.moveTop(std::max(rahmen.top(), verfuegbar.top()));
    return rahmen;
}
