// The information pages: printing their lines and showing them modally.
#include "infoseiten.h"

#include "seitentexte.h"

#include "fensterbasis/twips.h"

#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace {

const QColor seitenfarbe(255, 255, 0);

// The page is deleted when exec() returns; a QPointer, because the program's end may
// delete it while it runs.
template <typename Seite> void modal_zeigen(QWidget* hauptfenster) {
    QPointer<Seite> seite = new Seite(hauptfenster);
    seite->exec();
    delete seite.data();
}

// Five blanks, then the line.
qreal zeilenbreite(const QFontMetricsF& masse, const QString& zeile) {
    return masse.horizontalAdvance(QString(5, u' ') + zeile);
}

bool alles_passt(const QFont& schrift, const QStringList& zeilen, int breite) {
    const QFontMetricsF masse(schrift);
    return std::all_of(zeilen.begin(), zeilen.end(),
                       [&](const QString& zeile) { return zeilenbreite(masse, zeile) <= breite; });
}

// The window's font when every line fits the page's width; else, at the same size, the
// condensed face of the sans-serif the system draws with (DejaVu Sans Condensed on Debian,
// from fonts-dejavu-extra); else the window's face a quarter point smaller, and smaller,
// until every line fits. Measured, since which faces a desktop has decides.
QFont seitenschrift(const QStringList& zeilen, int breite) {
    constexpr double punkte = 8.25; // the game's window font
    const QFont fenster = fensterschrift(punkte);
    if (alles_passt(fenster, zeilen, breite))
        return fenster;
    QFont schmal(QFontInfo(fenster).family() + QStringLiteral(" Condensed"));
    schmal.setPointSizeF(punkte);
    if (QFontInfo(schmal).family() != QFontInfo(fenster).family() &&
        alles_passt(schmal, zeilen, breite))
        return schmal;
    QFont kleiner = fenster;
    for (double p = punkte - 0.25; p > 5; p -= 0.25) {
        kleiner.setPointSizeF(p);
        if (alles_passt(kleiner, zeilen, breite))
            break;
    }
    return kleiner;
}

// One printed line as a screen reader meets it: a static text named by the line, where the
// page prints it. It has no object of its own; it lives as long as the page's interface.
class Zeilenzugang : public QAccessibleInterface {
  public:
    Zeilenzugang(Infoseite* seite, qsizetype zeile) : seite_(seite), zeile_(zeile) {}

    bool isValid() const override { return !seite_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return seite_ ? seite_->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(seite_.data());
    }
    QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface* /*kind*/) const override { return -1; }
    QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }
    QString text(QAccessible::Text art) const override {
        return seite_ && art == QAccessible::Name ? seite_->zeilen().at(zeile_) : QString();
    }
    void setText(QAccessible::Text /*art*/, const QString& /*text*/) override {}
    QRect rect() const override {
        if (!seite_)
            return {};
        const QRect ort = seite_->zeilenort(zeile_);
        return {seite_->mapToGlobal(ort.topLeft()), ort.size()};
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    // A line below the window's edge, which the page does not print, keeps its place there,
    // outside the window, by which a screen reader leaves it out. Its state stays as the page's
    // size changes: Orca keeps the states it has read, and Qt 6.4 tells it of no change.
    QAccessible::State state() const override {
        QAccessible::State zustand;
        zustand.readOnly = true;
        zustand.invisible = !seite_ || !seite_->isVisible();
        return zustand;
    }

  private:
    QPointer<Infoseite> seite_;
    qsizetype zeile_;
};

// The page with its widgets first, then its lines that are not blank.
class Seitenzugang : public QAccessibleWidget {
  public:
    explicit Seitenzugang(Infoseite* seite) : QAccessibleWidget(seite, QAccessible::Dialog) {
        for (qsizetype i = 0; i < seite->zeilen().size(); ++i)
            if (!seite->zeilen()[i].isEmpty())
                zeilen_.push_back(
                    QAccessible::registerAccessibleInterface(new Zeilenzugang(seite, i)));
    }
    ~Seitenzugang() override {
        for (QAccessible::Id id : zeilen_)
            QAccessible::deleteAccessibleInterface(id);
    }
    Seitenzugang(const Seitenzugang&) = delete;
    Seitenzugang& operator=(const Seitenzugang&) = delete;

    int childCount() const override {
        return QAccessibleWidget::childCount() + static_cast<int>(zeilen_.size());
    }
    QAccessibleInterface* child(int index) const override {
        const int widgets = QAccessibleWidget::childCount();
        if (index < widgets)
            return QAccessibleWidget::child(index);
        const auto zeile = static_cast<std::size_t>(index - widgets);
        return zeile < zeilen_.size() ? QAccessible::accessibleInterface(zeilen_[zeile]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* kind) const override {
        const auto gefunden =
            std::find_if(zeilen_.begin(), zeilen_.end(), [kind](QAccessible::Id id) {
                return QAccessible::accessibleInterface(id) == kind;
            });
        if (gefunden == zeilen_.end())
            return QAccessibleWidget::indexOfChild(kind);
        return QAccessibleWidget::childCount() + static_cast<int>(gefunden - zeilen_.begin());
    }

  private:
    std::vector<QAccessible::Id> zeilen_;
};

QAccessibleInterface* seitenzugang(const QString& klasse, QObject* objekt) {
    if (klasse == QLatin1String(Infoseite::staticMetaObject.className()))
        return new Seitenzugang(static_cast<Infoseite*>(objekt));
    return nullptr;
}

} // namespace

Infoseite::Infoseite(QStringList zeilen, double breite, double hoehe, QWidget* parent)
    : QDialog(parent), zeilen_(std::move(zeilen)) {
    static const bool eingerichtet = (QAccessible::installFactory(seitenzugang), true);
    Q_UNUSED(eingerichtet);
    // "Form1": the caption the pages were made with, kept as it stands.
    setWindowTitle(QStringLiteral("Form1"));
    QPalette farben = palette();
    farben.setColor(QPalette::Window, seitenfarbe);
    farben.setColor(QPalette::WindowText, Qt::black);
    setPalette(farben);
    resize(px_groesse(breite, hoehe));
    // Every line readable whole at the page's size; the page stays resizable.
    setFont(seitenschrift(zeilen_, width()));
}

int Infoseite::einzug() const {
    return fontMetrics().horizontalAdvance(QString(5, u' '));
}

QRect Infoseite::zeilenort(qsizetype i) const {
    const QFontMetrics masse = fontMetrics();
    return {einzug(), static_cast<int>(i) * masse.lineSpacing(),
            masse.horizontalAdvance(zeilen_.at(i)), masse.lineSpacing()};
}

void Infoseite::paintEvent(QPaintEvent* /*ereignis*/) {
    QPainter maler(this);
    maler.fillRect(rect(), palette().window());
    maler.setPen(palette().color(QPalette::WindowText));
    const int grundlinie = fontMetrics().ascent();
    for (qsizetype i = 0; i < zeilen_.size(); ++i) {
        const QRect ort = zeilenort(i);
        if (ort.top() >= height())
            break;
        if (!zeilen_[i].isEmpty())
            maler.drawText(QPoint(ort.left(), ort.top() + grundlinie), zeilen_[i]);
    }
}

frm_Regeln::frm_Regeln(QWidget* parent) : Infoseite(regeln_zeilen(), 7110, 6330, parent) {}

frm_GSW::frm_GSW(QWidget* parent) : Infoseite(gsw_zeilen(), 6585, 5640, parent) {}

void regeln_zeigen(QWidget* hauptfenster) {
    modal_zeigen<frm_Regeln>(hauptfenster);
}

void gsw_zeigen(QWidget* hauptfenster) {
    modal_zeigen<frm_GSW>(hauptfenster);
}
